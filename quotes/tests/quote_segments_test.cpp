// NextQuoteSegment: walking a parsed quote as the painting does.
#include "quotes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Segments = std::vector<std::pair<std::string, bool>>; // text, is an author line

// The walk of the window's painting. Every text here ends in a segment that runs to its end, so
// the last step must give no next position.
Segments Walk(const char *text) {
    Segments segments;
    const char *cursor = text;
    const char *next = text;
    while (cursor != nullptr && *cursor != '\0' && segments.size() < 20) {
        bool isAuthor = false;
        const int16_t length = NextQuoteSegment(&cursor, &next, &isAuthor);
        segments.emplace_back(std::string(cursor, static_cast<size_t>(length)), isAuthor);
        cursor = next;
    }
    EXPECT_EQ(next, nullptr);
    return segments;
}

TEST(NextQuoteSegment, CutsQuoteTextAndAuthorLines) {
    const struct {
        const char *text;
        Segments expected;
    } cases[] = {
        {"Sólo texto, sin autor.", {{"Sólo texto, sin autor.", false}}},
        {"Línea uno\nlínea dos", {{"Línea uno\nlínea dos", false}}},
        {"Dicho|aAutor", {{"Dicho", false}, {"Autor", true}}},
        {"Antes|aAutor\nDespués", {{"Antes", false}, {"Autor", true}, {"Después", false}}},
        {"¿Qué?|aUno\n¿Cómo?|aDos\nAsí.|aTres",
         {{"¿Qué?", false},
          {"Uno", true},
          {"¿Cómo?", false},
          {"Dos", true},
          {"Así.", false},
          {"Tres", true}}},
        {"Dicho|a", {{"Dicho", false}, {"", true}}},
        {"Dicho|a\nMás", {{"Dicho", false}, {"", true}, {"Más", false}}},
        {"Uno || dos|b", {{"Uno || dos|b", false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Walk(c.text), c.expected);
    }
}

} // namespace
