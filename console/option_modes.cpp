// The options' draw and search: one walk over the collection, each quote loaded once, then
// the quote drawn shown as random mode shows it, or each one found written as the list does.
#include "option_modes.h"

#include "code_page_850.h"
#include "quote_of_the_day.h"
#include "refranod.h"
#include "search_text.h"

#include <cstdlib>
#include <ctime>

namespace {

constexpr char SearchDelimiter[] = "%";

// The numbers of the quotes that pass, for the draw: as many as a 16-bit count has entries.
// Constant-initialized, so that only the pages a run writes to are touched.
constinit int16_t Passing[INT16_MAX];

// Calls take(n, quote, category) for each quote that passes, its text parsed as the list writes
// it, in Windows-1252. Each entry's mark is looked at once, as the list does, so a number that
// continues the quote before it is taken with that quote alone.
template <typename Take>
void ForEachPassingQuote(QuoteStringSource source, int16_t count, const QuoteFilter &filter,
                         Take take) {
    char quote[QuoteBufferSize];
    bool continues = false;
    for (int number = 1; number <= count; number++) {
        int16_t n = int16_t(number);
        char probe[ProbeBufferSize];
        bool continued = continues;
        continues = EndsWithContinuationMark(probe, source.load(source.context, n, probe,
                                                                sizeof probe));
        if (continued) continue;
        QuoteCategory category = LoadListedQuote(source, n, count, quote);
        if (PassesFilter(filter, quote, category)) take(n, quote, category);
    }
}

int16_t DrawQuote(ResourceFile *file, const StringBlockIndex &index, QuoteStringSource source,
                  int16_t count, const ConsoleOptions &options, ConsoleOutput *out) {
    int16_t passing = 0;
    ForEachPassingQuote(source, count, options.filter,
                        [&](int16_t n, char *, QuoteCategory) { Passing[passing++] = n; });
    if (passing == 0) {
        fputs("refranod: ninguna cita pasa los filtros\n", stderr);
        return NoQuotePassed;
    }
    int16_t place = options.today ? QuoteOfTheDay(LocalDayNumber(time(nullptr)), passing)
                                  : int16_t(rand() % passing);
    ShowQuote(file, index, Passing[place], count, options.box, out);
    return 0;
}

int16_t SearchQuotes(QuoteStringSource source, int16_t count, const ConsoleOptions &options,
                     ConsoleOutput *out) {
    char pattern[QuoteBufferSize];
    if (!MakeSearchPattern(options.match, out->charset, pattern, sizeof pattern))
        return NoQuotePassed;
    QuoteFilter filter = options.filter;
    filter.pattern = pattern;
    bool found = false;
    ForEachPassingQuote(source, count, filter, [&](int16_t, char *quote, QuoteCategory category) {
        if (out->charset == TerminalCharset::CodePage850) ConvertToCodePage850(quote);
        PutListRecord(out, quote, category, SearchDelimiter);
        found = true;
    });
    return found ? 0 : NoQuotePassed;
}

} // namespace

int16_t RunConsoleOptions(ResourceFile *file, const StringBlockIndex &index,
                          const ConsoleOptions &options, ConsoleOutput *out) {
    const QuoteFilter &filter = options.filter;
    bool filtered = filter.categories != 0 || filter.length != LengthFilter::Any;
    if (options.action == OptionAction::Show && !filtered && !options.today)
        return ShowRandomQuote(file, index, options.box, out);

    ResourceStrings strings = {file, &index};
    QuoteStringSource source = ResourceQuoteSource(&strings);
    char buffer[QuoteBufferSize];
    int16_t count = ReadQuoteCount(source, buffer, QuoteBufferSize);
    if (count < 1) return 1;
    if (options.action == OptionAction::Search) return SearchQuotes(source, count, options, out);
    return DrawQuote(file, index, source, count, options, out);
}
