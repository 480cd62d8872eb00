// Fuzzing nerc's quote collection reader with the string-table encoder and the NE writer.
#include "collection.h"
#include "ne_writer.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Collection c;
    Diagnostic d;
    std::string_view text(reinterpret_cast<const char *>(data), size);
    if (!ParseCollection(text, "c.txt", c, d)) return 0;
    std::map<uint16_t, std::string> strings;
    for (size_t i = 0; i < c.entries.size(); ++i)
        strings[static_cast<uint16_t>(i + 1)] = c.entries[i];
    WriteNewExecutable({}, EncodeStringBlocks(strings));
    return 0;
}
