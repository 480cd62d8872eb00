// DrawText's layout, once for every host: lines at line feeds and, with DT_WORDBREAK, between
// words; tabs to every eighth average character width; prefixes; alignment; the height.
#include "core_state.h"
#include "gdi_state.h"

#include <algorithm>
#include <cstring>

namespace {

struct Layout {
    const LOGFONT &font;
    HostFontMetrics metrics;
    bool expandTabs;
};

int16_t TabWidth(const Layout &l) {
    return static_cast<int16_t>(8 * std::max<int16_t>(1, l.metrics.averageWidth));
}

// Calls piece(start, length, x) for each run between tabs, and gives the line's width.
template <typename Piece> int16_t WalkLine(const Layout &l, std::string_view line, Piece piece) {
    int16_t x = 0;
    for (size_t start = 0; start <= line.size();) {
        size_t tab = l.expandTabs ? line.find('\t', start) : std::string_view::npos;
        size_t end = tab == std::string_view::npos ? line.size() : tab;
        auto length = static_cast<int16_t>(end - start);
        piece(start, length, x);
        x = static_cast<int16_t>(x + Host().textWidth(l.font, line.data() + start, length));
        if (tab == std::string_view::npos) break;
        x = static_cast<int16_t>((x / TabWidth(l) + 1) * TabWidth(l));
        start = tab + 1;
    }
    return x;
}

int16_t LineWidth(const Layout &l, std::string_view line) {
    return WalkLine(l, line, [](size_t, int16_t, int16_t) {});
}

// "&x" shows x (the mnemonic), "&&" one "&"; a lone "&" at the end shows nothing.
std::string WithoutPrefixes(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && ++i == text.size()) break;
        out += text[i];
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Greedy: as many words as fit the width; a word wider than the width keeps a line to itself.
void BreakBetweenWords(const Layout &l, std::string_view line, int16_t width,
                       std::vector<std::string_view> &lines) {
    size_t start = 0, fits = 0; // the current line runs from start; fits is its end so far
    for (size_t i = 0; i <= line.size();) {
        size_t wordEnd = i;
        while (wordEnd < line.size() && !IsBlank(line[wordEnd]))
            ++wordEnd;
        std::string_view candidate = line.substr(start, wordEnd - start);
        if (fits > start && LineWidth(l, TrimEnd(candidate)) > width) {
            lines.push_back(TrimEnd(line.substr(start, fits - start)));
            start = i;
        }
        fits = wordEnd;
        while (fits < line.size() && IsBlank(line[fits]))
            ++fits;
        if (wordEnd >= line.size()) break;
        i = fits;
    }
    lines.push_back(TrimEnd(line.substr(start)));
}

std::vector<std::string_view> LayOutLines(const Layout &l, std::string_view text, UINT format,
                                          int16_t width) {
    std::vector<std::string_view> lines;
    if (text.empty()) return lines;
    if (format & DT_SINGLELINE) return {text};
    // A line feed ends a line; one at the very end starts none.
    for (size_t start = 0; start < text.size();) {
        size_t lf = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, lf - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (format & DT_WORDBREAK)
            BreakBetweenWords(l, line, width, lines);
        else
            lines.push_back(line);
        start = lf + 1;
    }
    return lines;
}

RECT Intersect(RECT a, RECT b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

void DrawLine(const DeviceContext &dc, const Layout &l, RECT clip, int16_t x, int16_t y,
              std::string_view line) {
    if (y >= clip.bottom || y + l.metrics.height <= clip.top || clip.left >= clip.right) return;
    WalkLine(l, line, [&](size_t start, int16_t length, int16_t at) {
        if (length > 0)
            Host().drawText(dc.window, clip, static_cast<int16_t>(x + at), y, l.font,
                            line.data() + start, length, dc.text, dc.background);
    });
}

} // namespace

// The height laid out is the number of lines times the font's line height; an empty text has
// no line and no height.
int16_t WINAPI DrawText(HDC dc, LPCSTR text, int16_t length, LPRECT rect, UINT format) {
    DeviceContext *c = FindDeviceContext(dc);
    if (!c || !text || !rect) return 0;
    std::string_view raw(text, length < 0 ? strlen(text) : static_cast<size_t>(length));
    std::string shown = format & DT_NOPREFIX ? std::string(raw) : WithoutPrefixes(raw);
    Layout l{SelectedFont(*c), Host().fontMetrics(SelectedFont(*c)), (format & DT_EXPANDTABS) != 0};
    auto width = static_cast<int16_t>(rect->right - rect->left);
    std::vector<std::string_view> lines = LayOutLines(l, shown, format, width);
    RECT clip = format & DT_NOCLIP ? DrawableArea(*c) : Intersect(DrawableArea(*c), *rect);
    int16_t widest = 0, y = rect->top;
    for (std::string_view line : lines) {
        int16_t w = LineWidth(l, line);
        widest = std::max(widest, w);
        int16_t x = format & DT_RIGHT    ? static_cast<int16_t>(rect->right - w)
                    : format & DT_CENTER ? static_cast<int16_t>(rect->left + (width - w) / 2)
                                         : rect->left;
        if (!(format & DT_CALCRECT) && c->window) DrawLine(*c, l, clip, x, y, line);
        y = static_cast<int16_t>(y + l.metrics.height);
    }
    auto height = static_cast<int16_t>(y - rect->top);
    if (!(format & DT_CALCRECT) && c->painting && !lines.empty())
        c->texts.push_back({{rect->left, rect->top, rect->right, y}, shown});
    if (format & DT_CALCRECT) {
        rect->right = static_cast<int16_t>(rect->left + widest);
        rect->bottom = y;
    }
    return height;
}
