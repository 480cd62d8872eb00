// The files a user names: a fortune file as it is, a folder as the fortune files in it and in
// its subfolders, in the order of their names.
#pragma once

#include <array>
#include <string>
#include <vector>

// What a folder holds besides fortune files, left out of the reading.
enum class LeftOutFile {
    Index,      // strfile's .dat
    Utf8Link,   // fortune's .u8 link
    Hidden,     // a name beginning with '.'
    Backup,     // a name ending in '~'
    LinkLoop,   // a link that leads back into a folder on its way, or round to itself
    BrokenLink, // a link that leads nowhere
    NotRegular, // a FIFO, a device, a socket
    Repeated,   // a file already taken under another name
    Unreadable, // a subfolder that cannot be listed
};
inline constexpr size_t LeftOutFileKinds = 9;

struct InputFiles {
    std::vector<std::string> files;
    std::array<int, LeftOutFileKinds> leftOut{};
    bool fromFolders = false; // some argument was a folder
};

// Lists the files of arguments, a folder's in byte order of their names, depth first. An
// argument that is not a folder stays as given, for the reader to take or refuse.
InputFiles ListInputFiles(const std::vector<std::string> &arguments);
