// The desktop font behind a LOGFONT, for measuring and drawing alike.
#pragma once

#include "win16.h"

#include <QFont>
#include <QFontMetrics>

struct QtFont {
    QFont font;
    QFontMetrics metrics;
};

const QtFont &FontFor(const LOGFONT &font);
