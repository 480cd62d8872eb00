// The text of a profile file: lines of "[section]", "key=value" and "; comment", looked up
// and edited the way Windows does. Names match ignoring the case of A to Z, blanks around
// names and values do not count, only the first of repeated sections or keys is seen, and an
// edit rewrites one line and keeps every other byte of the file. A UTF-8 byte order mark, as
// some editors put first, is no part of the first line, and stays.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

struct ProfileText {
    std::string bytes; // as on disk
    size_t textStart;  // past the byte order mark, if there is one
    bool utf8;         // else read as Windows ANSI, as a file from Windows is
    // Each section's keys with their values (Windows ANSI), by names with A to Z in lower case,
    // the first of repeated ones only: made when the file is read and kept through its edits,
    // so that a look-up never goes through the file, nor a write parses it again.
    std::map<std::string, std::map<std::string, std::string>> values;
};

ProfileText ParseProfileText(std::string bytes);

// The value (Windows ANSI, blanks trimmed) of the key in the first section of that name.
std::optional<std::string> FindProfileValue(const ProfileText &profile, std::string_view section,
                                            std::string_view key);

// Sets key to value (Windows ANSI) in the file, adding the section and the key where they are
// missing. The bytes become UTF-8, and the look-ups are those a new parse of them would give,
// made from the lines edited alone. False when the file already says so, byte for byte.
bool SetProfileValue(ProfileText &profile, std::string_view section, std::string_view key,
                     std::string_view value);
