// Whole-file reads with a size limit, and replacements that a crash or a full disk cannot
// leave half written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class FileReadResult { Read, Missing, TooLarge, Failed };

// Reads the file into bytes. Missing: it does not exist (bytes empty). TooLarge: it holds more
// than limit bytes, and bytes holds the first limit. Failed: it exists but cannot be read.
FileReadResult ReadFileUpTo(const std::string &path, size_t limit, std::string *bytes);

// Writes bytes to a temporary file beside path, syncs it and renames it over path, creating
// the missing folders (private to the user). On failure the old file is untouched and the
// temporary file is gone.
bool ReplaceFileDurably(const std::string &path, std::string_view bytes);
