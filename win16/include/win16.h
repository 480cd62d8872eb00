// The Windows services the program calls, with the names, sizes and values of 16-bit Windows.
// An int of the program is 16 bits here, as it was there, so every value the program stores
// keeps the range it had; handles are 16-bit numbers so that one fits the high word of an
// LPARAM. Only what the program uses is declared; each function does what the program relies on.
#pragma once

#include <cstdint>

#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint16_t UINT;
typedef uint16_t WPARAM;
typedef int32_t LPARAM;
typedef int32_t LRESULT;
typedef int32_t LONG;
typedef uint32_t DWORD;
typedef int16_t BOOL;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef void *LPVOID;
typedef DWORD COLORREF;

typedef uint16_t HANDLE;
typedef HANDLE HWND;
typedef HANDLE HINSTANCE;
typedef HANDLE HMENU;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HBRUSH;
typedef HANDLE HDC;
typedef HANDLE HFONT;
typedef HANDLE HGDIOBJ;

#define TRUE 1
#define FALSE 0

#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKELONG(low, high) ((LONG)(((DWORD)(WORD)(high) << 16) | (WORD)(low)))
#define MAKELPARAM(low, high) ((LPARAM)MAKELONG(low, high))

// A resource named by number travels in a name pointer whose high part is zero.
#define MAKEINTRESOURCE(n) ((LPCSTR)(uintptr_t)(WORD)(n))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)

typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK *TIMERPROC)(HWND, UINT, UINT, DWORD);

struct POINT {
    int16_t x;
    int16_t y;
};

struct RECT {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};
typedef RECT *LPRECT;
typedef const RECT *LPCRECT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG *LPMSG;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int16_t cbClsExtra;
    int16_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

#define LF_FACESIZE 32

struct LOGFONT {
    int16_t lfHeight;
    int16_t lfWidth;
    int16_t lfEscapement;
    int16_t lfOrientation;
    int16_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};
typedef PAINTSTRUCT *LPPAINTSTRUCT;

#define RGB(r, g, b) ((COLORREF)((BYTE)(r) | ((WORD)(BYTE)(g) << 8) | ((DWORD)(BYTE)(b) << 16)))

// Messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_ENDSESSION 0x0016
#define WM_KEYDOWN 0x0100
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_MENUSELECT 0x011F
#define WM_USER 0x0400

#define SIZE_RESTORED 0

#define SC_MINIMIZE 0xF020
#define SC_CLOSE 0xF060

// ShowWindow
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8

// Window styles
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_EX_TOPMOST 0x00000008L

// Menu item flags, as a menu template holds them and WM_MENUSELECT reports them.
#define MF_GRAYED 0x0001
#define MF_POPUP 0x0010
#define MF_HILITE 0x0080
#define MF_HELP 0x4000

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002

// System colours and metrics
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define SM_CXICON 11
#define SM_CYICON 12
#define LOGPIXELSY 90

// DrawText
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

// Fonts
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700

// Message boxes and beeps
#define MB_OK 0x0000
#define MB_ICONHAND 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040

// Dialogs
#define IDOK 1
#define IDCANCEL 2
#define DWL_USER 8
#define GWW_HINSTANCE (-6)
#define GWW_ID (-12)

#define IDC_ARROW MAKEINTRESOURCE(32512)

// Profile files. A name without a path is the program's own file in the user's configuration
// folder; text is Windows ANSI in memory and UTF-8 on disk.
UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR file);
int16_t WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                       LPSTR buffer, int16_t size, LPCSTR file);
BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// Windows and messages
typedef WORD ATOM;

ATOM WINAPI RegisterClass(const WNDCLASS *wc);
HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                           int16_t x, int16_t y, int16_t width, int16_t height, HWND parent,
                           HMENU menu, HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
HWND WINAPI FindWindow(LPCSTR className, LPCSTR windowName);
BOOL WINAPI ShowWindow(HWND window, int16_t command);
BOOL WINAPI MoveWindow(HWND window, int16_t x, int16_t y, int16_t width, int16_t height,
                       BOOL repaint);
void WINAPI GetWindowRect(HWND window, LPRECT rect);
void WINAPI GetClientRect(HWND window, LPRECT rect);
void WINAPI InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
LRESULT WINAPI DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT WINAPI SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI GetMessage(LPMSG msg, HWND window, UINT first, UINT last);
BOOL WINAPI TranslateMessage(const MSG *msg);
LONG WINAPI DispatchMessage(const MSG *msg);
void WINAPI PostQuitMessage(int16_t exitCode);

// The window with the keyboard, the program's own or another program's; 0 when none has it.
// While the desktop's screen saver runs, the active window belongs to a program whose file name
// ends in ".SCR", as a screen saver's did on Windows.
HWND WINAPI GetActiveWindow(void);
// The path of an instance's program file (GetWindowWord(GWW_HINSTANCE) of a window gives the
// instance), with backslashes; at most size - 1 characters. 0 when it cannot be had.
int16_t WINAPI GetModuleFileName(HINSTANCE instance, LPSTR buffer, int16_t size);

// Timers and time
UINT WINAPI SetTimer(HWND window, UINT id, UINT period, TIMERPROC proc);
BOOL WINAPI KillTimer(HWND window, UINT id);
DWORD WINAPI GetTickCount(void);

// Resources of an instance's image
int16_t WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t size);
HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL WINAPI DestroyIcon(HICON icon);
HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name);

// The program's entry point, which the layer's main calls with the program's own instance and
// the command line (its arguments joined by blanks); its result is the exit status.
int16_t PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int16_t show);

// Sound
void WINAPI MessageBeep(UINT type);

// Painting. Output through a window's context is clipped to its client area.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
void WINAPI EndPaint(HWND window, const PAINTSTRUCT *paint);
HDC WINAPI GetDC(HWND window); // 0: the screen's, for measuring
int16_t WINAPI ReleaseDC(HWND window, HDC dc);
COLORREF WINAPI GetSysColor(int16_t index);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
HFONT WINAPI CreateFontIndirect(const LOGFONT *font);
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
int16_t WINAPI DrawText(HDC dc, LPCSTR text, int16_t length, LPRECT rect, UINT format);
BOOL WINAPI DrawIcon(HDC dc, int16_t x, int16_t y, HICON icon);
int16_t WINAPI GetDeviceCaps(HDC dc, int16_t index);
int16_t WINAPI GetSystemMetrics(int16_t index);
int16_t WINAPI MulDiv(int16_t a, int16_t b, int16_t c);

// The keyboard. A window that the person clicked gets the keys as WM_KEYDOWN, wParam the
// virtual key (a letter or digit is its upper-case character), lParam's low word the repeat
// count; GetKeyState says whether a key was down at the key message being handled (the high
// bit: negative). Keys with Alt belong to the menu and the desktop.
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_SPACE 0x20
int16_t WINAPI GetKeyState(int16_t virtualKey);

#include "win16_clipboard.h"
#include "win16_dialogs.h"
#include "win16_memory.h"
