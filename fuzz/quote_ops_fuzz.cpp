// Fuzzing the quote operations on buffers of exactly the size they are told, so that a write
// one byte past the end is caught. The input: two bytes of buffer size, one of quote number,
// one choosing the replacement, then the collection's entries, one a line.
#include "quotes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

struct Entries {
    std::vector<std::string_view> lines;
};

// As the string-table readers do: at most size - 1 characters and a zero.
int16_t LoadEntry(void *context, int16_t n, char *buffer, int16_t size) {
    const auto &lines = static_cast<Entries *>(context)->lines;
    if (n < 1 || static_cast<size_t>(n) > lines.size() || size < 1) return 0;
    std::string_view line = lines[n - 1].substr(0, MaxEntryLength);
    size_t length = std::min(line.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, line.data(), length);
    buffer[length] = '\0';
    return static_cast<int16_t>(length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    const auto bufferSize = static_cast<int16_t>(1 + (data[0] | data[1] << 8) % QuoteBufferSize);
    const auto n = static_cast<int16_t>(data[2]);
    const uint8_t choice = data[3];
    Entries entries;
    std::string_view rest(reinterpret_cast<const char *>(data + 4), size - 4);
    while (!rest.empty() && entries.lines.size() < 300) {
        size_t eol = rest.find('\n');
        entries.lines.push_back(rest.substr(0, eol));
        rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
    }
    const auto count = static_cast<int16_t>(entries.lines.size());
    QuoteStringSource source{LoadEntry, &entries};

    auto buffer = std::make_unique<char[]>(static_cast<size_t>(bufferSize));
    const auto missing = choice & 1 ? MissingQuote::ShowFallback : MissingQuote::LeaveEmpty;
    int16_t start = SkipToQuoteStart(source, n, count);
    LoadQuote(source, start, count, buffer.get(), bufferSize, missing);

    static const char *const replacements[] = {nullptr, "", "X", "|a", "una sustitución larga"};
    ParseQuoteMarkup(buffer.get(), bufferSize, replacements[(choice >> 1) % 5]);
    for (const char *cursor = buffer.get(); cursor;) {
        const char *next = nullptr;
        bool isAuthor = false;
        NextQuoteSegment(&cursor, &next, &isAuthor);
        cursor = next;
    }
    // A marker of the entries' own text, replaced in what was loaded.
    if (!entries.lines.empty() && !entries.lines[0].empty()) {
        std::string marker(entries.lines[0].substr(0, 4));
        if (marker.find('\0') == std::string::npos)
            ReplaceAll(buffer.get(), bufferSize, marker.c_str(),
                       replacements[1 + (choice >> 4) % 4]); // a replacement, never none
    }
    return 0;
}
