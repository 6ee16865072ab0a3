// At screen ratio 1 the browser window takes the page's size, factor 1. The display table of
// isEnableHighDPI through a fake monitor configuration.
#include <gtest/gtest.h>

#include <QResizeEvent>

#include <platform/Displays.h>
#include <platform/QtMajor.h>

#include "DisplayScale.h"
#include "OakTest.h"

namespace {

// Qt may call a message handler from whichever thread logs, so appending and copying both take
// this mutex.
std::mutex g_debug_mutex;
QStringList g_debug;

// While installed, this replaces the former handler, so messages of other types are dropped
// instead of printed.
void CaptureDebug(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg) return;
    std::lock_guard<std::mutex> lock(g_debug_mutex);
    g_debug << message;
}

// Returns a copy made under the lock, so the caller can search it while other threads go on
// logging.
QStringList DebugLines() {
    std::lock_guard<std::mutex> lock(g_debug_mutex);
    return g_debug;
}

class FakeDisplays : public platform::DisplaySource {
public:
    explicit FakeDisplays(std::vector<QSize> sizes) : sizes_(std::move(sizes)) {}
    bool EnumDisplayDevice(int index, platform::DisplayDevice& device) override {
        // Returning false past the last index is what ends an enumeration counting up from 0; an
        // empty list ends it at index 0. The negative check comes first because the index is later
        // converted to size_t.
        if (index < 0 || index >= int(sizes_.size())) return false;
        device.name = QString("fake-%1").arg(index);
        device.width = sizes_[size_t(index)].width();
        device.height = sizes_[size_t(index)].height();
        return true;
    }
    bool MonitorFromWindow(platform::WindowHandle, platform::MonitorInfo&) override { return false; }
    bool CurrentMode(const QString&, int&, int&) override { return false; }

private:
    std::vector<QSize> sizes_;
};

// Without Qt's high-DPI scaling (Qt 5's default) Chromium is held at factor 1 and the monitor is never
// asked; Qt 6 always scales, and the monitor's mode then gives ratio 1.
TEST(DisplayScaling, AtRatioOneTheBrowserWindowIsThePageSize) {
    const bool scaling = platform::HighDpiScalingEnabled();
    ASSERT_TRUE(oaktest::StartEngine());
    // One comparison covers both set-ups: the switch must be present when scaling is off and
    // absent when it is on.
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--force-device-scale-factor=1"), !scaling);
    oaktest::PageWindow window(800, 600);
    QtMessageHandler previous = qInstallMessageHandler(CaptureDebug);
    ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("scaling_page.html")));
    qInstallMessageHandler(previous);

    const QStringList lines = DebugLines();
    EXPECT_TRUE(lines.contains("create web browser scale_factor= 0.9999"));
    EXPECT_TRUE(lines.contains("resizeEvent winRect= 0 0 799 599"));
    EXPECT_TRUE(lines.contains("resizeEvent scale_factor= 1"));
    if (scaling)
        EXPECT_TRUE(lines.contains("[kqz-4k]screen dprVal 1"));
    else
        EXPECT_FALSE(lines.filter("[kqz-4k]").size());

    // Looks one level down only, so widgets nested inside the browser's window do not count and
    // the page must have exactly one child.
    const QList<QWidget*> hosts = window.page()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(hosts.size(), 1);
    QRect host, page;
    ASSERT_TRUE(platform::GetWindowRect(hosts[0]->winId(), host));
    ASSERT_TRUE(platform::GetWindowRect(window.page()->winId(), page));
    EXPECT_EQ(host.size(), QSize(800, 600));
    EXPECT_EQ(host.topLeft(), page.topLeft());
}

// Every size the watched widget is resized to.
class ResizeLog : public QObject {
public:
    // Qt drops an event filter by itself when the filter object is destroyed, so the log may go
    // before the widget it watches.
    explicit ResizeLog(QWidget* widget) { widget->installEventFilter(this); }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) sizes << static_cast<QResizeEvent*>(event)->size();
        // False lets the event go on to the widget, so watching does not change how it resizes.
        return false;
    }
};

// The browser's window keeps the rectangle it is made with, a pixel short of the page, until the page
// gives it the full size; the view inside is made at that size and shown at once, so it never resizes.
TEST(DisplayScaling, TheViewIsMadeAtThePageSizeWhileTheWindowKeepsItsCreationRectangle) {
    ASSERT_TRUE(oaktest::StartEngine());
    oaktest::PageWindow window(800, 600);
    OakWebEngine::CWebEnginePage* page = window.page();
    bool created = false, loaded = false;
    QObject::connect(page, &OakWebEngine::CWebEnginePage::SignalWebPageCreated, [&created] { created = true; });
    QObject::connect(page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&loaded] { loaded = true; });
    ASSERT_TRUE(page->Load(oaktest::DataUrl("scaling_page.html")));
    // Load returns before the creation signal arrives. The geometry checks below depend on that:
    // they look at the windows before the page has reacted to the signal.
    ASSERT_FALSE(created);
    const QList<QWidget*> hosts = page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(hosts.size(), 1);
    // host → frame → view
    const QList<QWidget*> frames = hosts[0]->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(frames.size(), 1);
    const QList<QWidget*> views = frames[0]->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(views.size(), 1);
    QWidget* view = views[0];
    EXPECT_EQ(hosts[0]->geometry(), QRect(0, 0, 799, 599));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 800, 600));
    EXPECT_TRUE(view->isVisible());
    // Attached before the wait starts the event loop again, so a resize made on creation or during
    // loading is recorded.
    ResizeLog log(view);

    ASSERT_TRUE(oaktest::WaitUntil([&] { return created && loaded; }, 20000));
    EXPECT_EQ(hosts[0]->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 800, 600));
    // An empty log passes, and so does a repeated 800 by 600; a passing visit to another size,
    // such as 799 by 599, fails.
    for (const QSize& size : log.sizes) EXPECT_EQ(size, QSize(800, 600));
}

TEST(DisplayScaling, AnyDisplayAboveFullHd) {
    struct Case {
        std::vector<QSize> displays;
        bool expected;
    };
    // Each dimension counts by itself: 1920 x 1200 exceeds only in height and 2560 x 1080 only in
    // width, yet both give true. Exactly 1920 x 1080 is not above, one large display among several
    // is enough, and no display gives false.
    const Case cases[] = {
        {{{1920, 1080}}, false},
        {{{1920, 1200}}, true},
        {{{2560, 1080}}, true},
        {{{1920, 1080}, {3840, 2160}}, true},
        {{}, false},
    };
    for (const Case& c : cases) {
        FakeDisplays fake(c.displays);
        // The source is handed over as a pointer to a local, so it is reset to null before the
        // local ends. EXPECT rather than ASSERT in between makes sure that a failed case still
        // reaches the reset.
        platform::SetDisplaySource(&fake);
        EXPECT_EQ(OakWebEngine::AnyDisplayAboveFullHd(), c.expected) << c.displays.size();
        platform::SetDisplaySource(nullptr);
    }
    // A further call just for its log line, which must give the index, width and height with this
    // exact spacing; the result does not matter here.
    FakeDisplays one({{2560, 1080}});
    platform::SetDisplaySource(&one);
    QtMessageHandler previous = qInstallMessageHandler(CaptureDebug);
    OakWebEngine::AnyDisplayAboveFullHd();
    qInstallMessageHandler(previous);
    platform::SetDisplaySource(nullptr);
    EXPECT_TRUE(DebugLines().contains("Screan: 0       2560      1080"));
}

}  // namespace
