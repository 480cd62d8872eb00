// The clipboard: opened, emptied, given text, closed, as Windows keeps it; at the close the
// desktop gets what it now holds.
#include "core_state.h"

#include <cstring>

namespace {

// The block's text, up to its zero, or all of it when the program wrote none.
std::string_view TextOf(HANDLE handle) {
    HeapBlock *block = FindHeapBlock(Core().globalHeap, handle);
    if (!block) return {};
    const char *text = static_cast<const char *>(block->memory.get());
    return {text, strnlen(text, block->size)};
}

void Release(HANDLE &data) {
    GlobalFree(data);
    data = 0;
}

} // namespace

BOOL WINAPI OpenClipboard(HWND) {
    ClipboardState &c = Core().clipboard;
    if (c.open) return FALSE;
    c.open = true;
    c.changed = false;
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
    ClipboardState &c = Core().clipboard;
    if (!c.open) return FALSE;
    Release(c.text);
    c.changed = true;
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
    ClipboardState &c = Core().clipboard;
    if (!c.open || format != CF_TEXT || !FindHeapBlock(Core().globalHeap, data)) return 0;
    if (data != c.text) Release(c.text);
    c.text = data;
    c.changed = true;
    return data;
}

BOOL WINAPI CloseClipboard(void) {
    ClipboardState &c = Core().clipboard;
    if (!c.open) return FALSE;
    c.open = false;
    if (c.changed && Host().setClipboardText) Host().setClipboardText(TextOf(c.text));
    return TRUE;
}
