// The user's XDG folders as the layer's strings; the rule is the module search's.
#include "user_folder.h"

#include "module_search.h"

#include <climits>

std::string UserFolder(const char *variable, const char *underHome) {
    char path[PATH_MAX];
    return UserBaseFolder(variable, underHome, path, sizeof path) ? path : "";
}
