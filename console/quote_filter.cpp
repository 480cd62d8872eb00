// The filters of the options, on a quote as the list writes it.
#include "quote_filter.h"

#include "search_text.h"
#include "wrap.h"


bool FiltersByText(const QuoteFilter &filter) {
    return filter.length != LengthFilter::Any || filter.pattern != nullptr;
}

namespace {

// A token's characters as the list writes them where each byte is one (code page 850), so that
// the length does not hang on the terminal: a control character is shown in two.
int16_t WrittenWidth(const char *token, int16_t length) {
    int16_t width = length;
    for (int16_t i = 0; i < length; i++)
        if (IsControl(static_cast<unsigned char>(token[i]))) width += ControlColumns - 1;
    return width;
}

} // namespace

// A line end where the list's plain wrapping ends a line: a token that would take the line past
// its width starts the next one, also at the start of a line.
int16_t ListedLength(const char *text) {
    int16_t length = 0;
    int16_t column = 0;
    for (int16_t len; (len = NextWrapToken(text)) != 0; text += len) {
        int16_t width = WrittenWidth(text, len);
        if (column + width > LineWidth) {
            length++;
            column = 0;
        }
        length = int16_t(length + width);
        column = text[len - 1] == '\n' ? 0 : int16_t(column + width);
    }
    return length;
}

bool PassesFilter(const QuoteFilter &filter, const char *text, QuoteCategory category) {
    if (filter.categories != 0 && (filter.categories & CategoryBit(category)) == 0) return false;
    if (filter.length != LengthFilter::Any) {
        bool isShort = ListedLength(text) <= filter.lengthLimit;
        if (isShort != (filter.length == LengthFilter::Short)) return false;
    }
    return filter.pattern == nullptr || ContainsPattern(text, filter.pattern);
}
