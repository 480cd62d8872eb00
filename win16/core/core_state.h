// The core's records of classes, windows, timers and the queue, shared by its parts.
#pragma once

#include "host.h"
#include "icon_image.h"
#include "memory_heap.h"
#include "ne_image.h"
#include "peer_channel.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

struct WindowClass {
    std::string name;
    WNDCLASS wc;
    std::string menuName; // lpszMenuName kept beyond the caller's string
};

struct Window {
    HWND handle;
    const WindowClass *windowClass;
    WNDPROC proc;
    DWORD style;
    DWORD exStyle;
    std::string caption;
    RECT outer;  // screen coordinates
    RECT insets; // frame thickness on each side, with the menu bar's first line
    bool visible = false;
    bool minimized = false;
    bool destroying = false;
    bool invalid = false; // some of the client area needs painting
    bool erase = false;
    RECT invalidRect{};
    std::vector<MenuTemplateItem> menu{}; // the class menu, from the class's instance
    std::vector<int16_t> menuItemWidths{}; // of the bar's items, as the host measured them
    int16_t menuLineHeight = 0;            // 0: no menu bar
    int16_t menuLines = 1;                 // at the window's width
    int16_t minimumWidth = 0;              // of the outer rectangle
};

struct Timer {
    HWND window;
    UINT id;
    UINT period;
    DWORD due;
};

// What the clipboard holds: text only, in a block of the global heap that it owns.
struct ClipboardState {
    bool open = false;
    bool changed = false; // emptied since it was opened: the desktop is told when it closes
    HANDLE text = 0;      // CF_TEXT
};

// An instance's image: bytes in memory that outlive it (an image built into the program), or a
// module file, kept open as long as the instance is there, from which each resource is read
// when it is used.
struct InstanceImage {
    std::span<const uint8_t> bytes;
    int file = -1;
    std::vector<NeResource> resources;
};

struct CoreState {
    const Win16Host *host = nullptr;
    std::deque<WindowClass> classes; // a deque, so that windows may point into it
    std::map<HWND, Window> windows;
    HWND lastHandle = 0;
    std::deque<MSG> posted;
    bool quitPosted = false;
    WPARAM quitCode = 0;
    std::vector<Timer> timers;
    std::map<HINSTANCE, InstanceImage> instances;
    HINSTANCE lastInstance = 0;
    std::map<HICON, IconPixels> icons;
    HICON lastIcon = 0;
    std::map<HWND, std::string> peerWindows; // windows of other processes, by class
    std::map<std::string, std::vector<PeerMessage>> peerWaiting; // for a class without a window
    // The data segment's heap, under 64 KB, each block in whole words after a word of its own;
    // the global heap, as large as a block could be in enhanced mode, blocks in 32-byte steps.
    MemoryHeap localHeap{0x10000, 2, 2};
    MemoryHeap globalHeap{0xFF0000, 32, 0};
    ClipboardState clipboard;
};

CoreState &Core();
const Win16Host &Host();
Window *FindWindowRecord(HWND window);
// How far the frame reaches in, with as many lines of menu bar as the window's width needs.
RECT WindowInsets(const Window &w);
void ForgetWindowTimers(HWND window);
void ForgetWindowMessages(HWND window);
const WindowClass *FindWindowClass(LPCSTR name);
// Takes the first due timer's WM_TIMER that passes the filter, and starts its next period.
bool TakeDueTimer(HWND filter, MSG *msg);
// The timer due first, when and how often.
HostTimer NextTimer();

// The next 16-bit handle after last that taken(handle) says is free, or 0 when none is.
template <typename Taken> HANDLE NextFreeHandle(HANDLE &last, Taken taken) {
    for (uint32_t tries = 0; tries < 0xFFFF; ++tries) {
        last = static_cast<HANDLE>(last % 0xFFFF + 1);
        if (!taken(last)) return last;
    }
    return 0;
}

// The next handle that is not yet a key of map.
template <typename Map> HANDLE FreeHandleIn(const Map &map, HANDLE &last) {
    return NextFreeHandle(last, [&map](HANDLE h) { return map.count(h) > 0; });
}

HWND NewWindowHandle(); // local windows and other processes' share one numbering

// The other processes' side of windows: a class is claimed while this process has a window
// of it, messages from elsewhere join the queue, and posts to a peer's window travel.
void ClaimClassForWindow(const Window &w);
void ReleaseClassOfWindow(const Window &w);
void TakePeerMessages();
bool PostToPeer(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The default handling of WM_ERASEBKGND: the class brush over the client area.
LRESULT EraseWindowBackground(HWND window);
void ForgetGdiState();
// The instances' module files, closed before the records are cleared.
void CloseInstanceFiles();
bool NameEquals(const std::string &a, LPCSTR b); // ignoring the case of A to Z
