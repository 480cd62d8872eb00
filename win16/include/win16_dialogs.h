// Dialogs and what goes with them: the dialog manager and its controls, the keyboard focus,
// message boxes, the font chooser of the common dialog library, the local heap, and the far
// pointers by which an address travels in a 32-bit value. Included at the end of win16.h.
#pragma once

#include "win16.h"

// Far pointers. 16-bit Windows passed an address in an LPARAM or a window long as a far
// pointer: a selector in the high word and an offset in the low word. An address has 64 bits
// here, so the layer makes far pointers the same way: each 64 KB region that a passed address
// falls in gets a selector. A far pointer stays good as long as what it points to.
LPARAM WINAPI Win16FarPointer(const void *address); // 0 for no address
void *WINAPI Win16FarPointerAddress(LPARAM farPointer);

// The local heap: fixed blocks, at most 64 KB in all, as in a 16-bit data segment, so that an
// allocation can fail. Under Windows a fixed block's handle was its near address; here
// LocalLock turns the handle into the block's address.
typedef HANDLE HLOCAL;

#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

HLOCAL WINAPI LocalAlloc(UINT flags, UINT bytes); // 0 when the heap has no room
void *WINAPI LocalLock(HLOCAL memory);            // nullptr for 0 or a freed block
HLOCAL WINAPI LocalFree(HLOCAL memory);           // 0 once freed, else the handle

// Keys that the dialog manager acts on.
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B

// Scroll codes of WM_VSCROLL: wParam; the high word of lParam is the scroll bar's window.
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_ENDSCROLL 8

// Control styles of the dialog templates.
#define DS_MODALFRAME 0x80L
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_NOPREFIX 0x80L
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define ES_AUTOHSCROLL 0x80L
#define CBS_DROPDOWNLIST 0x03L
#define SBS_VERT 0x01L

// Control messages, numbered from WM_USER within each class as in Windows 3.1.
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define EM_SETSEL (WM_USER + 1)    // lParam: MAKELPARAM(first, end); end -1 is the end of the text
#define CB_ADDSTRING (WM_USER + 3) // lParam: far pointer to the text
#define CB_GETCURSEL (WM_USER + 7)
#define CB_SETCURSEL (WM_USER + 14) // wParam: the position; -1 selects nothing
#define CB_ERR (-1)

// Notifications, in the high word of WM_COMMAND's lParam (the low word is the control).
#define BN_CLICKED 0
#define CBN_SELCHANGE 1
#define EN_CHANGE 0x0300

// The dialog manager.
typedef BOOL(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// Runs the template's dialog modally, the owner's messages dispatched all along, and returns
// what was given to EndDialog; -1 when the dialog cannot be made.
int16_t WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner,
                              DLGPROC dialogProc, LPARAM initParam);
BOOL WINAPI EndDialog(HWND dialog, int16_t result);
HWND WINAPI GetDlgItem(HWND dialog, int16_t id);
int16_t WINAPI GetDlgItemText(HWND dialog, int16_t id, LPSTR buffer, int16_t size);
void WINAPI SetDlgItemText(HWND dialog, int16_t id, LPCSTR text);
// Blanks, then decimal digits (a minus sign first when signed), then blanks, and nothing else;
// a value out of the 16-bit range, or no digits at all, is not translated and gives 0.
UINT WINAPI GetDlgItemInt(HWND dialog, int16_t id, BOOL *translated, BOOL isSigned);
void WINAPI SetDlgItemInt(HWND dialog, int16_t id, UINT value, BOOL isSigned);
void WINAPI CheckDlgButton(HWND dialog, int16_t id, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int16_t id);
LRESULT WINAPI SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wParam,
                                  LPARAM lParam);

// The keyboard focus belongs to the controls of dialogs: the program's other windows are
// shown without taking it. SetFocus gives the previous focus.
HWND WINAPI SetFocus(HWND window);

LONG WINAPI GetWindowLong(HWND window, int16_t index); // DWL_USER of a dialog
LONG WINAPI SetWindowLong(HWND window, int16_t index, LONG value);
WORD WINAPI GetWindowWord(HWND window, int16_t index); // GWW_ID, GWW_HINSTANCE

// A message box over its owner, until the user answers; no caption gives "Error".
int16_t WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The font chooser of the common dialog library.
#define CF_SCREENFONTS 0x00000001L
#define CF_ENABLEHOOK 0x00000008L
#define CF_ENABLETEMPLATE 0x00000010L
#define CF_ENABLETEMPLATEHANDLE 0x00000020L
#define CF_INITTOLOGFONTSTRUCT 0x00000040L
#define CF_EFFECTS 0x00000100L
#define CF_ANSIONLY 0x00000400L
#define CF_FORCEFONTEXIST 0x00010000L

#define SCREEN_FONTTYPE 0x2000

typedef UINT(CALLBACK *LPCFHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT *lpLogFont;
    int16_t iPointSize; // tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    LPCFHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    UINT nFontType;
    int16_t nSizeMin;
    int16_t nSizeMax;
};
typedef CHOOSEFONT *LPCHOOSEFONT;

// Non-zero when the user confirms a font: the LOGFONT and iPointSize are then filled in. Hooks and
// templates of the caller's own are not supported and give 0.
BOOL WINAPI ChooseFont(LPCHOOSEFONT chooseFont);
