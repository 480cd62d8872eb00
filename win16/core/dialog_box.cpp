// Modal dialogs from templates: the dialog window and its controls, WM_INITDIALOG, the loop
// that runs until EndDialog, and the teardown; the dialog's window longs and words.
#include "active_window.h"
#include "dialog_state.h"
#include "instance.h"
#include "ne_format.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

using win16::Dialog;
using win16::DialogControl;

namespace {

struct DialogManager {
    std::map<HWND, Dialog> dialogs;
    std::map<HWND, DialogControl> controls;
    std::vector<HWND> running; // innermost last
};

DialogManager &Manager() {
    static DialogManager manager;
    return manager;
}

LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The predefined classes, registered the first time a dialog needs them.
const WindowClass *SystemClass(LPCSTR name, WNDPROC proc) {
    if (const WindowClass *c = FindWindowClass(name)) return c;
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClass(&wc);
    return FindWindowClass(name);
}

std::optional<HostControlKind> ControlKind(const DialogTemplateControl &c) {
    DWORD type = c.style & ControlTypeBits;
    if (NameEquals(c.className, "Static")) {
        constexpr HostControlKind Statics[] = {
            HostControlKind::LeftText, HostControlKind::CentredText, HostControlKind::RightText,
            HostControlKind::Icon, HostControlKind::BlackRect};
        if (type < std::size(Statics)) return Statics[type];
    } else if (NameEquals(c.className, "Button")) {
        if (type == BS_PUSHBUTTON) return HostControlKind::PushButton;
        if (type == BS_DEFPUSHBUTTON) return HostControlKind::DefaultPushButton;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) return HostControlKind::CheckBox;
    } else if (NameEquals(c.className, "Edit")) {
        return HostControlKind::Edit;
    } else if (NameEquals(c.className, "ComboBox")) {
        if ((c.style & ComboBoxTypeBits) == CBS_DROPDOWNLIST) return HostControlKind::DropDownList;
    } else if (NameEquals(c.className, "ScrollBar")) {
        if (c.style & SBS_VERT) return HostControlKind::VerticalScrollBar;
    }
    return std::nullopt;
}

// Dialog units: a quarter of the font's average character width across, an eighth of its
// line height down.
struct DialogUnits {
    int16_t across, down;
    LOGFONT font; // the template's, which the units are measured in

    int16_t X(int16_t units) const { return MulDiv(units, across, 4); }
    int16_t Y(int16_t units) const { return MulDiv(units, down, 8); }
    RECT Rect(int16_t x, int16_t y, int16_t cx, int16_t cy) const {
        return {X(x), Y(y), static_cast<int16_t>(X(x) + X(cx)), static_cast<int16_t>(Y(y) + Y(cy))};
    }
};

DialogUnits UnitsOf(const DialogTemplate &t) {
    LOGFONT font{};
    bool own = t.style & ne::DialogSetFont;
    strncpy(font.lfFaceName, own ? t.faceName.c_str() : "System", LF_FACESIZE - 1);
    if (own)
        font.lfHeight = static_cast<int16_t>(
            -MulDiv(static_cast<int16_t>(t.pointSize), Host().logPixelsY(), 72));
    HostFontMetrics m = Host().fontMetrics(font);
    return {m.averageWidth, m.height, font};
}

// The template places a dialog in its owner's client area.
POINT ClientOriginOf(HWND window) {
    const Window *w = FindWindowRecord(window);
    if (!w) return {0, 0};
    RECT insets = WindowInsets(*w);
    return {static_cast<int16_t>(w->outer.left + insets.left),
            static_cast<int16_t>(w->outer.top + insets.top)};
}

RECT Offset(RECT r, POINT by) {
    return {static_cast<int16_t>(r.left + by.x), static_cast<int16_t>(r.top + by.y),
            static_cast<int16_t>(r.right + by.x), static_cast<int16_t>(r.bottom + by.y)};
}

Window NewWindowRecord(HWND handle, const WindowClass *c, DWORD style, RECT outer, RECT insets) {
    Window w{};
    w.handle = handle;
    w.windowClass = c;
    w.proc = c->wc.lpfnWndProc;
    w.style = style;
    w.outer = outer;
    w.insets = insets;
    return w;
}

bool AddControl(Dialog &d, const DialogTemplateControl &t, const DialogUnits &units) {
    std::optional<HostControlKind> kind = ControlKind(t);
    const WindowClass *c = kind ? SystemClass(t.className.c_str(), ControlProc) : nullptr;
    HWND handle = c ? NewWindowHandle() : 0;
    if (!handle) return false;
    RECT rect = units.Rect(t.x, t.y, t.cx, t.cy);
    Window w = NewWindowRecord(handle, c, t.style, Offset(rect, ClientOriginOf(d.handle)), {});
    w.visible = t.style & WS_VISIBLE;
    Core().windows.emplace(handle, std::move(w));
    d.controls.push_back(handle);
    DialogControl &control = Manager().controls[handle] = {
        .handle = handle, .dialog = d.handle, .id = t.id, .style = t.style, .kind = *kind};
    if (*kind == HostControlKind::Icon)
        control.icon =
            LoadIcon(d.instance, t.textOrdinal ? MAKEINTRESOURCE(t.textOrdinal) : t.text.c_str());
    else
        control.text = t.text;
    HostControlSpec request{*kind, t.id, t.style, rect, control.text.c_str(), control.icon};
    return Host().createControl(handle, d.handle, request);
}

bool HostHasDialogs() {
    const Win16Host &h = Host();
    return h.createDialog && h.createControl && h.updateControl && h.focusControl;
}

void DestroyControl(HWND handle) {
    SendMessage(handle, WM_DESTROY, 0, 0);
    ForgetWindowTimers(handle);
    ForgetWindowMessages(handle);
    auto it = Manager().controls.find(handle);
    if (it != Manager().controls.end()) {
        if (it->second.icon) DestroyIcon(it->second.icon);
        Manager().controls.erase(it);
    }
    Core().windows.erase(handle);
}

// The dialog gets WM_DESTROY while its controls still exist, as under Windows; the host's
// dialog takes its native controls with it.
void DestroyDialog(HWND dialog) {
    std::vector<HWND> controls = Manager().dialogs[dialog].controls;
    std::erase(Manager().running, dialog);
    DestroyWindow(dialog);
    for (HWND c : controls)
        DestroyControl(c);
    Manager().dialogs.erase(dialog);
}

HWND CreateDialogWindow(const DialogTemplate &t, HINSTANCE instance, HWND owner, DLGPROC proc) {
    const WindowClass *c = SystemClass("#32770", DialogWindowProc);
    HWND handle = c ? NewWindowHandle() : 0;
    if (!handle) return 0;
    DialogUnits units = UnitsOf(t);
    RECT insets = Host().frameInsets(t.style, 0, false);
    RECT client = Offset(units.Rect(t.x, t.y, t.cx, t.cy), ClientOriginOf(owner));
    RECT outer{static_cast<int16_t>(client.left - insets.left),
               static_cast<int16_t>(client.top - insets.top),
               static_cast<int16_t>(client.right + insets.right),
               static_cast<int16_t>(client.bottom + insets.bottom)};
    HostWindowSpec request{t.style, 0, t.caption.c_str(), outer, nullptr, 0, &units.font};
    if (!Host().createDialog(handle, owner, request)) return 0;
    Window w = NewWindowRecord(handle, c, t.style, outer, insets);
    w.caption = t.caption;
    Core().windows.emplace(handle, std::move(w));
    // The procedure joins once the dialog is whole: it sees nothing of a failed one.
    Dialog &d = Manager().dialogs[handle] = {
        .handle = handle, .owner = owner, .instance = instance, .proc = nullptr};
    for (const DialogTemplateControl &control : t.controls)
        if (!AddControl(d, control, units)) {
            DestroyDialog(handle);
            return 0;
        }
    d.proc = proc;
    return handle;
}

// Runs the program's messages, its other windows' included, until the dialog ends. WM_QUIT
// ends it too, and is posted again for the loop outside.
void RunModalLoop(Dialog &d) {
    while (!d.ended) {
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(static_cast<int16_t>(msg.wParam));
            d.result = -1;
            return;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog *d = FindDialog(window);
    DLGPROC proc = d ? d->proc : nullptr;
    if (proc) {
        BOOL handled = proc(window, message, wParam, lParam);
        if (handled || message == WM_INITDIALOG) return handled;
    }
    // The close box of a dialog cancels it; the window goes when the dialog ends.
    if (message == WM_CLOSE)
        return SendMessage(window, WM_COMMAND, IDCANCEL,
                           MAKELPARAM(GetDlgItem(window, IDCANCEL), BN_CLICKED));
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

Dialog *FindDialog(HWND window) {
    const Window *w = FindWindowRecord(window);
    auto it = Manager().dialogs.find(window);
    return w && w->proc == DialogWindowProc && it != Manager().dialogs.end() ? &it->second
                                                                             : nullptr;
}

DialogControl *FindControl(HWND window) {
    const Window *w = FindWindowRecord(window);
    auto it = Manager().controls.find(window);
    return w && w->proc == ControlProc && it != Manager().controls.end() ? &it->second : nullptr;
}

Dialog *RunningDialog() {
    for (auto it = Manager().running.rbegin(); it != Manager().running.rend(); ++it)
        if (Dialog *d = FindDialog(*it)) return d;
    return nullptr;
}

int16_t WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner,
                              DLGPROC dialogProc, LPARAM initParam) {
    std::optional<DialogTemplate> t = LoadDialogTemplate(instance, templateName);
    if (!t || !dialogProc || !HostHasDialogs()) return -1;
    HWND dialog = CreateDialogWindow(*t, instance, owner, dialogProc);
    if (!dialog) return -1;
    Dialog &d = Manager().dialogs[dialog];
    Manager().running.push_back(dialog);
    HWND first = NextTabStop(d, 0, false);
    if (SendMessage(dialog, WM_INITDIALOG, first, initParam) && !d.ended && first)
        FocusByKeyboard(first);
    if (!d.ended) ShowWindow(dialog, SW_SHOW);
    RunModalLoop(d);
    int16_t result = d.result;
    DestroyDialog(dialog);
    return result;
}

// The loop may be waiting for input: a message wakes it to see that the dialog has ended.
BOOL WINAPI EndDialog(HWND dialog, int16_t result) {
    Dialog *d = FindDialog(dialog);
    if (!d) return FALSE;
    if (!d->ended) PostMessage(dialog, WM_NULL, 0, 0);
    d->ended = true;
    d->result = result;
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int16_t id) {
    const Dialog *d = FindDialog(dialog);
    if (!d) return 0;
    for (HWND c : d->controls)
        if (FindControl(c)->id == static_cast<WORD>(id)) return c;
    return 0;
}

LONG WINAPI GetWindowLong(HWND window, int16_t index) {
    const Dialog *d = FindDialog(window);
    return d && index == DWL_USER ? d->user : 0;
}

LONG WINAPI SetWindowLong(HWND window, int16_t index, LONG value) {
    Dialog *d = FindDialog(window);
    if (!d || index != DWL_USER) return 0;
    return std::exchange(d->user, value);
}

// A control's instance is its dialog's; any other window's, its class's; another program's
// window, the stand-in that names that program.
WORD WINAPI GetWindowWord(HWND window, int16_t index) {
    const DialogControl *c = FindControl(window);
    if (index == GWW_ID) return c ? static_cast<WORD>(c->id) : 0;
    if (index != GWW_HINSTANCE) return 0;
    if (const Dialog *d = FindDialog(c ? c->dialog : window)) return d->instance;
    const Window *w = FindWindowRecord(window);
    return w ? w->windowClass->wc.hInstance : OtherProgramInstance(window);
}
