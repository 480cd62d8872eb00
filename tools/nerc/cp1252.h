// Source files are UTF-8; the resources hold Windows-1252. This is the one conversion.
#pragma once

#include <string>
#include <string_view>

// Converts UTF-8 text to Windows-1252. On failure gives false and the byte offset of the first
// character that is not valid UTF-8 or has no Windows-1252 form.
bool Utf8ToCp1252(std::string_view utf8, std::string &out, size_t &badOffset);
