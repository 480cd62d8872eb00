// The private profile calls, on the files as this process knows them (profile_cache.h): a
// file edited by hand is seen at the next read, and writes replace the whole file.
#include "win16.h"

#include "profile_cache.h"
#include "profile_path.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A name can only be one line of the file, and the blanks around it do not count.
std::string_view Name(LPCSTR text) {
    std::string_view name(text, strcspn(text, "\r\n"));
    while (!name.empty() && IsBlank(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && IsBlank(name.back()))
        name.remove_suffix(1);
    return name;
}

// A value can only be one line of the file.
std::string_view OneLine(LPCSTR text) {
    return std::string_view(text, strcspn(text, "\r\n"));
}

// Quotes around the whole value keep its blanks, and are no part of it: one pair, ' or ".
std::string_view WithoutQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The default comes back without its trailing blanks.
std::string_view DefaultText(LPCSTR defaultValue) {
    std::string_view text = defaultValue ? defaultValue : "";
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

const ProfileText *KnownText(LPCSTR file) {
    std::string path = ProfilePath(file);
    return path.empty() ? nullptr : KnownProfileText(path);
}

std::optional<std::string> LookUp(LPCSTR section, LPCSTR key, LPCSTR file) {
    if (!section || !key) return std::nullopt;
    const ProfileText *text = KnownText(file);
    return text ? FindProfileValue(*text, Name(section), Name(key)) : std::nullopt;
}

// Cut to the buffer, which has room for at least the terminator.
int16_t Copy(std::string_view text, LPSTR buffer, int16_t size) {
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
}

// The names of the section's keys, each with its terminator; an empty name would end the list.
std::string KeyNames(const ProfileSection &section) {
    std::string names;
    for (const ProfileKey &key : section.keys)
        if (!key.name.empty()) names += key.name + '\0';
    return names;
}

// The names, and one more terminator after the last; the count leaves that one out. When they
// do not fit, the last name is cut and two terminators end the buffer.
int16_t CopyNames(const std::string &names, LPSTR buffer, int16_t size) {
    if (names.size() < static_cast<size_t>(size)) {
        memcpy(buffer, names.data(), names.size());
        buffer[names.size()] = '\0';
        return static_cast<int16_t>(names.size());
    }
    if (size < 2) return Copy("", buffer, size);
    memcpy(buffer, names.data(), static_cast<size_t>(size - 2));
    buffer[size - 2] = buffer[size - 1] = '\0';
    return static_cast<int16_t>(size - 2);
}

// Decimal digits after blanks and a sign; the value keeps its low 16 bits, as the 16-bit
// conversion did, and reading stops at the first character that is not a digit.
UINT ProfileInt(std::string_view text) {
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
    return value ? ProfileInt(WithoutQuotes(*value)) : static_cast<UINT>(defaultValue);
}

// With no key, the names of the section's keys. The 16-bit call lists no sections: with no
// section it gives nothing.
int16_t WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                       LPSTR buffer, int16_t size, LPCSTR file) {
    if (!buffer || size <= 0) return 0;
    if (!section) return Copy("", buffer, size);
    if (!key) {
        const ProfileText *text = KnownText(file);
        const ProfileSection *keys = text ? FindProfileSection(*text, Name(section)) : nullptr;
        std::string names = keys ? KeyNames(*keys) : "";
        if (!names.empty()) return CopyNames(names, buffer, size);
        return Copy(DefaultText(defaultValue), buffer, size);
    }
    std::optional<std::string> value = LookUp(section, key, file);
    return Copy(value ? WithoutQuotes(*value) : DefaultText(defaultValue), buffer, size);
}

// No value removes the key, and no key the whole section.
BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!section) return FALSE;
    std::string path = ProfilePath(file);
    if (path.empty()) return FALSE;
    std::optional<std::string_view> keyName, text;
    if (key) keyName = Name(key);
    if (key && value) text = OneLine(value);
    return WriteProfileValue(path, Name(section), keyName, text) ? TRUE : FALSE;
}
