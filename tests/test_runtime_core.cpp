// The runtime's core against a fake engine, without Chromium: the order of a browser's creation, commands
// around its close, and shutdown with callbacks under way. Each case runs in milliseconds.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "cef/cef_app.h"
#include "cef/cef_browser.h"
#include "cef/cef_task.h"
#include "fake_engine.h"

using faketest::FakeEngine;
using faketest::Timeline;

namespace {

// Set once CefShutdown has returned: no client callback may run after it.
std::atomic<bool> g_shut_down{false};

bool OnGui() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Records its callbacks as "<name>:<callback>", checks that each runs on the UI thread, and keeps the
// browser from OnAfterCreated to OnBeforeClose.
class RecordingClient : public CefClient, public CefLifeSpanHandler, public CefLoadHandler, public CefDisplayHandler {
public:
    RecordingClient(Timeline& timeline, std::string name) : timeline_(timeline), name_(std::move(name)) {}

    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
    CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }

    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override {
        Record("OnAfterCreated");
        {
            std::lock_guard<std::mutex> lock(mutex_);
            browser_ = browser;
        }
        // A host sizes its window here, with GUI work of its own.
        Timeline* timeline = &timeline_;
        const std::string work = name_ + ":GUI work";
        QMetaObject::invokeMethod(qApp, [timeline, work] { timeline->Add(work); }, Qt::QueuedConnection);
    }
    void OnBeforeClose(CefRefPtr<CefBrowser>) override {
        Record("OnBeforeClose");
        std::lock_guard<std::mutex> lock(mutex_);
        browser_ = nullptr;
    }
    void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, TransitionType) override { Record("OnLoadStart"); }
    void OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) override { Record("OnTitleChange:" + title.ToString()); }

    CefRefPtr<CefBrowser> browser() {
        std::lock_guard<std::mutex> lock(mutex_);
        return browser_;
    }

private:
    void Record(const std::string& callback) {
        EXPECT_TRUE(CefCurrentlyOn(TID_UI)) << callback << " off the UI thread";
        EXPECT_FALSE(g_shut_down) << callback << " after CefShutdown returned";
        timeline_.Add(name_ + ":" + callback);
    }

    Timeline& timeline_;
    const std::string name_;
    std::mutex mutex_;
    CefRefPtr<CefBrowser> browser_;

    IMPLEMENT_REFCOUNTING(RecordingClient);
};

// Counts its answers, which must come once, on the GUI thread.
class RecordingEvaluation : public CefEvaluateCallback {
public:
    void OnEvaluated(CefRefPtr<CefValue>, const CefString& error) override {
        EXPECT_TRUE(OnGui());
        ++answers;
        this->error = error.ToString();
    }
    int answers = 0;
    std::string error;

    IMPLEMENT_REFCOUNTING(RecordingEvaluation);
};

class RuntimeCore : public ::testing::Test {
protected:
    void SetUp() override {
        g_shut_down = false;
        ASSERT_TRUE(cache_.isValid());
        CefSettings settings;
        settings.multi_threaded_message_loop = 1;
        settings.browser_subprocess_path = "/bin/true";
        settings.cache_path = cache_.path().toStdString();
        ASSERT_TRUE(CefInitialize(CefMainArgs(), settings, nullptr, nullptr));
    }

    void TearDown() override {
        CefShutdown();
        FakeEngine::Get().browsers.clear();
        FakeEngine::Get().timeline.Clear();
    }

    static void Create(CefRefPtr<RecordingClient> client) {
        EXPECT_TRUE(CefBrowserHost::CreateBrowser(CefWindowInfo(), client, "https://example.test/", CefBrowserSettings(),
                                                  nullptr, nullptr));
    }

    // The browser, once the client has heard of it.
    static CefRefPtr<CefBrowser> Made(CefRefPtr<RecordingClient> client) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return client->browser() != nullptr; }, 5000));
        return client->browser();
    }

    Timeline& timeline() { return FakeEngine::Get().timeline; }

private:
    QTemporaryDir cache_;
};

class CreationOrder : public RuntimeCore, public ::testing::WithParamInterface<bool> {};

// The navigation starts at once, the client hears of the browser before any of its events, and the window
// shows only after the GUI work the client queued then: from the GUI thread and from any other.
TEST_P(CreationOrder, TheClientHearsOfTheBrowserFirstAndItsWindowShowsAfterItsWork) {
    const bool from_gui = GetParam();
    CefRefPtr<RecordingClient> client = new RecordingClient(timeline(), "client");
    if (from_gui) Create(client);
    else std::thread([client] { Create(client); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return timeline().IndexOf("adapter:Show") >= 0 && timeline().IndexOf("client:OnLoadStart") >= 0;
    }, 5000));
    const int start = timeline().IndexOf("adapter:Start");
    const int created = timeline().IndexOf("client:OnAfterCreated");
    const int work = timeline().IndexOf("client:GUI work");
    const int show = timeline().IndexOf("adapter:Show");
    ASSERT_GE(start, 0);
    ASSERT_GE(work, 0);
    EXPECT_LT(created, timeline().IndexOf("client:OnLoadStart"));
    EXPECT_LT(start, show);
    EXPECT_LT(work, show);
    EXPECT_EQ(timeline().Count("adapter:Show"), 1);
    EXPECT_EQ(FakeEngine::Get().browsers.size(), 1u);
    client->browser()->GetHost()->CloseBrowser(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return client->browser() == nullptr; }, 5000));
}

INSTANTIATE_TEST_SUITE_P(FromEitherThread, CreationOrder, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "GuiThread" : "OtherThread"; });

// A client closes its browser between commands, in one turn of the UI thread: the call made before the
// close is answered once, by the close; nothing after the close reaches the engine, and a later call is
// answered at once.
TEST_F(RuntimeCore, ACloseBetweenCommandsAnswersThePendingCallOnceAndDropsTheRest) {
    CefRefPtr<RecordingClient> client = new RecordingClient(timeline(), "client");
    Create(client);
    CefRefPtr<CefBrowser> browser = Made(client);
    ASSERT_TRUE(browser);
    CefRefPtr<RecordingEvaluation> before = new RecordingEvaluation();
    CefRefPtr<RecordingEvaluation> after = new RecordingEvaluation();
    ASSERT_TRUE(CefPostTask(TID_UI, [browser, before, after] {
        browser->GetMainFrame()->EvaluateJavaScript("1", before);
        browser->GetHost()->CloseBrowser(true);
        browser->GetMainFrame()->ExecuteJavaScript("2", "", 0);
        browser->GetMainFrame()->LoadURL("https://example.test/later");
        browser->Reload();
        browser->GetHost()->SetZoomFactor(2.0);
        browser->GetMainFrame()->EvaluateJavaScript("3", after);
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return before->answers && after->answers && client->browser() == nullptr; }, 5000));
    // Anything still queued runs now.
    QCoreApplication::processEvents();

    EXPECT_EQ(before->answers, 1);
    EXPECT_FALSE(before->error.empty());
    EXPECT_EQ(after->answers, 1);
    EXPECT_EQ(after->error, "the browser closed before answering");
    const auto entries = timeline().Entries();
    const int close = timeline().IndexOf("adapter:Close");
    ASSERT_GT(close, timeline().IndexOf("adapter:Evaluate"));
    for (size_t i = size_t(close) + 1; i < entries.size(); ++i)
        EXPECT_NE(entries[i].rfind("adapter:", 0), 0u) << entries[i] << " after the close";
    EXPECT_EQ(timeline().Count("client:OnBeforeClose"), 1);
    EXPECT_FALSE(browser->GetMainFrame()->IsValid());
    EXPECT_FALSE(browser->IsLoading());
    EXPECT_TRUE(browser->GetHost()->TryCloseBrowser());
}

// Shutdown while the engine's events are still on their way to the clients and another thread keeps
// commanding the browsers: every event reported before it is heard, in order, each browser's close comes
// after them, and nothing is heard or run after CefShutdown returns.
TEST_F(RuntimeCore, ShutdownDeliversTheCallbacksUnderWayAndNothingAfter) {
    CefRefPtr<RecordingClient> first = new RecordingClient(timeline(), "first");
    CefRefPtr<RecordingClient> second = new RecordingClient(timeline(), "second");
    Create(first);
    Create(second);
    CefRefPtr<CefBrowser> browsers[] = {Made(first), Made(second)};
    ASSERT_TRUE(browsers[0] && browsers[1]);

    std::atomic<bool> stop{false};
    std::thread commands([&] {
        while (!stop) {
            for (CefRefPtr<CefBrowser>& browser : browsers) {
                browser->Reload();
                browser->GetMainFrame()->ExecuteJavaScript("0", "", 0);
                browser->GetHost()->SetZoomFactor(browser->GetHost()->GetZoomFactor());
                browser->IsLoading();
            }
        }
    });
    const int kTitles = 200;
    for (int i = 0; i < kTitles; ++i)
        for (auto& browser : FakeEngine::Get().browsers) browser->client().TitleChange(QString::number(i));
    CefShutdown();
    g_shut_down = true;
    stop = true;
    commands.join();
    QCoreApplication::processEvents();

    EXPECT_FALSE(CefPostTask(TID_UI, [] {}));
    for (const std::string name : {"first", "second"}) {
        SCOPED_TRACE(name);
        int last = -1;
        for (int i = 0; i < kTitles; ++i) {
            const int at = timeline().IndexOf(name + ":OnTitleChange:" + std::to_string(i));
            ASSERT_GT(at, last) << "title " << i;
            last = at;
        }
        EXPECT_GT(timeline().IndexOf(name + ":OnBeforeClose"), last);
        EXPECT_EQ(timeline().Count(name + ":OnBeforeClose"), 1);
    }
    for (auto& browser : FakeEngine::Get().browsers) EXPECT_TRUE(browser->closed());
    EXPECT_FALSE(first->browser());
    EXPECT_FALSE(second->browser());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("OAK_LOG_STDERR", "0", 0);
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // No engine, so any display will do; without one, Qt's offscreen platform.
    if (!getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
