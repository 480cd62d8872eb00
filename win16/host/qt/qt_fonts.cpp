// Fonts: a LOGFONT becomes a font of the desktop. Face names go through the desktop's font
// matching (fontconfig), so a Windows face missing here gets its usual stand-in; "System" and
// "MS Sans Serif", the Windows interface faces, are the desktop's interface font. A negative
// height is the character height in pixels, a positive one the cell height, 0 the interface
// font's size.
#include "qt_fonts.h"

#include "letter_case.h"
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QApplication>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr size_t MaxKnownFonts = 32;
constexpr size_t MaxKnownWidths = 128; // a few quotes' lines and their words
constexpr int ReferencePixels = 100;

// lfPitchAndFamily: the pitch in the low bits, the family above.
constexpr BYTE FixedPitch = 0x01, FamilyRoman = 0x10, FamilySwiss = 0x20, FamilyModern = 0x30;

bool IsInterfaceFace(std::string_view face) {
    return face.empty() || SameIgnoringCase(face, "System") ||
           SameIgnoringCase(face, "MS Sans Serif");
}

std::string_view FaceOf(const LOGFONT &f) {
    return {f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE)};
}

// The fields that choose the font, without what follows the face name's terminator.
std::string KeyOf(const LOGFONT &f) {
    std::string key(reinterpret_cast<const char *>(&f), offsetof(LOGFONT, lfFaceName));
    return key.append(FaceOf(f));
}

void SetFamily(QFont &font, const LOGFONT &f) {
    std::string_view face = FaceOf(f);
    if (IsInterfaceFace(face)) return;
    font.setFamilies({AnsiToQString(face)});
    switch (f.lfPitchAndFamily & 0xF0) {
    case FamilyRoman:
        font.setStyleHint(QFont::Serif);
        break;
    case FamilySwiss:
        font.setStyleHint(QFont::SansSerif);
        break;
    case FamilyModern:
        font.setStyleHint(QFont::TypeWriter);
        break;
    default:
        break;
    }
    if (f.lfPitchAndFamily & FixedPitch) font.setFixedPitch(true);
}

// Qt sizes fonts by the em; Windows' positive heights give the cell, ascent plus descent.
void SetHeight(QFont &font, int16_t height) {
    if (height < 0) font.setPixelSize(-height);
    if (height <= 0) return;
    QFont reference = font;
    reference.setPixelSize(ReferencePixels);
    int cell = QFontMetrics(reference).height();
    font.setPixelSize(std::max(1, (height * ReferencePixels + cell / 2) / std::max(cell, 1)));
}

QFont MakeFont(const LOGFONT &f) {
    QFont font = QApplication::font();
    SetFamily(font, f);
    SetHeight(font, f.lfHeight);
    font.setWeight(f.lfWeight <= 0 ? QFont::Normal
                                   : static_cast<QFont::Weight>(std::min<int>(f.lfWeight, 1000)));
    font.setItalic(f.lfItalic);
    font.setUnderline(f.lfUnderline);
    font.setStrikeOut(f.lfStrikeOut);
    return font;
}

// The average character is that of the alphabet, rounded, as Windows measured it for dialog
// units: the letters' own advances, without the kerning between them that Windows' measure of
// a text left out, and half of a 26th, plus one, halved. A font's own figure for it runs low for
// the wide faces of the desktop, whose texts would then overflow the controls of a template
// made for MS Sans Serif. Each text drawn asks for it: it is measured once, with the font.
int16_t AverageWidth(const QFontMetrics &m) {
    int alphabet = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        alphabet += m.horizontalAdvance(QChar(c)) + m.horizontalAdvance(QChar(c - 'A' + 'a'));
    return static_cast<int16_t>((alphabet / 26 + 1) / 2);
}

} // namespace

// Each paint pass creates its fonts afresh; the desktop's fonts behind them are kept.
QtFont &FontFor(const LOGFONT &f) {
    static std::map<std::string, QtFont> known;
    std::string key = KeyOf(f);
    auto it = known.find(key);
    if (it != known.end()) return it->second;
    if (known.size() >= MaxKnownFonts) known.clear();
    QFont font = MakeFont(f);
    QFontMetrics metrics(font);
    return known.emplace(key, QtFont{font, metrics, AverageWidth(metrics), {}}).first->second;
}

HostFontMetrics QtFontMetrics(const LOGFONT &font) {
    const QtFont &f = FontFor(font);
    return {static_cast<int16_t>(f.metrics.height()), f.averageWidth};
}

int16_t WidthIn(QtFont &f, std::string_view text) {
    if (auto it = f.widths.find(text); it != f.widths.end()) return it->second;
    if (f.widths.size() >= MaxKnownWidths) f.widths.clear();
    auto width = static_cast<int16_t>(f.metrics.horizontalAdvance(AnsiToQString(text)));
    f.widths.emplace(text, width);
    return width;
}

int16_t QtTextWidth(const LOGFONT &font, const char *text, int16_t length) {
    if (length <= 0) return 0;
    return WidthIn(FontFor(font), {text, static_cast<size_t>(length)});
}
