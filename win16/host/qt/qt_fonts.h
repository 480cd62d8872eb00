// The desktop font behind a LOGFONT, for measuring and drawing alike.
#pragma once

#include "win16.h"

#include <QFont>
#include <QFontMetrics>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// Looked up by the text's bytes as they are, without a copy.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct QtFont {
    QFont font;
    QFontMetrics metrics;
    int16_t averageWidth; // of the alphabet's letters, as dialog units take it
    // The texts measured in it lately, by their ANSI bytes: laying a text out measures each of
    // its lines again for their width and their drawing, and a paint lays it out once more.
    std::unordered_map<std::string, int16_t, TextHash, std::equal_to<>> widths;
};

QtFont &FontFor(const LOGFONT &font);
// The width of the ANSI text in the font, measured once while it is among the font's widths.
int16_t WidthIn(QtFont &font, std::string_view text);
