#include <platform/Windows.h>

#include <platform/Pixels.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <platform/QtMajor.h>

#include <X11/Xlib.h>
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include "XConnection.h"

namespace platform {

namespace {

// The widgets that stand-in windows stand for, by handle. GUI thread only.
std::map<WindowHandle, QPointer<QWidget>>& StoodFor() {
    static auto* widgets = new std::map<WindowHandle, QPointer<QWidget>>();
    return *widgets;
}

// The parents of the stand-in windows, by handle, as the server reported them when each was made; they
// never change, so the mouse monitor's walk up from an input window needs no round trip. Under the
// connection's mutex.
std::unordered_map<WindowHandle, WindowHandle>& StandInParents() {
    static auto* parents = new std::unordered_map<WindowHandle, WindowHandle>();
    return *parents;
}

// `rect` of `widget` in the server's pixels, at least 1 × 1: X refuses empty windows.
QRect ServerRect(QWidget* widget, const QRect& rect) {
    const QRect screen = ToScreenPixels(widget, rect);
    return QRect(screen.topLeft(), QSize(std::max(1, screen.width()), std::max(1, screen.height())));
}

// Sends a request without waiting for the server; an error for it is dropped, not reported: a window of
// ours may already have gone with its parent. Later requests on the connection come after it.
void SendDroppingErrors(xcb_connection_t* xcb, xcb_void_cookie_t sent) {
    xcb_discard_reply(xcb, sent.sequence);
    xcb_flush(xcb);
}

}  // namespace

bool QtOnX11() {
    // Settled once the application exists: its platform does not change.
    static std::atomic<int> settled{-1};
    const int known = settled.load();
    if (known >= 0) return known == 1;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const bool on_x11 = QGuiApplication::platformName() == QLatin1String("xcb");
        settled = on_x11 ? 1 : 0;
        return on_x11;
    }
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    return asked.isEmpty() || asked.startsWith("xcb");
}

void FlushWindowSystem() {
    if (xcb_connection_t* xcb = QtX11Connection()) xcb_flush(xcb);
}

void SyncWindowSystem() {
    // Any request with a reply will do: the server answers a connection's requests in order.
    if (xcb_connection_t* xcb = QtX11Connection()) free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
}

WindowHandle GetParent(WindowHandle window) {
    XConnection& x = OwnXConnection();
    std::lock_guard<std::mutex> lock(x.mutex);
    const auto stand_in = StandInParents().find(window);
    if (stand_in != StandInParents().end()) return stand_in->second;
    Display* display = x.get();
    if (!display || !window) return 0;
    // The error for a window that has gone comes back with the request, not through Xlib's handler: that
    // is the process's, and Qt and Chromium use it on other threads (the mouse monitor asks on its own).
    xcb_connection_t* xcb = XGetXCBConnection(display);
    xcb_generic_error_t* error = nullptr;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(xcb, xcb_query_tree(xcb, xcb_window_t(window)), &error);
    free(error);
    if (!tree) return 0;
    const WindowHandle parent = tree->parent == tree->root ? 0 : tree->parent;
    free(tree);
    return parent;
}

bool GetWindowRect(WindowHandle window, QRect& rect) {
    XConnection& x = OwnXConnection();
    std::lock_guard<std::mutex> lock(x.mutex);
    Display* display = x.get();
    if (!display || !window) return false;
    // Both questions go out before either answer is awaited: the mouse monitor asks at every mouse
    // message, and each round trip costs it tens of microseconds. Errors come back with the answers.
    xcb_connection_t* xcb = XGetXCBConnection(display);
    const auto id = xcb_window_t(window);
    const xcb_get_geometry_cookie_t size_asked = xcb_get_geometry(xcb, id);
    const xcb_translate_coordinates_cookie_t place_asked =
        xcb_translate_coordinates(xcb, id, xcb_window_t(DefaultRootWindow(display)), 0, 0);
    xcb_generic_error_t* size_error = nullptr;
    xcb_generic_error_t* place_error = nullptr;
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(xcb, size_asked, &size_error);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(xcb, place_asked, &place_error);
    const bool ok = size && place && place->same_screen;
    if (ok) rect = QRect(place->dst_x, place->dst_y, size->width, size->height);
    free(size);
    free(place);
    free(size_error);
    free(place_error);
    return ok;
}

bool MoveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
    auto stand_in = StoodFor().find(window);
    QWidget* widget = stand_in != StoodFor().end() ? stand_in->second.data() : QWidget::find(window);
    if (!widget) return false;
    widget->setGeometry(ToLogicalPixels(widget, QRect(x, y, width, height)));
    if (repaint) widget->update();
    return true;
}

StandInWindow::StandInWindow(WindowHandle parent, QWidget* widget, const QRect& rect) : widget_(widget) {
    XConnection& x = OwnXConnection();
    std::lock_guard<std::mutex> lock(x.mutex);
    Display* display = x.get();
    if (!display || !parent) return;
    // A parent of Qt's may be new on Qt's connection: the server must have it before ours names it.
    if (StoodFor().count(parent) == 0) SyncWindowSystem();
    Window root = 0, found_parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // The query's answer comes after the server has handled the creation and sent any error for it, so
    // it is the one round trip the creation needs. A parent that had gone leaves an id it never made.
    const QRect place = ServerRect(widget, rect);
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    const Window created = XCreateWindow(display, parent, place.x(), place.y(), unsigned(place.width()),
                                         unsigned(place.height()), 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    const bool made = XQueryTree(display, created, &root, &found_parent, &children, &count) != 0;
    XSetErrorHandler(previous);
    if (children) XFree(children);
    if (!made) return;
    handle_ = created;
    geometry_ = rect;
    StoodFor()[handle_] = widget;
    StandInParents()[handle_] = found_parent == root ? 0 : found_parent;
}

StandInWindow::~StandInWindow() {
    if (!handle_) return;
    StoodFor().erase(handle_);
    XConnection& x = OwnXConnection();
    std::lock_guard<std::mutex> lock(x.mutex);
    StandInParents().erase(handle_);
    if (Display* display = x.get()) {
        xcb_connection_t* xcb = XGetXCBConnection(display);
        SendDroppingErrors(xcb, xcb_destroy_window_checked(xcb, xcb_window_t(handle_)));
    }
}

void StandInWindow::SetGeometry(const QRect& rect) {
    if (!handle_ || rect == geometry_) return;
    geometry_ = rect;
    const QRect place = ServerRect(widget_, rect);
    XConnection& x = OwnXConnection();
    std::lock_guard<std::mutex> lock(x.mutex);
    Display* display = x.get();
    if (!display) return;
    xcb_connection_t* xcb = XGetXCBConnection(display);
    // The protocol carries the position's signed values in 32-bit words.
    const uint32_t values[] = {uint32_t(place.x()), uint32_t(place.y()), uint32_t(place.width()), uint32_t(place.height())};
    SendDroppingErrors(xcb, xcb_configure_window_checked(xcb, xcb_window_t(handle_),
                                                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                                         values));
}

}  // namespace platform
