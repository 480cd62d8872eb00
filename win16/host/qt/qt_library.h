// Libraries that most runs never use, loaded at their first use rather than at start: a
// library or function that is not installed leaves its feature out, as a desktop without it
// would.
#pragma once

#include <dlfcn.h>
#include <optional>

// The library by its file name (with its version), kept to itself; nullptr when it is missing.
inline void *OpenLibrary(const char *soname) {
    return dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
}

// Each function by its name; false when any of them is missing.
template <typename Function, typename... More>
bool Resolve(void *library, const char *name, Function &function, More &...more) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if constexpr (sizeof...(more) == 0)
        return function != nullptr;
    else
        return function != nullptr && Resolve(library, more...);
}

// A record of a library's functions (each record type is one library's), filled by resolve at
// the first call and kept for the process; nullptr, then and ever after, when the library or one
// of its functions is missing.
template <typename Calls>
const Calls *LibraryCalls(const char *soname, bool (*resolve)(void *library, Calls &calls)) {
    static const std::optional<Calls> calls = [&]() -> std::optional<Calls> {
        void *library = OpenLibrary(soname);
        Calls c;
        if (!library || !resolve(library, c)) return std::nullopt;
        return c;
    }();
    return calls ? &*calls : nullptr;
}
