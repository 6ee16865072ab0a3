// A host loads, navigates and reloads a page, and is refused where it should be.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>

#include <mutex>
#include <thread>

#include "OakTest.h"

using OakWebEngine::CWebEnginePage;

namespace {

class PageNavigation : public ::testing::Test {
protected:
    // This runs before each test in the same process, so StartEngine has to accept an engine that
    // is already running.
    void SetUp() override { ASSERT_TRUE(oaktest::StartEngine()); }
};

// The colour at the centre of the page, as the X server shows it. Other test binaries may share the
// server, and a window of theirs mapped later would lie on top of ours: the page's window comes up first.
QColor CentreColour(CWebEnginePage* page) {
    page->window()->raise();
    // The picture is taken from the screen and not from the widget, so it shows what was really
    // displayed there, including anything on top.
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(page->winId()).toImage();
    // The centre comes from the picture's own size, which differs from the widget's when the
    // screen has a scale factor.
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

// Counts from the spy's creation or its last clear(), so a test that wants a new load end clears
// the spy first.
bool WaitLoadEnd(QSignalSpy& spy, int count) {
    return oaktest::WaitUntil([&] { return spy.count() >= count; });
}

// Qt's own warnings while it lives.
class QtWarnings {
public:
    // The handler finds its object through current_, so that is set before the handler is
    // installed. As there is one such pointer, only one object may live at a time.
    QtWarnings() {
        current_ = this;
        previous_ = qInstallMessageHandler(&QtWarnings::Handle);
    }
    // Undone in reverse: the old handler is back before current_ is cleared.
    ~QtWarnings() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    // Hands out a copy made under the lock, as another thread may be adding a message.
    QStringList Seen() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // Debug and info messages are left out; warnings and everything graver are kept.
        if (type != QtDebugMsg && type != QtInfoMsg && current_) {
            std::lock_guard<std::mutex> lock(current_->mutex_);
            current_->seen_ << message;
        }
        // Every message still goes on to the handler that was there before. The lock is released
        // by then, so a message raised inside that handler cannot block on it.
        if (current_ && current_->previous_) current_->previous_(type, context, message);
    }

    // Qt takes a plain function as its handler, which carries no object, hence the static pointer.
    static QtWarnings* current_;
    QtMessageHandler previous_ = nullptr;
    // Qt calls the handler on whichever thread raised the message.
    mutable std::mutex mutex_;
    QStringList seen_;
};
QtWarnings* QtWarnings::current_ = nullptr;

}  // namespace

TEST_F(PageNavigation, FirstLoadCreatesTheBrowserAndShowsThePage) {
    oaktest::PageWindow window(800, 600);
    CWebEnginePage* page = window.page();
    // Both spies are made before Load, so neither signal can slip past them.
    QSignalSpy created(page, &CWebEnginePage::SignalWebPageCreated);
    QSignalSpy ended(page, &CWebEnginePage::SignalLoadEnd);
    const QString url = oaktest::DataUrl("page_basic.html");
    ASSERT_TRUE(page->Load(url));
    ASSERT_TRUE(WaitLoadEnd(ended, 1));
    EXPECT_EQ(created.count(), 1);
    QString current;
    EXPECT_TRUE(page->GetCurrentURL(current));
    EXPECT_EQ(current, url);
    // The end of the load does not mean that the page is on screen yet, so the colour is polled
    // for.
    EXPECT_TRUE(oaktest::WaitUntil([&] { return CentreColour(page) == QColor(200, 30, 40); }, 5000))
        << CentreColour(page).name().toStdString();
}

// What a host's UI test does to see the page, on X and on Qt's offscreen platform alike.
TEST_F(PageNavigation, GrabOfThePageWidgetShowsThePage) {
    oaktest::PageWindow window(640, 480);
    CWebEnginePage* page = window.page();
    ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("page_basic.html")));
    const QColor background(200, 30, 40);
    // The centre and three points 10 pixels from an edge, so a grab that covers only part of the
    // page is noticed.
    const std::vector<QPoint> points = {{320, 240}, {630, 470}, {10, 470}, {630, 100}};
    // Kept outside the lambda so that the last picture is there for the failure message and the
    // size check.
    QImage shot;
    auto shows_page = [&] {
        shot = page->grab().toImage();
        for (const QPoint& point : points)
            if (shot.pixelColor(point) != background) return false;
        return true;
    };
    EXPECT_TRUE(oaktest::WaitUntil(shows_page, 5000)) << shot.pixelColor(points[0]).name().toStdString();
    EXPECT_EQ(shot.size(), QSize(640, 480));
}

TEST_F(PageNavigation, LoadRefusalsAreLoggedWordForWord) {
    oaktest::LogCapture log;
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    // QString() is null, not merely empty. QString("") is accepted and has a test of its own.
    EXPECT_FALSE(page->Load(QString()));
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine", "[OakWebEngine::CWebEnginePage::Load]Load web browser failed, url is null"));

    EXPECT_TRUE(page->Load(oaktest::DataUrl("page_basic.html")));
    // No events have been processed since the first Load, so its browser is still being created
    // and this call is refused.
    EXPECT_FALSE(page->Load(oaktest::DataUrl("page_second.html")));
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine",
                            "[OakWebEngine::CWebEnginePage::Load]Load web browser failed, browser is creating"));
    // The creation line names the first URL; the refused one has not taken its place.
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine",
                            "[OakWebEngine::CWebEnginePage::CreateWebPage]create web browser successed.url= " +
                                oaktest::DataUrl("page_basic.html").toStdString()));
}

TEST_F(PageNavigation, AUrlWithoutASchemeIsRefusedBeforeAndAfterTheBrowserExists) {
    oaktest::LogCapture log;
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    // A relative file, an absolute path and a bare host name: none is completed to a URL by
    // guessing.
    const QStringList without_scheme{"page.html", "/abs/page.html", "example.org"};
    QSignalSpy created(page, &CWebEnginePage::SignalWebPageCreated);
    for (const QString& url : without_scheme) {
        EXPECT_FALSE(page->Load(url)) << url.toStdString();
        // This refusal is logged at level 4, while those for a null URL or a browser still being
        // created use level 3.
        EXPECT_TRUE(log.HasBody(4, "OakWebEngine",
                                "[OakWebEngine::CWebEnginePage::Load]Load web browser refused, url has no scheme.url= " +
                                    url.toStdString()));
    }
    // No browser was asked for: the first URL with a scheme creates it.
    const QString url = oaktest::DataUrl("page_basic.html");
    ASSERT_TRUE(window.LoadAndWait(url));
    // Exactly one creation, made by the URL with a scheme: the refused calls before it left
    // nothing behind.
    EXPECT_EQ(created.count(), 1);
    // Made after the first load has ended, so it sees only what the refused calls might start.
    QSignalSpy starts(page, &CWebEnginePage::SignalLoadStart);
    for (const QString& bare : without_scheme) EXPECT_FALSE(page->Load(bare)) << bare.toStdString();
    QVariant href;
    // The address is asked of the page itself. Its answer also gives a load that was wrongly
    // started the time to be reported before the count is checked.
    page->RunJavaScript("(function () { return location.href; })", {}, [&](const QVariant& value) { href = value; });
    ASSERT_TRUE(oaktest::WaitUntil([&] { return href.isValid(); }));
    EXPECT_EQ(href.toString(), url);
    EXPECT_EQ(starts.count(), 0);
}

TEST_F(PageNavigation, AnEmptyUrlCreatesTheBrowserOnAnEmptyDocumentAndLoadsNothing) {
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    // One list for all three signals, so a failure message shows which came and in what order.
    QStringList loads;
    QObject::connect(page, &CWebEnginePage::SignalLoadStart, [&] { loads << "start"; });
    QObject::connect(page, &CWebEnginePage::SignalLoadEnd, [&] { loads << "end"; });
    QObject::connect(page, &CWebEnginePage::SignalLoadError, [&](int, std::string, std::string) { loads << "error"; });
    QSignalSpy created(page, &CWebEnginePage::SignalWebPageCreated);
    // Empty but not null, which is what separates this call from the refused Load(QString()).
    EXPECT_TRUE(page->Load(QString("")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return created.count() == 1; }));
    QVariant href;
    page->RunJavaScript("(function () { return location.href; })", {}, [&](const QVariant& value) { href = value; });
    ASSERT_TRUE(oaktest::WaitUntil([&] { return href.isValid(); }));
    EXPECT_EQ(href.toString(), "about:blank");
    // Creating the browser on about:blank is not reported to the host as a load.
    EXPECT_TRUE(loads.isEmpty()) << loads.join(",").toStdString();

    const QString url = oaktest::DataUrl("page_basic.html");
    ASSERT_TRUE(window.LoadAndWait(url));
    // Drops the signals of the real load, so only the empty URL could fill the list again.
    loads.clear();
    EXPECT_TRUE(page->Load(QString("")));
    // A load that started now would be reported before a script sent after it answers.
    href = QVariant();
    // The reset of href matters: the earlier answer would otherwise end the wait at once.
    page->RunJavaScript("(function () { return location.href; })", {}, [&](const QVariant& value) { href = value; });
    ASSERT_TRUE(oaktest::WaitUntil([&] { return href.isValid(); }));
    EXPECT_EQ(href.toString(), url);
    EXPECT_TRUE(loads.isEmpty()) << loads.join(",").toStdString();
}

TEST_F(PageNavigation, BeforeTheBrowserExistsCommandsFail) {
    oaktest::LogCapture log;
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    // A marker value, to show that a failed call leaves the caller's string as it was.
    QString url = "unchanged";
    EXPECT_FALSE(page->GetCurrentURL(url));
    EXPECT_EQ(url, "unchanged");
    EXPECT_FALSE(page->Reload());
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine", "[OakWebEngine::CWebEnginePage::Reload]Reload Start"));
    // Reload logs its start even when it then fails; the "Reloading" line comes only when there is
    // a browser to reload.
    EXPECT_TRUE(log.WithBody("[OakWebEngine::CWebEnginePage::Reload]Reloading").empty());
    // None of these numbers may succeed without a browser, -1 and 7 included.
    for (int command : {0, 1, 2, 3, 7, -1}) EXPECT_FALSE(page->DoCommand(OakWebEngine::PageCommandType(command)));
    EXPECT_TRUE(page->GetEnbaleMouseEventMonitor());
    // The monitor setting is kept by the page itself, so it can be read and changed before there
    // is a browser.
    page->EnableMouseEventMonitor(false);
    EXPECT_FALSE(page->GetEnbaleMouseEventMonitor());
}

TEST_F(PageNavigation, HistoryStepsBackAndForwardAndReloads) {
    oaktest::LogCapture log;
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    QSignalSpy ended(page, &CWebEnginePage::SignalLoadEnd);
    const QString first = oaktest::DataUrl("page_basic.html");
    const QString second = oaktest::DataUrl("page_second.html");
    ASSERT_TRUE(window.LoadAndWait(first));
    // With a single page in the history there is nothing to go back to; the "Can" command answers
    // the same question through its return value without moving.
    EXPECT_FALSE(page->DoCommand(OakWebEngine::PageCommandGoBack));
    EXPECT_FALSE(page->DoCommand(OakWebEngine::PageCommandCanGoBack));

    ASSERT_TRUE(window.LoadAndWait(second));
    // The second load goes through the existing browser and logs a different line from the one
    // that created it.
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine",
                            "[OakWebEngine::CWebEnginePage::Load]Load web browser successed,url= " + second.toStdString()));
    QString current;
    page->GetCurrentURL(current);
    EXPECT_EQ(current, second);
    EXPECT_TRUE(page->DoCommand(OakWebEngine::PageCommandCanGoBack));
    EXPECT_FALSE(page->DoCommand(OakWebEngine::PageCommandCanGoForward));

    // Cleared before each step, so the wait for one load end cannot be met by an earlier one.
    ended.clear();
    EXPECT_TRUE(page->DoCommand(OakWebEngine::PageCommandGoBack));
    ASSERT_TRUE(WaitLoadEnd(ended, 1));
    page->GetCurrentURL(current);
    EXPECT_EQ(current, first);
    // Going back keeps the second page in the history as the one ahead.
    EXPECT_TRUE(page->DoCommand(OakWebEngine::PageCommandCanGoForward));

    ended.clear();
    EXPECT_TRUE(page->DoCommand(OakWebEngine::PageCommandGoForward));
    ASSERT_TRUE(WaitLoadEnd(ended, 1));
    page->GetCurrentURL(current);
    EXPECT_EQ(current, second);
    // At the newest entry a step forward fails and starts no load.
    EXPECT_FALSE(page->DoCommand(OakWebEngine::PageCommandGoForward));

    ended.clear();
    EXPECT_TRUE(page->Reload());
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine", "[OakWebEngine::CWebEnginePage::Reload]Reloading"));
    EXPECT_TRUE(WaitLoadEnd(ended, 1));
}

TEST_F(PageNavigation, PagesComeAndGoWithoutCrashing) {
    oaktest::LogCapture log;
    {
        // Never loaded, this page has no browser to close, and its destructor's line is the only
        // one logged.
        CWebEnginePage unused;
    }
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine", "[OakWebEngine::CWebEnginePage::~CWebEnginePage]web page has destoryed"));

    // Destroyed while its browser is being created: the late browser must not reach it.
    for (int i = 0; i < 5; ++i) {
        oaktest::PageWindow window;
        window.page()->Load(oaktest::DataUrl("page_basic.html"));
        // Load has only just returned and no events have run, so the page goes while its browser
        // is still on the way.
        window.DestroyPage();
        oaktest::Spin(i * 20);  // the late browser arrives at another point of its creation each time
    }
    // Fifty pages in a row, each loaded and destroyed before the next, so that whatever one leaves
    // behind can trouble the others.
    for (int i = 0; i < 50; ++i) {
        oaktest::PageWindow window(300, 200);
        ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("page_second.html"))) << i;
    }
    oaktest::Spin(500);  // the closing browsers go; nothing the host sees says when the last has
    // After all of that the engine still has to load a page.
    oaktest::PageWindow window;
    EXPECT_TRUE(window.LoadAndWait(oaktest::DataUrl("page_basic.html")));
}

// The page belongs to the GUI thread: a call from another thread is refused whole, with a level-4 line,
// before the browser exists and after.
TEST_F(PageNavigation, CallsFromAnotherThreadAreRefusedWhole) {
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    const QString url = oaktest::DataUrl("page_basic.html");
    // The round without a browser has to come first, as the window is shared and the second
    // round's load creates its browser.
    for (const bool with_browser : {false, true}) {
        SCOPED_TRACE(with_browser ? "with a browser" : "before the browser");
        if (with_browser) {
            ASSERT_TRUE(window.LoadAndWait(url));
        }
        // Made anew in each round and after the load, so that the count of one refusal per
        // function holds for this round alone.
        oaktest::LogCapture log;
        // Qt warns about some uses of its objects from the wrong thread, so a silent refusal has
        // to come before the call touches them.
        QtWarnings warnings;
        // Each result starts as the opposite of what is expected, so a false can only come from
        // the call itself.
        bool load = true, reload = true, got_url = true, command = true;
        QString current = "unchanged";
        std::thread worker([&] {
            load = page->Load(oaktest::DataUrl("page_second.html"));
            reload = page->Reload();
            got_url = page->GetCurrentURL(current);
            command = page->DoCommand(OakWebEngine::PageCommandCanGoBack);
            page->RunJavaScript("f", {"x"});
            page->SetJavaScriptCallBack(nullptr);
            page->EnableMouseEventMonitor(false);
            page->OpenDeveloperDebugTool();
        });
        // The results are read only after the join. It also blocks the GUI thread, so a refused
        // call may not wait for that thread to do anything.
        worker.join();
        oaktest::Spin(500);  // a refused call leaves nothing to wait for: look a while for one that went ahead

        EXPECT_FALSE(load);
        EXPECT_FALSE(reload);
        EXPECT_FALSE(got_url);
        EXPECT_FALSE(command);
        EXPECT_EQ(current, "unchanged");
        // The worker's attempt to turn the monitor off had no effect.
        EXPECT_TRUE(page->GetEnbaleMouseEventMonitor());
        for (const char* function : {"Load", "Reload", "GetCurrentURL", "DoCommand", "RunJavaScript",
                                     "SetJavaScriptCallBack", "EnableMouseEventMonitor", "OpenDeveloperDebugTool"}) {
            int refusals = 0;
            for (const oaktest::LogLine& line :
                 log.Matching(std::string("[OakWebEngine::CWebEnginePage::") + function + "]"))
                if (line.level == 4 && line.text.find("another thread") != std::string::npos) ++refusals;
            EXPECT_EQ(refusals, 1) << function;
        }
        EXPECT_TRUE(warnings.Seen().isEmpty()) << warnings.Seen().join('\n').toStdString();
        QString shown;
        // Asked again from the GUI thread, the call works as usual: it fails in the first round
        // for want of a browser and succeeds in the second.
        EXPECT_EQ(page->GetCurrentURL(shown), with_browser);
        if (with_browser) {
            // Still the first page, so the worker's Load of the second one did not go ahead.
            EXPECT_EQ(shown, url);
        }
    }
}
