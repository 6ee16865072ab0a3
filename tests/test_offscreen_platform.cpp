// Qt's offscreen platform while an X server with a 3840 x 2160 screen is reachable through DISPLAY:
// that screen and its windows are not the application's, so the display and window queries behind
// display scaling and mouse monitoring must report nothing from it. The test starts that X server itself and needs no other display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <signal.h>

#include <platform/Displays.h>
#include <platform/QtMajor.h>
#include <platform/Windows.h>

#include "OakTest.h"

using OakWebEngine::CWebEnginePage;
using OakWebEngine::MouseEventData;

namespace {

// The X server's first output, as the display layer reports it; false when it reports none.
bool FirstOutput(platform::DisplayDevice& device) {
    return platform::Displays().EnumDisplayDevice(0, device);
}

bool g_output_before_application = false;
QStringList g_debug;

void CaptureDebug(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg) g_debug << message;
}

void Send(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST(OffscreenPlatform, SaysWhatNeedsXAndReportsNothingFromAnXServerItDoesNotUse) {
    oaktest::LogCapture log;
    ASSERT_TRUE(oaktest::StartEngine());
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine",
                            "[cef::CefInitialize]Qt's offscreen platform: pages render without a display; mouse "
                            "monitoring and display scaling need X and report nothing here."));
    platform::DisplayDevice output;
    EXPECT_FALSE(g_output_before_application);
    EXPECT_FALSE(FirstOutput(output)) << output.width << " x " << output.height;

    oaktest::PageWindow window(800, 600);
    CWebEnginePage* page = window.page();
    g_debug.clear();
    QtMessageHandler previous = qInstallMessageHandler(CaptureDebug);
    ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("scaling_page.html")));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_debug.contains("resizeEvent scale_factor= 1")) << g_debug.join('\n').toStdString();
    const QList<QWidget*> hosts = page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(hosts.size(), 1);
    EXPECT_EQ(hosts[0]->size(), QSize(800, 600));
    QRect area;
    EXPECT_FALSE(platform::GetWindowRect(page->winId(), area));

    // Pointer input that reaches the page's input widget: the monitor has no X window tree to place it in.
    int mouse_signals = 0;
    for (auto signal : {&CWebEnginePage::SignalMouseDownEvent, &CWebEnginePage::SignalMouseUpEvent,
                        &CWebEnginePage::SignalMouseMoveEvent, &CWebEnginePage::SignalMouseEnterEvent,
                        &CWebEnginePage::SignalMouseLeaveEvent, &CWebEnginePage::SignalMouseDoubleClickEvent,
                        &CWebEnginePage::SignalMouseWheelEvent})
        QObject::connect(page, signal, [&mouse_signals](const MouseEventData&) { ++mouse_signals; });
    ASSERT_TRUE(page->GetEnbaleMouseEventMonitor());
    QWidget* input = page->childAt(page->rect().center());
    ASSERT_NE(input, nullptr);
    for (const QPoint& at : {QPoint(100, 100), QPoint(150, 120), QPoint(200, 140)})
        Send(input, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Send(input, QEvent::MouseButtonPress, {200, 140}, Qt::LeftButton, Qt::LeftButton);
    Send(input, QEvent::MouseButtonRelease, {200, 140}, Qt::LeftButton, Qt::NoButton);
    Send(input, QEvent::MouseButtonDblClick, {200, 140}, Qt::LeftButton, Qt::LeftButton);
    QWheelEvent wheel({200, 140}, input->mapToGlobal(QPoint(200, 140)), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(input, &wheel);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(input, &leave);
    ASSERT_TRUE(oaktest::RoundTrip(page));
    EXPECT_EQ(mouse_signals, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const pid_t xvfb = oaktest::StartXvfb("3840x2160x24");
    if (xvfb <= 0) return 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("OAK_LOG_STDERR", "0", 0);
    // A host decides about high-DPI scaling before its application exists.
    platform::DisplayDevice output;
    g_output_before_application = FirstOutput(output);
    platform::EnableHighDpiScaling();
    int result = 1;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    kill(xvfb, SIGTERM);
    return result;
}
