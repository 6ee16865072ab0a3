#include <platform/Windows.h>

#include <platform/Pixels.h>

#include <atomic>
#include <mutex>

#include <QGuiApplication>
#include <QWidget>

#include <platform/QtMajor.h>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

// A connection of our own: Qt's is not safe to use from other threads.
struct XConnection {
    std::mutex mutex;
    Display* display = nullptr;
    bool tried = false;

    Display* get() {
        if (!QtOnX11()) return nullptr;
        if (!tried) {
            tried = true;
            display = XOpenDisplay(nullptr);
        }
        return display;
    }
};

XConnection& connection() {
    static XConnection* instance = new XConnection();
    return *instance;
}

int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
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

WindowHandle GetParent(WindowHandle window) {
    XConnection& x = connection();
    std::lock_guard<std::mutex> lock(x.mutex);
    Display* display = x.get();
    if (!display || !window) return 0;
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    const Status ok = XQueryTree(display, window, &root, &parent, &children, &count);
    if (children) XFree(children);
    XSetErrorHandler(previous);
    if (!ok || parent == root) return 0;
    return parent;
}

bool GetWindowRect(WindowHandle window, QRect& rect) {
    XConnection& x = connection();
    std::lock_guard<std::mutex> lock(x.mutex);
    Display* display = x.get();
    if (!display || !window) return false;
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    Window root = 0;
    int wx = 0, wy = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    bool ok = XGetGeometry(display, window, &root, &wx, &wy, &width, &height, &border, &depth) != 0;
    int sx = 0, sy = 0;
    Window child = 0;
    ok = ok && XTranslateCoordinates(display, window, root, 0, 0, &sx, &sy, &child) != 0;
    XSetErrorHandler(previous);
    if (!ok) return false;
    rect = QRect(sx, sy, int(width), int(height));
    return true;
}

bool MoveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
    QWidget* widget = QWidget::find(window);
    if (!widget) return false;
    widget->setGeometry(ToLogicalPixels(widget, QRect(x, y, width, height)));
    if (repaint) widget->update();
    return true;
}

}  // namespace platform
