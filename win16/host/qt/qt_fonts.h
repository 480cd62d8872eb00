// The desktop font behind a LOGFONT, for measuring and drawing alike.
#pragma once

#include "win16.h"

#include <QFont>
#include <QFontMetrics>

struct QtFont {
    QFont font;
    QFontMetrics metrics;
    int16_t averageWidth; // of the alphabet's letters, as dialog units take it
};

const QtFont &FontFor(const LOGFONT &font);
