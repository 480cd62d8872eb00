// The text of a profile file: lines of "[section]", "key=value" and "; comment", looked up
// and edited the way Windows does. A line ends in LF, CR LF or CR alone (a file from a Mac).
// Names match ignoring the case of A to Z, blanks around names and values do not count, only
// the first of repeated sections or keys is seen, and an edit rewrites or removes lines and
// keeps every other byte of the file. A UTF-8 byte order mark, as some editors put first, is
// no part of the first line, and stays.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProfileKey {
    std::string name, value; // Windows ANSI, the name as the file spells it
    bool operator==(const ProfileKey &) const = default;
};

// A section's keys, the first of repeated ones only.
struct ProfileSection {
    std::vector<ProfileKey> keys;           // in the order of the file
    std::map<std::string, size_t> keyIndex; // by names with A to Z in lower case
    bool operator==(const ProfileSection &) const = default;
};

struct ProfileText {
    std::string bytes; // as on disk
    size_t textStart;  // past the byte order mark, if there is one
    bool utf8;         // else read as Windows ANSI, as a file from Windows is
    // The sections, by names with A to Z in lower case, the first of repeated ones only: made
    // when the file is read and kept through its edits, so that a look-up never goes through
    // the file, nor a write parses it again.
    std::map<std::string, ProfileSection> sections;
};

ProfileText ParseProfileText(std::string bytes);

// The value (Windows ANSI, blanks trimmed) of the key in the first section of that name.
std::optional<std::string> FindProfileValue(const ProfileText &profile, std::string_view section,
                                            std::string_view key);

// The first section of that name; none when the file has none.
const ProfileSection *FindProfileSection(const ProfileText &profile, std::string_view section);

// Sets key to value (Windows ANSI) in the file, adding the section and the key where they are
// missing. The bytes become UTF-8, and the look-ups are those a new parse of them would give,
// made from the lines edited alone. False when the file already says so, byte for byte.
bool SetProfileValue(ProfileText &profile, std::string_view section, std::string_view key,
                     std::string_view value);

// Removes the key's line from the first section of that name, or with no key that section
// whole, its header and every line up to the next one. The bytes become UTF-8 as for a set.
// False when there is nothing to remove.
bool RemoveFromProfile(ProfileText &profile, std::string_view section,
                       std::optional<std::string_view> key);
