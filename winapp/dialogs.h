// The two dialogs of the main window's menu: the configuration dialog (command 10), which
// edits the live settings and saves them on OK, and the about box (command 20). The show/hide
// cycle is paused while either is open.
#pragma once

#include "settings.h"
#include "win16.h"

// The configuration dialog's own record, from WM_INITDIALOG to WM_DESTROY: the fonts are
// edited here, and reach the settings only on OK.
struct ConfigDialogState {
    DisplaySettings *target; // the live settings
    FontSetting textFont;
    FontSetting authorFont;
    uint8_t fontsChanged; // bit 0: a font chooser was confirmed
};

inline constexpr uint8_t FontsChosen = 1;

void ShowConfigDialog(HWND window);
void ShowAboutDialog(HWND window);

BOOL CALLBACK DLGCONFIGMH(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK DLGACERCAMH(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
