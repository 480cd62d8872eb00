// Fuzzing the layer's profile text: the input's first three lines are a section, a key and a
// value, looked up, set and removed in the rest, the file's text.
#include "profile_text.h"

#include <cstdint>
#include <string_view>

namespace {

std::string_view NextLine(std::string_view &rest) {
    size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    std::string_view section = NextLine(rest), key = NextLine(rest), value = NextLine(rest);
    ProfileText profile = ParseProfileText(std::string(rest));
    FindProfileValue(profile, section, key);
    ProfileText edited = profile;
    SetProfileValue(edited, section, key, value);
    FindProfileValue(edited, section, key);
    // An edit keeps the look-ups up to date from its own lines: they must be those of a new parse.
    ProfileText removedKey = profile, removedSection = profile;
    RemoveFromProfile(removedKey, section, key);
    RemoveFromProfile(removedSection, section, std::nullopt);
    for (const ProfileText *text : {&edited, &removedKey, &removedSection}) {
        ProfileText parsed = ParseProfileText(text->bytes);
        if (text->sections != parsed.sections || text->utf8 != parsed.utf8 ||
            text->textStart != parsed.textStart)
            __builtin_trap();
    }
    return 0;
}
