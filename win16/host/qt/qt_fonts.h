// The desktop font behind a LOGFONT, for measuring and drawing alike.
#pragma once

#include "win16.h"

#include <QFont>
#include <QFontMetrics>

#include <string>
#include <unordered_map>

struct QtFont {
    QFont font;
    QFontMetrics metrics;
    int16_t averageWidth; // of the alphabet's letters, as dialog units take it
    // The texts measured in it lately, by their ANSI bytes: laying a text out measures each of
    // its lines again for their width and their drawing, and a paint lays it out once more.
    std::unordered_map<std::string, int16_t> widths;
};

QtFont &FontFor(const LOGFONT &font);
