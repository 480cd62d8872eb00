// The clipboard's text of a parsed quote: its own line breaks as CR LF, a blank line before
// the author lines that follow quote text, "-- " before each, and nothing after the last.
#include "quote_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuoteClipboardText, EachSegmentOnItsOwnLines) {
    const struct {
        const char *quote, *clipboard;
    } cases[] = {
        {"uno\ndos|aAutor", "uno\r\ndos\r\n\r\n-- Autor"},
        {"A quien madruga,\nDios le ayuda.", "A quien madruga,\r\nDios le ayuda."},
        {"una l\xEDnea", "una l\xEDnea"},
        {"Madre.|aEl Novio\n\xBFQu\xE9?|aLa Madre",
         "Madre.\r\n\r\n-- El Novio\r\n\xBFQu\xE9?\r\n\r\n-- La Madre"},
        {"Texto|aUno\n|aDos", "Texto\r\n\r\n-- Uno\r\n-- Dos"},
        {"|aNadie m\xE1s", "-- Nadie m\xE1s"},
        {"l\xEDnea\n\nm\xE1s\n|aA", "l\xEDnea\r\n\r\nm\xE1s\r\n\r\n\r\n-- A"},
        {"", ""},
    };
    for (const auto &c : cases) {
        UINT length = QuoteClipboardText(c.quote, nullptr);
        std::string written(length + 1, '#'); // one byte more, which must stay as it was
        EXPECT_EQ(QuoteClipboardText(c.quote, written.data()), length) << c.quote;
        EXPECT_EQ(written, std::string(c.clipboard) + "#") << c.quote;
    }
}

} // namespace
