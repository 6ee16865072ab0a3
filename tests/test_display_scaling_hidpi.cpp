// With Qt's high-DPI attribute on a 3840 x 2160 X screen that Qt reports as 1920 x 1080 at ratio 2:
// the browser window is scaled by 2, the page's script sees its logical size, and mouse
// coordinates reach the page in its logical pixels. The test starts its own Xvfb of that size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QScreen>

#include <signal.h>
#include <unistd.h>

#include <platform/QtMajor.h>
#include <platform/Windows.h>

#include "OakTest.h"

namespace {

QStringList g_debug;

void CaptureDebug(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg) g_debug << message;
}

TEST(DisplayScalingHighDpi, FactorTwoScalesTheBrowserWindowAndNotThePage) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Checks the set-up made in main first: 3840 x 2160 divided by 2 is 1920 x 1080. If the scale
    // had not taken effect, the numbers below would mean nothing, so the test stops here.
    ASSERT_EQ(screen->geometry().size(), QSize(1920, 1080));
    ASSERT_EQ(screen->devicePixelRatio(), 2.0);
    ASSERT_TRUE(oaktest::StartEngine());
    EXPECT_FALSE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("force-device-scale-factor"));

    oaktest::PageWindow window(800, 600);
    QStringList reported;
    // The page's script answers through this callback. Only the call named "size" is kept, so
    // other calls from the page cannot end the wait below.
    window.page()->SetJavaScriptCallBack([&reported](const QString& name, const QStringList& params) {
        if (name == "size") reported = params;
        return 0;
    });
    // Lines logged while the engine and window were being made must not satisfy the checks on this
    // load.
    g_debug.clear();
    QtMessageHandler previous = qInstallMessageHandler(CaptureDebug);
    ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("scaling_page.html")));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_debug.contains("[kqz-4k]main GetMonitorInfo Physical: 3840 - 2160")) << g_debug.join('\n').toStdString();
    EXPECT_TRUE(g_debug.contains("[kqz-4k]main QScreen: 1920 - 1080"));
    EXPECT_TRUE(g_debug.contains("[kqz-4k]screen dprVal 2"));
    EXPECT_TRUE(g_debug.contains("resizeEvent scale_factor= 2"));

    const QList<QWidget*> hosts = window.page()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(hosts.size(), 1);
    QRect host;
    ASSERT_TRUE(platform::GetWindowRect(hosts[0]->winId(), host));
    // GetWindowRect answers in screen pixels, so the 800 x 600 logical window measures 800 * 2 by
    // 600 * 2.
    EXPECT_EQ(host.size(), QSize(1600, 1200));

    window.page()->RunJavaScript("ReportSize", {});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return !reported.isEmpty(); }, 5000));
    EXPECT_EQ(reported, QStringList({"800", "600", "2"}));

    // The cursor at screen pixel (1000, 700) is logical (500, 350) in the page.
    QRect page;
    // This rectangle is in screen pixels too, so the offsets can be added to its corner directly;
    // the page then receives 1000 / 2 and 700 / 2.
    ASSERT_TRUE(platform::GetWindowRect(window.page()->winId(), page));
    std::vector<QPoint> moves;
    QObject::connect(window.page(), &OakWebEngine::CWebEnginePage::SignalMouseMoveEvent,
                     [&moves](const OakWebEngine::MouseEventData& d) { moves.push_back({d.x_pos, d.y_pos}); });
    // The first move stops 4 pixels short on both axes, so the second is a real change of position
    // wherever the cursor was before. The wait compares the last move alone and ignores those on
    // the way.
    QProcess::execute("xdotool", {"mousemove", QString::number(page.left() + 996), QString::number(page.top() + 696)});
    QProcess::execute("xdotool", {"mousemove", QString::number(page.left() + 1000), QString::number(page.top() + 700)});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return !moves.empty() && moves.back() == QPoint(500, 350); }, 3000));
}

// Runs in a child of the test below, on a 1366 x 768 screen at ratio 1.5: Qt rounds the logical
// size to 911 x 512, which times 1.5 is not the physical size, so no screen matches.
TEST(DisplayScalingHighDpi, DISABLED_FractionalRatioChild) {
    // It is the width that breaks the match: 911 * 1.5 is 1366.5, while 512 * 1.5 is exactly 768.
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5);
    ASSERT_TRUE(oaktest::StartEngine());
    oaktest::PageWindow window(800, 600);
    g_debug.clear();
    QtMessageHandler previous = qInstallMessageHandler(CaptureDebug);
    ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("scaling_page.html")));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_debug.contains("[kqz-4k]main GetMonitorInfo Physical: 1366 - 768")) << g_debug.join('\n').toStdString();
    EXPECT_FALSE(g_debug.filter("[kqz-4k]screen dprVal").size());
    // QStringList::contains compares whole lines, so a line ending in 1.5 does not satisfy this
    // check; the next one rules out that 1.5 was used at any time.
    EXPECT_TRUE(g_debug.contains("resizeEvent scale_factor= 1"));
    EXPECT_FALSE(g_debug.contains("resizeEvent scale_factor= 1.5"));
}

// Qt takes the scale factor when the application object is made, so another ratio needs another
// process. The child is this same program, and its main reads the two variables set here.
TEST(DisplayScalingHighDpi, FractionalRatioGivesFactorOne) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OAK_TEST_SCREEN", "1366x768x24");
    environment.insert("OAK_TEST_SCALE", "1.5");
    child.setProcessEnvironment(environment);
    // The filter matches the disabled test's name but not this one's, so the child does not start
    // a child of its own.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=*FractionalRatioChild"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A run in which the filter matched nothing could also exit with 0, so the summary line must
    // show that one test ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no screen, so it returns before an X server is started.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    const char* screen = getenv("OAK_TEST_SCREEN");
    const char* scale = getenv("OAK_TEST_SCALE");
    const pid_t xvfb = oaktest::StartXvfb(screen ? screen : "3840x2160x24");
    if (xvfb <= 0) return 1;
    // The last argument 0 keeps a value that is already set, while the 1 on the next line replaces
    // whatever scale the surroundings had.
    setenv("OAK_LOG_STDERR", "0", 0);
    setenv("QT_SCREEN_SCALE_FACTORS", scale ? scale : "2", 1);
    // This and the scale variable must be in place before QApplication is constructed, as Qt reads
    // them while starting up.
    platform::EnableHighDpiScaling();
    int result = 1;
    {
        // The inner block ends the application, and with it its connection to the display, before
        // the X server is killed; the other order would take the server away from a live client.
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    kill(xvfb, SIGTERM);
    return result;
}
