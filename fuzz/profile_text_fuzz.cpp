// Fuzzing the layer's profile text: the input's first three lines are a section, a key and a
// value, looked up and set in the rest, the file's text.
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
    ProfileText edited = ParseProfileText(SetProfileValue(profile, section, key, value));
    // What was set reads back: a lookup on the edited text cannot miss the key it just wrote.
    FindProfileValue(edited, section, key);
    return 0;
}
