// refranod: one random quote of REFRANO.EXE, plain or in an ANSI box, or the whole collection
// as a delimited list.
#pragma once

#include "console_output.h"
#include "ne_reader.h"
#include "quotes.h"

#include <cstddef>
#include <string_view>

// The run of the program; gives the exit status: 0 success, 1 a file without what is needed,
// 2 a file that cannot be opened or read.
int RefranodMain(int argc, char **argv);

// A number from 0 to count - 1 (count above 0), each as likely, for the draws.
int16_t DrawBelow(int16_t count);

// Random mode. Gives 1 when the collection's count entry gives no quotes to choose from.
int16_t ShowRandomQuote(ResourceFile *file, const StringBlockIndex &index, bool box,
                        ConsoleOutput *out);

// The quote that starts at n or after it (see SkipToQuoteStart), plain with a line end after
// it, or in the box.
void ShowQuote(ResourceFile *file, const StringBlockIndex &index, int16_t n, int16_t count,
               bool box, ConsoleOutput *out);

// List mode: every quote, each followed by a line holding the delimiter, written as it is.
void ListAllQuotes(ResourceFile *file, const StringBlockIndex &index, std::string_view delimiter,
                   ConsoleOutput *out);

// The collection's entries as the quote operations read them: from the open file, each from
// the one read before it where they share a block.
struct ResourceStrings {
    ResourceFile *file;
    const StringBlockIndex *index;
    StringCursor cursor = {};
    uint16_t endsBlock = 0; // the block whose ends are in ends; 0 for none
    StringEnd ends[ne::StringsPerBlock] = {};
};
QuoteStringSource ResourceQuoteSource(ResourceStrings *strings);

// The end of entry n, for a walk through the entries in order: its block's ends are read when
// the first of them is asked for.
inline const StringEnd &EntryEnd(ResourceStrings *strings, int16_t n) {
    uint16_t number = uint16_t(n);
    uint16_t block = ne::StringBlockId(number);
    if (strings->endsBlock != block) {
        ReadStringEnds(strings->file, *strings->index, block, strings->ends);
        strings->endsBlock = block;
    }
    return strings->ends[number % ne::StringsPerBlock];
}

// Loads quote n with its markup applied as the viewer writes it, in Windows-1252.
QuoteCategory LoadListedQuote(QuoteStringSource source, int16_t n, int16_t count, char *buffer);

// One record of the list: the quote, its category mark, and a line holding the delimiter.
void PutListRecord(ConsoleOutput *out, const char *quote, QuoteCategory category,
                   std::string_view delimiter);
