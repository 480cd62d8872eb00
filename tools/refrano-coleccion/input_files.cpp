// Walking the folders a user names, with strfile's and fortune's own files left out, and no
// file read twice however many links lead to it.
#include "input_files.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

using FileId = std::pair<dev_t, ino_t>;

struct Walk {
    InputFiles &out;
    std::set<FileId> taken;        // the regular files listed so far
    std::vector<FileId> ancestors; // the folders on the way to the one being read
};

void LeaveOut(Walk &w, LeftOutFile kind) {
    ++w.out.leftOut[static_cast<size_t>(kind)];
}

// A name that strfile, fortune or an editor made, or that its owner hid.
bool NamedToLeaveOut(const std::string &name, LeftOutFile &kind) {
    if (name.starts_with('.'))
        kind = LeftOutFile::Hidden;
    else if (name.ends_with('~'))
        kind = LeftOutFile::Backup;
    else if (name.ends_with(".dat"))
        kind = LeftOutFile::Index;
    else if (name.ends_with(".u8"))
        kind = LeftOutFile::Utf8Link;
    else
        return false;
    return true;
}

std::vector<std::string> SortedNames(const std::string &folder, bool &listed) {
    std::vector<std::string> names;
    DIR *dir = opendir(folder.c_str());
    listed = dir != nullptr;
    if (!dir) return names;
    while (const dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void WalkFolder(Walk &w, const std::string &folder, const struct stat &st);

// One entry of a folder, its links followed.
void WalkEntry(Walk &w, const std::string &path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return LeaveOut(w, errno == ELOOP ? LeftOutFile::LinkLoop : LeftOutFile::BrokenLink);
    if (S_ISDIR(st.st_mode)) return WalkFolder(w, path, st);
    if (!S_ISREG(st.st_mode)) return LeaveOut(w, LeftOutFile::NotRegular);
    if (!w.taken.emplace(st.st_dev, st.st_ino).second) return LeaveOut(w, LeftOutFile::Repeated);
    w.out.files.push_back(path);
}

void WalkFolder(Walk &w, const std::string &folder, const struct stat &st) {
    const FileId id{st.st_dev, st.st_ino};
    if (std::find(w.ancestors.begin(), w.ancestors.end(), id) != w.ancestors.end())
        return LeaveOut(w, LeftOutFile::LinkLoop);
    bool listed = false;
    std::vector<std::string> names = SortedNames(folder, listed);
    if (!listed) return LeaveOut(w, LeftOutFile::Unreadable);
    w.ancestors.push_back(id);
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    for (const std::string &name : names) {
        LeftOutFile kind;
        if (NamedToLeaveOut(name, kind))
            LeaveOut(w, kind);
        else
            WalkEntry(w, prefix + name);
    }
    w.ancestors.pop_back();
}

} // namespace

InputFiles ListInputFiles(const std::vector<std::string> &arguments) {
    InputFiles out;
    Walk w{out, {}, {}};
    for (const std::string &argument : arguments) {
        struct stat st {};
        if (stat(argument.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            out.fromFolders = true;
            WalkFolder(w, argument, st);
        } else {
            out.files.push_back(argument);
        }
    }
    return out;
}
