/*
 * Translates the mouse events of a watched widget into Windows-style messages. The event filter
 * fills in window, key state, coordinates and time, then Deliver posts a copy to the UI thread,
 * where the hooks run. Moves and leaves are also noted with the platform's mouse tracking, which
 * has Deliver as its message sink. The filter only observes: the widget still receives its events.
 */
#include "input_messages.h"

#include <mutex>

#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>

#include <platform/MouseTracking.h>
#include <platform/QtMajor.h>

#include "../runtime.h"

namespace cefrt {

namespace {

using platform::WPARAM;

enum : WPARAM { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };

void Deliver(const platform::MSG& message) {
    // The task runs after the caller's message has gone out of scope, so it owns a copy.
    Runtime::Get().ui.Post([copy = message]() mutable { platform::RunGetMessageHooks(platform::PM_REMOVE, copy); });
}

// Qt's logical screen coordinates keep each screen's native origin and scale only the offset from it.
QPointF ScreenPixels(const QWidget* widget, const QPointF& global) {
    const QScreen* screen = widget->screen();
    if (!screen) return global;
    const QPointF origin = screen->geometry().topLeft();
    // With a screen origin of (1920, 0) and a ratio of 2, the logical point (2020, 50) becomes
    // (2120, 100).
    return origin + (global - origin) * screen->devicePixelRatio();
}

platform::POINT ToPoint(const QPointF& point) {
    platform::POINT p;
    p.x = qRound(point.x());
    p.y = qRound(point.y());
    return p;
}

platform::LPARAM MakeLParam(long low, long high) {
    // Narrowing to 16 bits first keeps a negative low half from overwriting the high half: low -5
    // and high 10 give 0x000AFFFB.
    return platform::LPARAM((std::uint32_t(std::uint16_t(low))) | (std::uint32_t(std::uint16_t(high)) << 16));
}

WPARAM KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM state = 0;
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
    return state;
}

// The message of a button event: down, up, double click for left, right and middle; 0 for others.
unsigned int ButtonMessage(QEvent::Type type, Qt::MouseButton button) {
    unsigned int down = 0;
    if (button == Qt::LeftButton) down = platform::WM_LBUTTONDOWN;
    else if (button == Qt::RightButton) down = platform::WM_RBUTTONDOWN;
    else if (button == Qt::MiddleButton) down = platform::WM_MBUTTONDOWN;
    if (!down) return 0;
    // The three messages of a button have consecutive numbers: left down is 0x201, up 0x202,
    // double click 0x203.
    if (type == QEvent::MouseButtonRelease) return down + 1;
    if (type == QEvent::MouseButtonDblClick) return down + 2;
    return down;
}

}  // namespace

QWidget* InputMessages::Frame(QWidget* host) {
    return new QWidget(host);
}

void InputMessages::Watch(QWidget* input, platform::WindowHandle window) {
    static std::once_flag sink_set;
    // The sink is shared by the whole process, so only the first Watch sets it.
    std::call_once(sink_set, [] { platform::SetTrackingMessageSink(&Deliver); });
    // The filter is a child of the widget it watches and is deleted with it.
    input->installEventFilter(new InputMessages(input, window));
}

InputMessages::InputMessages(QWidget* input, platform::WindowHandle window) : QObject(input), window_(window) {}

bool InputMessages::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::Wheel && type != QEvent::Leave)
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    platform::MSG message;
    message.hwnd = window_;
    if (!message.hwnd) {
        // internalWinId, unlike winId, does not force a native window into being. A widget without
        // one uses its nearest native ancestor.
        const QWidget* native = widget->internalWinId() ? widget : widget->nativeParentWidget();
        if (!native) return QObject::eventFilter(watched, event);
        message.hwnd = static_cast<platform::WindowHandle>(native->internalWinId());
    }
    const qreal ratio = widget->devicePixelRatioF();
    switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        message.message = type == QEvent::MouseMove ? platform::WM_MOUSEMOVE : ButtonMessage(type, mouse->button());
        // Buttons other than left, right and middle have no message here; the event just goes on
        // to the widget.
        if (!message.message) break;
        message.wParam = KeyState(mouse->buttons(), mouse->modifiers());
        const QPointF position = platform::MousePosition(*mouse);
        // Button and move positions are relative to the widget, in device pixels: x 100.4 at a
        // ratio of 1.5 becomes 151.
        message.lParam = MakeLParam(qRound(position.x() * ratio), qRound(position.y() * ratio));
        message.time = platform::DWORD(mouse->timestamp());
        message.pt = ToPoint(ScreenPixels(widget, platform::MouseScreenPosition(*mouse)));
        // While a button is held, Qt keeps sending moves from outside the widget, so the tracker
        // is told whether the pointer is inside.
        if (type == QEvent::MouseMove)
            platform::NotePointerMove(message.hwnd, message.pt, message.time, widget->rect().contains(mouse->pos()));
        Deliver(message);
        break;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->angleDelta().y() == 0) break;  // horizontal wheels are another message
        message.message = platform::WM_MOUSEWHEEL;
        message.pt = ToPoint(ScreenPixels(widget, wheel->globalPosition()));
        // The signed delta fills the high word above the key state: -120 with Control held gives
        // 0xFF880008.
        message.wParam = KeyState(wheel->buttons(), wheel->modifiers()) |
                         (WPARAM(std::uint16_t(std::int16_t(wheel->angleDelta().y()))) << 16);
        // Unlike the button messages, a wheel message carries screen coordinates in lParam.
        message.lParam = MakeLParam(message.pt.x, message.pt.y);
        message.time = platform::DWORD(wheel->timestamp());
        Deliver(message);
        break;
    }
    case QEvent::Leave:
        // A leave event has no screen position of its own, so the cursor is asked. No message is
        // delivered from here.
        platform::NotePointerLeave(message.hwnd, ToPoint(ScreenPixels(widget, QCursor::pos())));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace cefrt
