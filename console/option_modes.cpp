// The options' draw and search: at most one walk over the collection, then the quote drawn
// shown as random mode shows it, or each one found written as the list writes it.
#include "option_modes.h"

#include "code_page_850.h"
#include "quote_of_the_day.h"
#include "refranod.h"
#include "search_text.h"

#include <cstring>
#include <ctime>

namespace {

constexpr char SearchDelimiter[] = "%";

// The numbers of the quotes that pass, for the draw: as many as a 16-bit count has entries.
// Constant-initialized, so that only the pages a run writes to are touched.
constinit int16_t Passing[INT16_MAX];

// The suffix and a code ("*EX#P"): at least this much of a quote's last entry holds all that
// its category depends on.
constexpr int16_t CategoryTailLength = 5;
static_assert(CategoryTailLength < sizeof StringEnd::last);

// A draw tries this many quotes at random before it walks the collection for those that pass:
// few tries where many pass, one walk where few or none do.
constexpr int DrawTries = 64;

// Calls take(n, quote, category) for each quote that passes, in one walk: each entry is read
// once for its mark, a category that the filter refuses is seen in the last entry where that
// holds it, and a quote is loaded, its text parsed as the list writes it, in Windows-1252, only
// where the filter must read its text or the category is not in its last entry. Otherwise
// quote is nullptr, and the category that of the last entry where the filter asks for one
// (else 0). The walk stops where the file was found cut short under it.
template <typename Take>
void ForEachPassingQuote(ResourceStrings *strings, int16_t count, const QuoteFilter &filter,
                         Take take) {
    const ResourceFile &file = *strings->file;
    QuoteStringSource source = ResourceQuoteSource(strings);
    const bool readsText = FiltersByText(filter);
    char quote[QuoteBufferSize];
    int16_t start = 1;
    for (int number = 1; number <= count && !file.changed; number++) {
        int16_t n = int16_t(number);
        // Of each entry only its end is read: all that the walk looks at before loading a quote.
        const StringEnd &end = EntryEnd(strings, n);
        if (EndsWithContinuationMark(end.last, end.length) && n < count) continue;
        int16_t first = start;
        start = int16_t(n + 1);
        bool tailHoldsCategory = end.length >= CategoryTailLength;
        QuoteCategory category = 0;
        if (tailHoldsCategory && filter.categories != 0) {
            char last[sizeof end.last];
            memcpy(last, end.last, sizeof last);
            category = ParseQuoteMarkup(last, sizeof last, nullptr);
            if ((filter.categories & CategoryBit(category)) == 0) continue;
        }
        if ((tailHoldsCategory || filter.categories == 0) && !readsText) {
            take(first, nullptr, category);
            continue;
        }
        category = LoadListedQuote(source, first, count, quote);
        if (PassesFilter(filter, quote, category)) take(first, quote, category);
    }
}

// A quote that passes, drawn as random mode draws one; 0 when none was found in a few tries.
int16_t TryDraw(const ResourceFile &file, QuoteStringSource source, int16_t count,
                const QuoteFilter &filter) {
    char quote[QuoteBufferSize];
    for (int i = 0; i < DrawTries && !file.changed; i++) {
        int16_t n = SkipToQuoteStart(source, int16_t(DrawBelow(count) + 1), count);
        if (PassesFilter(filter, quote, LoadListedQuote(source, n, count, quote))) return n;
    }
    return 0;
}

// The day's quote is a place among all that pass, so the walk counts them.
int16_t DrawQuote(ResourceStrings *strings, int16_t count, const ConsoleOptions &options,
                  ConsoleOutput *out) {
    ResourceFile *file = strings->file;
    int16_t n =
        options.today ? 0 : TryDraw(*file, ResourceQuoteSource(strings), count, options.filter);
    if (n == 0) {
        int16_t passing = 0;
        ForEachPassingQuote(
            strings, count, options.filter,
            [&](int16_t start, char *, QuoteCategory) { Passing[passing++] = start; });
        if (file->changed) return 0; // the caller says what happened to the file
        if (passing == 0) {
            fputs("refranod: ninguna cita pasa los filtros\n", stderr);
            return NoQuotePassed;
        }
        n = Passing[options.today ? QuoteOfTheDay(LocalDayNumber(time(nullptr)), passing)
                                  : DrawBelow(passing)];
    }
    ShowQuote(file, *strings->index, n, count, options.box, out);
    return 0;
}

int16_t SearchQuotes(ResourceStrings *strings, int16_t count, const ConsoleOptions &options,
                     ConsoleOutput *out) {
    char pattern[QuoteBufferSize];
    if (!MakeSearchPattern(options.match, out->charset, pattern, sizeof pattern))
        return NoQuotePassed;
    QuoteFilter filter = options.filter;
    filter.pattern = pattern;
    bool found = false;
    ForEachPassingQuote(strings, count, filter, [&](int16_t, char *quote, QuoteCategory category) {
        if (out->charset == TerminalCharset::CodePage850) ConvertToCodePage850(quote);
        PutListRecord(out, quote, category, SearchDelimiter);
        found = true;
    });
    return found ? 0 : NoQuotePassed;
}

} // namespace

int16_t RunConsoleOptions(ResourceFile *file, const StringBlockIndex &index,
                          const ConsoleOptions &options, ConsoleOutput *out) {
    bool filtered = options.filter.categories != 0 || FiltersByText(options.filter);
    if (options.action == OptionAction::Show && !filtered && !options.today)
        return ShowRandomQuote(file, index, options.box, out);

    ResourceStrings strings = {file, &index};
    QuoteStringSource source = ResourceQuoteSource(&strings);
    char buffer[QuoteBufferSize];
    int16_t count = ReadQuoteCount(source, buffer, QuoteBufferSize);
    if (count < 1) return 1;
    if (options.action == OptionAction::Search) return SearchQuotes(&strings, count, options, out);
    return DrawQuote(&strings, count, options, out);
}
