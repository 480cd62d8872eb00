// The private profile calls. Every call reads the file afresh, so a file edited by hand is
// seen at the next read, and every write replaces the whole file in one rename.
#include "win16.h"

#include "durable_file.h"
#include "profile_path.h"
#include "profile_text.h"

#include <cstring>

namespace {

// Far beyond any real profile: a larger file is read up to here and never rewritten, so that
// a stray huge file neither exhausts memory nor loses its tail.
constexpr size_t MaxProfileBytes = 32u << 20;

// Listing a section's keys (no key given) is not something the program asks: it reads as missing.
std::optional<std::string> LookUp(LPCSTR section, LPCSTR key, LPCSTR file) {
    if (!section || !key) return std::nullopt;
    std::string bytes;
    FileReadResult r = ReadFileUpTo(ProfilePath(file), MaxProfileBytes, &bytes);
    if (r != FileReadResult::Read && r != FileReadResult::TooLarge) return std::nullopt;
    return FindProfileValue(ParseProfileText(std::move(bytes)), section, key);
}

// A value or name can only be one line of the file.
std::string_view OneLine(LPCSTR text) {
    return std::string_view(text, strcspn(text, "\r\n"));
}

// Decimal digits after blanks and a sign; the value keeps its low 16 bits, as the 16-bit
// conversion did, and reading stops at the first character that is not a digit.
UINT ProfileInt(const std::string &text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    uint16_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = static_cast<uint16_t>(value * 10 + (text[i] - '0'));
    return negative ? static_cast<UINT>(0u - value) : value;
}

} // namespace

UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR file) {
    std::optional<std::string> value = LookUp(section, key, file);
    return value ? ProfileInt(*value) : static_cast<UINT>(defaultValue);
}

int16_t WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                       LPSTR buffer, int16_t size, LPCSTR file) {
    if (!buffer || size <= 0) return 0;
    std::optional<std::string> value = LookUp(section, key, file);
    const char *text = value ? value->c_str() : defaultValue ? defaultValue : "";
    size_t n = strnlen(text, static_cast<size_t>(size - 1));
    memcpy(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
}

// Writes fail, leaving the file as it was, when it cannot be read whole: rewriting it from
// what could be read would lose the rest.
BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!section || !key || !value) return FALSE;
    std::string path = ProfilePath(file);
    std::string bytes;
    if (path.empty()) return FALSE;
    FileReadResult r = ReadFileUpTo(path, MaxProfileBytes, &bytes);
    if (r != FileReadResult::Read && r != FileReadResult::Missing) return FALSE;
    std::string updated =
        SetProfileValue(ParseProfileText(bytes), OneLine(section), OneLine(key), OneLine(value));
    // The program writes its placement each time the window changes; the same bytes again
    // would cost a synced rewrite of the file for nothing.
    if (r == FileReadResult::Read && updated == bytes) return TRUE;
    return ReplaceFileDurably(path, updated) ? TRUE : FALSE;
}
