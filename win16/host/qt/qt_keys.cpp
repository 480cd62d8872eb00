// The keys of a top-level window that the person gave the keyboard, for the program as Windows
// gives them: a virtual key, with whether Ctrl and Shift were down.
#include "qt_host_functions.h"
#include "qt_host_state.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

// Qt numbers letters and digits as their upper-case characters, as Windows does.
UINT VirtualKeyOf(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<UINT>(key);
    switch (key) {
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    default:
        return 0;
    }
}

} // namespace

// Keys with Alt or the desktop's own key go on to the menu bar and to Alt+F4's handling.
bool ClientKeyEvent(HWND window, QObject *widget, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return false;
    const QtWindow *w = FindQtWindow(window);
    if (!w || w->dialog || widget != w->client) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    Qt::KeyboardModifiers held = key->modifiers();
    UINT virtualKey = VirtualKeyOf(key->key());
    if (!virtualKey || (held & (Qt::AltModifier | Qt::MetaModifier))) return false;
    bool control = held & Qt::ControlModifier, shift = held & Qt::ShiftModifier;
    DeferToCore([=] { Win16HostKeyDown(window, virtualKey, control, shift); });
    event->accept();
    return true;
}
