/*
 * Gives the rest of the program one set of functions for calls that differ between Qt 5 and its
 * successor; QT_VERSION_MAJOR picks the implementation at compile time.
 */
#include <platform/QtMajor.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>

#if QT_VERSION_MAJOR == 5
#include <QX11Info>
#endif

namespace platform {

#if QT_VERSION_MAJOR == 5

xcb_connection_t* QtX11Connection() {
    return QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
}

bool HighDpiScalingEnabled() {
    return QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling);
}

void EnableHighDpiScaling() {
    // Qt 5 reads this attribute when the application object is created, so it must be set before
    // then.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
}

QPointF MousePosition(const QMouseEvent& event) {
    return event.localPos();
}

QPointF MouseScreenPosition(const QMouseEvent& event) {
    return event.screenPos();
}

#else

xcb_connection_t* QtX11Connection() {
    // Null before the application object exists, and on platforms other than X11.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool HighDpiScalingEnabled() {
    // Qt 6 always scales, which is why EnableHighDpiScaling is empty here.
    return true;
}

void EnableHighDpiScaling() {}

QPointF MousePosition(const QMouseEvent& event) {
    return event.position();
}

QPointF MouseScreenPosition(const QMouseEvent& event) {
    return event.globalPosition();
}

#endif

}  // namespace platform
