// Whole-file reads with a size limit, and replacements that a crash, a kill or a full disk
// cannot leave half written.
//
// A replacement is written to a temporary file beside the file it replaces (beside the link's
// target, for a symbolic link, which stays), synced, and renamed over it; the folder is synced
// after. The writer holds a lock on its temporary file until the rename, so that the leftovers
// of writers killed before theirs can be told from the work of a writer that still runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

enum class FileReadResult { Read, Missing, TooLarge, NotRegular, Failed };

// What tells one version of a file from the next without reading it.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    int64_t modifiedNs; // since the epoch
    bool operator==(const FileIdentity &) const = default;
};

// Reads the file into bytes. Missing: it does not exist (bytes empty). TooLarge: it holds more
// than limit bytes, and bytes holds the first limit. NotRegular: what the path names is no
// regular file (a folder, a device, a FIFO, a socket), and is not opened, or not read when it
// became one while it was opened, which never waits. Failed: it exists but cannot be read.
// identity is the version read, none when the file is missing.
FileReadResult ReadFileUpTo(const std::string &path, size_t limit, std::string *bytes,
                            std::optional<FileIdentity> *identity);

// The version on disk now; none when there is no file.
std::optional<FileIdentity> IdentityOf(const std::string &path);

// False when the file exists and is read-only: no write permission for anyone, as the
// read-only attribute was on Windows (root too is refused), or none for this user; or when it
// is no regular file, which a replacement would destroy.
bool MayReplaceFile(const std::string &path);

// Writes bytes to a temporary file, syncs it and renames it over path, creating the missing
// folders (private to the user). The file's permissions stay. On failure the old file is
// untouched and the temporary file is gone. written is the new version.
bool ReplaceFileDurably(const std::string &path, std::string_view bytes, FileIdentity *written);

// Removes the temporary files of writers of this file that were killed before their rename:
// only regular files of this user named as ours are, no writer holds, and untouched for a while.
void RemoveLeftoverTemporaries(const std::string &path);
