// The menu bar's lines: a bar narrower than its items side by side wraps them onto more lines,
// as Windows does; the window's frame takes a line's height for each (window.cpp).
#include "host.h"

std::vector<int16_t> MenuBarLines(std::span<const int16_t> itemWidths, int16_t width) {
    std::vector<int16_t> lines;
    int16_t line = 0;
    int used = 0;
    for (int16_t item : itemWidths) {
        if (used > 0 && used + item > width) {
            ++line;
            used = 0;
        }
        used += item;
        lines.push_back(line);
    }
    return lines;
}
