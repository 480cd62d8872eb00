// The window that has the keyboard on the desktop, as the window manager announces it
// (_NET_ACTIVE_WINDOW on the root window), and the program behind it: the process the window
// names in _NET_WM_PID when it runs on this machine, else the one the X server knows as the
// window's owner (the X-Resource extension: programs of the X toolkit set no _NET_WM_PID), and
// that process's executable. A running screen saver or screen locker comes first, whatever
// window had the focus before it. The X-Resource library is loaded when it is first needed, not
// at start.
#include "ansi_text.h"
#include "qt_host_state.h"
#include "qt_library.h"
#include "qt_screen_saver.h"

#include <QWidget>

// Named before the X headers, whose None is a macro.
constexpr HostActiveKind NoActiveWindow = HostActiveKind::None;

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <xcb/res.h>

namespace {

// A window's property of 32-bit items, its first item; nothing when it is not there.
std::optional<unsigned long> FirstItem(Display *display, Window window, const char *name,
                                       Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::optional<unsigned long> item;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, type,
                           &actualType, &format, &count, &after, &data) == Success &&
        actualType == type && format == 32 && count == 1)
        item = *reinterpret_cast<unsigned long *>(data);
    if (data) XFree(data);
    return item;
}

// A process id means something here only for a window of a program on this machine.
bool RunsHere(Display *display, Window window) {
    XTextProperty machine{};
    if (!XGetWMClientMachine(display, window, &machine)) return true;
    std::string theirs(reinterpret_cast<const char *>(machine.value), machine.nitems);
    XFree(machine.value);
    char ours[HOST_NAME_MAX + 1] = {};
    gethostname(ours, sizeof ours - 1);
    return theirs == ours;
}

struct ResourceExtension {
    xcb_extension_t *id = nullptr;
    decltype(&xcb_res_query_client_ids) queryClientIds = nullptr;
    decltype(&xcb_res_query_client_ids_reply) queryClientIdsReply = nullptr;
    decltype(&xcb_res_query_client_ids_ids_iterator) firstId = nullptr;
    decltype(&xcb_res_client_id_value_next) nextId = nullptr;
    decltype(&xcb_res_client_id_value_value) value = nullptr;
    decltype(&xcb_res_client_id_value_value_length) valueLength = nullptr;
};

bool ResolveResource(void *library, ResourceExtension &c) {
    return Resolve(library, "xcb_res_id", c.id, "xcb_res_query_client_ids", c.queryClientIds,
                   "xcb_res_query_client_ids_reply", c.queryClientIdsReply,
                   "xcb_res_query_client_ids_ids_iterator", c.firstId,
                   "xcb_res_client_id_value_next", c.nextId, "xcb_res_client_id_value_value",
                   c.value, "xcb_res_client_id_value_value_length", c.valueLength);
}

// The X server knows the process only of a program connected from this machine.
std::optional<unsigned long> OwnerProcess(Window window) {
    std::optional<unsigned long> pid;
    // Without the library no owner is known, as with a server without the extension.
    const ResourceExtension *x = LibraryCalls("libxcb-res.so.0", ResolveResource);
    xcb_connection_t *connection = x ? QtXcbConnectionWith(x->id) : nullptr;
    if (!connection) return pid;
    xcb_res_client_id_spec_t request{static_cast<uint32_t>(window),
                                     XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    xcb_generic_error_t *error = nullptr;
    xcb_res_query_client_ids_reply_t *reply =
        x->queryClientIdsReply(connection, x->queryClientIds(connection, 1, &request), &error);
    // A value of the process-id kind is one number: the process.
    if (reply)
        for (xcb_res_client_id_value_iterator_t id = x->firstId(reply); id.rem > 0;
             x->nextId(&id)) {
            const auto &[asked, length] = *id.data;
            if (!(asked.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
                x->valueLength(id.data) != 1)
                continue;
            if (uint32_t process = x->value(id.data)[0]; process > 0) pid = process;
        }
    free(reply);
    free(error);
    return pid;
}

std::optional<unsigned long> ProcessOf(Display *display, Window window) {
    std::optional<unsigned long> pid = FirstItem(display, window, "_NET_WM_PID", XA_CARDINAL);
    if (pid && RunsHere(display, window)) return pid;
    return OwnerProcess(window);
}

std::string ProgramOf(Display *display, Window window) {
    std::optional<unsigned long> pid = ProcessOf(display, window);
    if (!pid) return "";
    char path[PATH_MAX];
    std::string link = "/proc/" + std::to_string(*pid) + "/exe";
    ssize_t n = readlink(link.c_str(), path, sizeof path);
    return n > 0 ? Utf8ToAnsi({path, static_cast<size_t>(n)}) : "";
}

} // namespace

HostActiveWindow QtActiveWindow() {
    if (ScreenSaverRuns()) return {HostActiveKind::ScreenSaver, 0, ""};
    Display *display = QtX11Display();
    if (!display) return {NoActiveWindow, 0, ""};
    std::optional<unsigned long> active =
        FirstItem(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (!active || *active == None) return {NoActiveWindow, 0, ""};
    if (HWND ours = WindowWithNative(*active)) return {HostActiveKind::Ours, ours, ""};
    return {HostActiveKind::OtherProgram, 0, ProgramOf(display, *active)};
}
