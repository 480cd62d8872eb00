// A font setting as the font chooser gives it back, and as the configuration dialog describes
// it in one line: "System 10 pts, Normal".
#pragma once

#include "settings.h"
#include "win16.h"

#include <cstddef>

// Room for the longest description: a 31-character face, any size, bold and italic.
inline constexpr size_t FontDescriptionSize = 64;

// Face, bold, italic and points from the chooser's LOGFONT; the other style bits are kept.
void FontSettingFromLogFont(FontSetting &font, const LOGFONT &logFont, int16_t points);
// Cut to size, always terminated.
void DescribeFontSetting(char *buffer, size_t size, const FontSetting &font);
