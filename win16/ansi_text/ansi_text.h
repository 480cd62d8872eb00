// The layer's one conversion between the program's Windows ANSI (code page 1252) and the
// UTF-8 of files and toolkits.
#pragma once

#include <string>
#include <string_view>

// Every byte has a character: the five bytes that 1252 leaves undefined become the C1 controls
// of the same number, so that text survives the trip to UTF-8 and back unchanged.
std::string AnsiToUtf8(std::string_view ansi);

// Characters that 1252 cannot hold become '?'; a malformed sequence gives one '?' a byte.
std::string Utf8ToAnsi(std::string_view utf8);

// The strict form, for text that must convert whole: false at the first malformed sequence
// or character without a 1252 byte, with its offset in badOffset.
bool Utf8ToAnsiExact(std::string_view utf8, std::string &ansi, size_t &badOffset);

bool IsValidUtf8(std::string_view text);

// Whether every byte is ASCII, which is the same text in UTF-8 and in 1252.
bool IsAscii(std::string_view text);

// The length of the well-formed UTF-8 sequence that starts at text[at], or 0 when none does.
size_t Utf8SequenceLength(std::string_view text, size_t at);
