// The desktop's own menu of a window, its window menu (Alt+Space, or the right button on the
// caption), is the window's system menu as Windows had it: while it is open the program is in
// a menu session, WM_INITMENU as it opens and WM_MENUSELECT as it closes. The window manager
// tells the window nothing of its menu, but takes the keyboard for it: a window that has the
// keyboard hears of that by a focus-out in grab mode, and by a focus-in in ungrab mode as it
// comes back, which are taken as the menu's opening and closing. (The pointer's crossings in
// grab mode do not come in pairs: a menu that ends under the pointer sends no return.) A grab
// by one of the program's own menus is that menu's session already.
#include "qt_host_state.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>

#include <set>
#include <xcb/xcb.h>

namespace {

class DesktopGrabs : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t") return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_FOCUS_OUT && kind != XCB_FOCUS_IN) return false;
        auto *focus = reinterpret_cast<xcb_focus_in_event_t *>(event);
        // The grab's own window hears the other two modes.
        if (kind == XCB_FOCUS_OUT ? focus->mode == XCB_NOTIFY_MODE_GRAB
                                  : focus->mode == XCB_NOTIFY_MODE_UNGRAB)
            Change(focus->event, kind == XCB_FOCUS_OUT);
        return false;
    }

  private:
    std::set<HWND> grabbed;

    void Change(xcb_window_t native, bool grab) {
        HWND window = WindowWithNative(native);
        const QtWindow *w = FindQtWindow(window);
        if (!w || w->dialog || (grab && QApplication::activePopupWidget())) return;
        if (grab && grabbed.insert(window).second)
            DeferToCore([window] { Win16HostMenuEntered(window); });
        if (!grab && grabbed.erase(window))
            DeferToCore([window] { Win16HostMenuLeft(window, 0); });
    }
};

} // namespace

void WatchDesktopMenus() {
    static DesktopGrabs grabs;
    QCoreApplication::instance()->installNativeEventFilter(&grabs);
}
