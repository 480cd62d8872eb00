// Copying the quote: its text measured, then written into a block that the clipboard takes.
#include "quote_copy.h"

#include "quotes.h"

#include <cstring>

namespace {

constexpr char LineEnd[] = "\r\n";
constexpr char AuthorLead[] = "-- ";

struct ClipboardWriter {
    char *out; // nullptr: only measuring
    UINT length;
};

void Put(ClipboardWriter &w, const char *text, size_t n) {
    if (w.out) memcpy(w.out + w.length, text, n);
    w.length = static_cast<UINT>(w.length + n);
}

void PutLines(ClipboardWriter &w, const char *text, int16_t n) {
    for (const char *c = text; c < text + n; ++c)
        *c == '\n' ? Put(w, LineEnd, 2) : Put(w, c, 1);
}

} // namespace

// Each segment on lines of its own; the first author line after quote text has a blank line
// before it, the author lines after it follow one a line.
UINT QuoteClipboardText(const char *quote, char *out) {
    ClipboardWriter w{out, 0};
    bool first = true, afterAuthor = false;
    for (const char *cursor = quote; cursor && *cursor;) {
        const char *next;
        bool isAuthor;
        int16_t length = NextQuoteSegment(&cursor, &next, &isAuthor);
        if (!first) Put(w, LineEnd, 2);
        if (!first && isAuthor && !afterAuthor) Put(w, LineEnd, 2);
        if (isAuthor) Put(w, AuthorLead, strlen(AuthorLead));
        PutLines(w, cursor, length);
        first = false;
        afterAuthor = isAuthor;
        cursor = next;
    }
    return w.length;
}

// As a Windows program hands text over: a shareable moveable block, which is the clipboard's
// once SetClipboardData has taken it.
void CopyQuote(HWND window, const char *quote) {
    UINT length = QuoteClipboardText(quote, nullptr);
    HGLOBAL memory = GlobalAlloc(GHND | GMEM_DDESHARE, DWORD{length} + 1);
    if (!memory) return;
    QuoteClipboardText(quote, static_cast<char *>(GlobalLock(memory)));
    GlobalUnlock(memory);
    if (OpenClipboard(window)) {
        EmptyClipboard();
        if (SetClipboardData(CF_TEXT, memory)) memory = 0;
        CloseClipboard();
    }
    if (memory) GlobalFree(memory);
}
