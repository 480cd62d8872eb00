// The keyboard in a dialog: the focus, Tab through the template's order, Enter, Escape and
// the mnemonics marked with "&".
#include "dialog_state.h"
#include "letter_case.h"
#include "window_queries.h"

#include <algorithm>

using win16::Dialog;
using win16::DialogControl;

namespace {

bool TakesTab(const DialogControl &c) {
    return (c.style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

bool IsPushButton(const DialogControl &c) {
    return c.kind == HostControlKind::PushButton || c.kind == HostControlKind::DefaultPushButton;
}

bool IsText(const DialogControl &c) {
    return c.kind == HostControlKind::LeftText || c.kind == HostControlKind::CentredText ||
           c.kind == HostControlKind::RightText;
}

void Command(const Dialog &d, UINT id, HWND control) {
    SendMessage(d.handle, WM_COMMAND, id, MAKELPARAM(control, BN_CLICKED));
}

// Enter: the push button that has the focus, else the default one, else IDOK.
void PressDefault(const Dialog &d) {
    const DialogControl *focus = FindControl(d.focus);
    if (focus && IsPushButton(*focus)) return Command(d, focus->id, focus->handle);
    for (HWND h : d.controls)
        if (const DialogControl *c = FindControl(h); c->kind == HostControlKind::DefaultPushButton)
            return Command(d, c->id, h);
    Command(d, IDOK, 0);
}

// The character after the first single "&"; "&&" stands for "&" itself. 0: none.
char Mnemonic(const DialogControl &c) {
    bool marked = IsText(c) ? !(c.style & SS_NOPREFIX)
                            : IsPushButton(c) || c.kind == HostControlKind::CheckBox;
    if (!marked) return 0;
    const std::string &t = c.text;
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '&') {
            if (t[i + 1] != '&') return UpperLetter(t[i + 1]);
            ++i;
        }
    return 0;
}

// The first control after (or before) from in the template's order, going round, that
// passes the test; from 0 starts at the first (or the last). nullptr when none does.
template <typename Test>
DialogControl *FindFrom(const Dialog &d, HWND from, bool backward, Test passes) {
    size_t n = d.controls.size();
    auto at = std::find(d.controls.begin(), d.controls.end(), from);
    size_t start = at != d.controls.end() ? static_cast<size_t>(at - d.controls.begin())
                   : backward             ? 0
                                          : n - 1;
    for (size_t step = 1; step <= n; ++step) {
        DialogControl *c = FindControl(d.controls[(start + (backward ? n - step : step)) % n]);
        if (passes(*c)) return c;
    }
    return nullptr;
}

} // namespace

HWND NextTabStop(const Dialog &d, HWND from, bool backward) {
    DialogControl *c = FindFrom(d, from, backward, TakesTab);
    return c ? c->handle : 0;
}

HWND WINAPI SetFocus(HWND window) {
    DialogControl *c = FindControl(window);
    Dialog *d = c ? FindDialog(c->dialog) : nullptr;
    if (!d) return 0;
    HWND previous = d->focus;
    if (previous == window) return previous;
    d->focus = window;
    if (previous) SendMessage(previous, WM_KILLFOCUS, window, 0);
    SendMessage(window, WM_SETFOCUS, previous, 0);
    Host().focusControl(window);
    return previous;
}

HWND WINAPI GetFocus(void) {
    const Dialog *d = RunningDialog();
    return d ? d->focus : 0;
}

void FocusByKeyboard(HWND control) {
    SetFocus(control);
    DialogControl *c = FindControl(control);
    if (!c || c->kind != HostControlKind::Edit) return;
    c->selectionStart = 0;
    c->selectionEnd = static_cast<int16_t>(c->text.size());
    ShowControlState(*c);
}

void Win16HostDialogKey(HWND dialog, UINT virtualKey, bool shift) {
    const Dialog *d = FindDialog(dialog);
    if (!d || d->ended) return;
    if (virtualKey == VK_RETURN) PressDefault(*d);
    if (virtualKey == VK_ESCAPE) Command(*d, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
    if (virtualKey == VK_TAB)
        if (HWND next = NextTabStop(*d, d->focus, shift)) FocusByKeyboard(next);
}

// The search starts after the focus, so that a letter used twice reaches each in turn. A text's
// mnemonic leads to the control after it that takes the focus. A button's presses it only when
// no other control has the letter: where a label and a button share one, the key only moves
// the focus, so that no button is pressed unseen on the way to the label's control.
void Win16HostDialogMnemonic(HWND dialog, char letter) {
    const Dialog *d = FindDialog(dialog);
    if (!d || d->ended) return;
    auto marked = [key = UpperLetter(letter)](const DialogControl &c) {
        return key && Mnemonic(c) == key;
    };
    DialogControl *c = FindFrom(*d, d->focus, false, marked);
    if (!c) return;
    if (IsText(*c)) {
        if (HWND next = NextTabStop(*d, c->handle, false)) FocusByKeyboard(next);
    } else if (FindFrom(*d, c->handle, false, marked) == c) {
        PressButton(*c);
    } else {
        FocusByKeyboard(c->handle);
    }
}
