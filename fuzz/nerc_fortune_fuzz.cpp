// Fuzzing the fortune reader with the string-table encoder and the NE writer. Whatever a file
// holds, what the reader keeps must be what the programs can load: entries of at most 255
// characters that continue only into the next entry of the same quote, with nothing that
// would read as a control they cannot show.
#include "fortune_collection.h"
#include "ne_writer.h"

#include <cstdint>
#include <string_view>

namespace {

bool Showable(const std::string &entry) {
    for (char ch : entry) {
        auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && ch != '\n' && ch != '\t' && ch != '\a') || c == 0x7F) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Collection c;
    FortuneReport report;
    ParseFortuneFile(std::string_view(reinterpret_cast<const char *>(data), size), "f", c, report);
    if (c.entries.size() > MaxCollectionEntries) __builtin_trap();
    if (!c.entries.empty() && c.entries.back().back() == ContinuationMark) __builtin_trap();
    std::map<uint16_t, std::string> strings;
    size_t quoteLength = 0;
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const std::string &entry = c.entries[i];
        if (entry.empty() || entry.size() > MaxEntryLength || !Showable(entry)) __builtin_trap();
        bool continues = entry.back() == ContinuationMark;
        quoteLength += entry.size() - continues;
        if (quoteLength > MaxQuoteLength) __builtin_trap();
        if (!continues) quoteLength = 0;
        strings[static_cast<uint16_t>(i + 1)] = entry;
    }
    WriteNewExecutable({}, EncodeStringBlocks(strings));
    return 0;
}
