// Reading a quote's markup: the category suffix, then an abbreviation code, then the author
// markers, each only at its own place in the text.
#include "quotes.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The exam answers are filed under category 1 whatever suffix they carry.
constexpr const Abbreviation &ExamAnswer = AbbreviationTable[1];
constexpr QuoteCategory ExamCategory = 1;

// '#' in the next-to-last place and one character. The pair goes whether or not the character
// names a category.
QuoteCategory StripCategorySuffix(char *text, size_t &length) {
    if (length < 2 || text[length - 2] != '#') return 0;
    const size_t letter = std::string_view(CategoryLetters).find(text[length - 1]);
    length -= 2;
    text[length] = '\0';
    return letter == std::string_view::npos ? 0 : static_cast<QuoteCategory>(letter + 1);
}

// Replaces a code at the very end by its expansion, cut to the buffer; length follows. Gives
// the code expanded, or nullptr.
const Abbreviation *ExpandCode(char *buffer, int16_t size, size_t &length) {
    for (const Abbreviation &abbreviation : AbbreviationTable) {
        const size_t codeLength = std::strlen(abbreviation.code);
        if (length < codeLength) continue;
        char *code = buffer + length - codeLength;
        if (std::memcmp(code, abbreviation.code, codeLength) != 0) continue;
        const size_t room = static_cast<size_t>(size) - 1 - static_cast<size_t>(code - buffer);
        const size_t expansion = std::min(std::strlen(abbreviation.expansion), room);
        std::memcpy(code, abbreviation.expansion, expansion);
        length = static_cast<size_t>(code - buffer) + expansion;
        buffer[length] = '\0';
        return &abbreviation;
    }
    return nullptr;
}

} // namespace

QuoteCategory ParseQuoteMarkup(char *buffer, int16_t size, const char *replacement) {
    size_t length = std::strlen(buffer);
    QuoteCategory category = StripCategorySuffix(buffer, length);
    const Abbreviation *expanded = ExpandCode(buffer, size, length);
    if (expanded == &ExamAnswer) category = ExamCategory;
    if (replacement != nullptr) ReplaceAllInText(buffer, length, size, AuthorMarker, replacement);
    return category;
}
