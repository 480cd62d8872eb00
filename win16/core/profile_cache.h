// The profile files as this process knows them.
//
// Reading: a file is read once and its text kept; a later call only looks at the file's size,
// modification time and inode, and reads it again when one of them changed (a hand edit, or
// another program's write). A version modified just before it was read may still change within
// the same time stamp, so it is read again until it is a little older.
//
// Writing: every write is seen at once by the reads of this process. A write made while a
// window procedure runs is held in memory with the others of that message, and the file is
// replaced once, durably, when the outermost procedure returns or the program asks for its next
// message, whichever comes first. A group of writes that one message makes (the history, the
// placement) is thus on disk whole or not at all, and costs one synced replacement. A write
// made outside any message replaces the file at once. A write that cannot be made (the file
// cannot be read whole, is no regular file, or is read-only) fails at once; one whose
// replacement fails later is forgotten, and the next read sees the file as it is on disk.
//
// A file that cannot be read, that is no regular file or that is too large to keep is said so
// on stderr, once, when a read first finds it so.
#pragma once

#include "profile_text.h"

#include <optional>
#include <string>

// The text of the file, pending writes included; none when it is missing or cannot be read.
const ProfileText *KnownProfileText(const std::string &path);

// Sets the key in the file, creating it, its section and the key as needed; with no value it
// removes the key, and with no key the section. Removing what is not there succeeds.
bool WriteProfileValue(const std::string &path, std::string_view section,
                       std::optional<std::string_view> key, std::optional<std::string_view> value);

// Writes made from now on are held until WritePendingProfiles; holding nests.
void HoldProfileWrites();
// Ends one HoldProfileWrites; the last one writes what was held.
void ReleaseProfileWrites();
// WritePendingProfiles (host.h) replaces each file that has writes held, once.
