// Menu commands 10 and 20. The cycle waits while a dialog is open and its phase starts afresh
// after, whatever the dialog gave: one that could not be made counts as cancelled.
#include "dialogs.h"

#include "main_window.h"
#include "program_values.h"
#include "quote_layout.h"

// Every OK saves, refits and repaints, changed or not, before the cycle resumes.
void ShowConfigDialog(HWND window) {
    SendMessage(window, WM_QUOTE_PAUSE, 0, 0);
    if (DialogBoxParam(programInstance, "DlgConfig", window, DLGCONFIGMH,
                       Win16FarPointer(&displaySettings)) == 1) {
        WriteDisplaySettings(displaySettings);
        FitWindowToQuote(window, 1, quoteState.text, displaySettings.showIcons);
        InvalidateRect(window, nullptr, TRUE);
    }
    SendMessage(window, WM_QUOTE_RESUME, 0, 0);
}

void ShowAboutDialog(HWND window) {
    SendMessage(window, WM_QUOTE_PAUSE, 0, 0);
    DialogBoxParam(programInstance, "DlgAcerca", window, DLGACERCAMH, 0);
    SendMessage(window, WM_QUOTE_RESUME, 0, 0);
}
