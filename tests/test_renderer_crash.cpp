// A page whose renderer process is killed: loads end, calls fail instead of hanging, and the page works again.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "OakTest.h"

using OakWebEngine::CWebEnginePage;

namespace {

// One call made by page script. Watch's callback appends it and Next takes it out again, so what
// stays in calls_ is what no test step has consumed.
struct Call {
    QString name;
    QStringList params;
};

struct LoadError {
    int code;
    std::string text;
    std::string url;
};

// Because the number of load errors is stored when the signal arrives, a test can check the order
// of the two signals after both have come: 0 means the termination was reported first.
struct Termination {
    OakWebEngine::RenderProcessTerminationStatus status;
    int exit_code;
    size_t errors_before;  // load errors reported before it
};

// The page's renderer as Qt WebEngine knows it; 0 while it has none.
qint64 RendererPid(CWebEnginePage* page) {
    QWebEngineView* view = page->findChild<QWebEngineView*>();
    return view ? view->page()->renderProcessPid() : 0;
}

// The script calls 'ready' while the document is being parsed, so it arrives even when the load
// cannot finish. It carries path and query, which tells one load from the next: '/page' and then
// '/page?again'. The other functions each serve one kind of answer: through the bridge, as a
// return value, or not at all.
const char* kPage = "<!DOCTYPE html><title>Renderer</title><p>a needle in a page</p><script>"
                    "function echo(text) { executeCefFunction('echo', text); }"
                    "function twice(text) { return text + text; }"
                    "function never() { return new Promise(function () {}); }"
                    "executeCefFunction('ready', location.pathname + location.search);"
                    "</script>";

class RendererCrash : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(oaktest::StartEngine());
        // Nothing ever answers here: an image from it keeps its page loading.
        ASSERT_TRUE(hanging_.listen(QHostAddress::LocalHost, 0));
        server_.Route("/page", {200, "text/html", kPage, {}});
        // The port was chosen by the system in listen above, so this route has to be built after
        // it. The image follows the script in the body, so 'ready' is sent while the load is still
        // open.
        server_.Route("/slow", {200, "text/html",
                                QByteArray(kPage) + "<img src='http://127.0.0.1:" +
                                    QByteArray::number(hanging_.serverPort()) + "/never'>",
                                {}});
        window_ = std::make_unique<oaktest::PageWindow>();
        Watch(page());
    }
    CWebEnginePage* page() { return window_->page(); }

    // Feeds the signals of a page into the fixture's members. The last test watches a second page
    // as well, and the records do not tell the two apart; it clears errors_ in between for that
    // reason.
    void Watch(CWebEnginePage* watched) {
        watched->SetJavaScriptCallBack([this](const QString& name, const QStringList& params) {
            calls_.push_back({name, params});
            return 0;
        });
        QObject::connect(watched, &CWebEnginePage::SignalLoadError, [this](int code, std::string text, std::string url) {
            errors_.push_back({code, text, url});
        });
        QObject::connect(watched, &CWebEnginePage::SignalLoadEnd, [this] { ++ends_; });
        QObject::connect(watched, &CWebEnginePage::SignalLoadingStateChange,
                         [this](bool is_loading, bool, bool) { loading_ = is_loading; });
        QObject::connect(watched, &CWebEnginePage::SignalRenderProcessTerminated,
                         [this](OakWebEngine::RenderProcessTerminationStatus status, int exit_code) {
                             terminations_.push_back({status, exit_code, errors_.size()});
                         });
    }

    // Waits for the next call named `name` and returns its parameters, joined by '|'.
    std::string Next(const QString& name, int timeout_ms = 15000) {
        // Returned on a timeout, so that the comparison fails with a readable text.
        QStringList found = {"(no call)"};
        oaktest::WaitUntil([&] {
            // Takes the oldest match and erases it, so the same name asked for again needs a newer
            // call: the 'ready' of a reload cannot be confused with that of the first load. Calls
            // with other names stay for later.
            for (size_t i = 0; i < calls_.size(); ++i) {
                if (calls_[i].name == name) {
                    found = calls_[i].params;
                    calls_.erase(calls_.begin() + long(i));
                    return true;
                }
            }
            return false;
        }, timeout_ms);
        return found.join('|').toStdString();
    }

    bool KillRenderer() {
        const qint64 pid = RendererPid(page());
        // The check pid > 0 has to come first: kill with 0 would signal the whole process group of
        // the test. The wait covers only Qt's pid; the termination signal is awaited by the tests
        // themselves.
        return pid > 0 && kill(pid_t(pid), SIGKILL) == 0 && oaktest::WaitUntil([&] { return RendererPid(page()) == 0; });
    }

    // Both directions of the bridge: the host calls the page and the page answers.
    void ExpectBridgeWorks(const QString& text) {
        page()->RunJavaScript("echo", {text});
        EXPECT_EQ(Next("echo"), text.toStdString());
    }

    QTcpServer hanging_;
    oaktest::HttpServer server_;
    std::unique_ptr<oaktest::PageWindow> window_;
    std::vector<Call> calls_;
    std::vector<LoadError> errors_;
    std::vector<Termination> terminations_;
    // Counts up only. A test notes the value before it starts a load and waits for a larger one,
    // so an earlier end does not satisfy the wait.
    int ends_ = 0;
    bool loading_ = false;
};

}  // namespace

TEST_F(RendererCrash, PageWorksAgainAfterReloadOrLoadWhenItsRendererDiesAtRest) {
    const QString url = server_.Url("/page");
    ASSERT_TRUE(window_->LoadAndWait(url));
    EXPECT_EQ(Next("ready"), "/page");
    oaktest::LogCapture log;
    ASSERT_TRUE(KillRenderer());
    ASSERT_TRUE(oaktest::WaitUntil([&] { return !terminations_.empty(); }));
    EXPECT_EQ(terminations_[0].status, OakWebEngine::RenderProcessKilled);
    EXPECT_EQ(terminations_[0].exit_code, SIGKILL);
    EXPECT_TRUE(log.HasBody(4, "OakWebEngine",
                            "[OakWebEngine::CClientHandler::OnRenderProcessTerminated]Renderer process terminated, "
                            "status: 1, exit code: 9.url:" + url.toStdString()));

    // Refused at once, not kept: kept, it would stop every later script of the page on Qt 5.
    page()->RunJavaScript("echo", {"while dead"});
    EXPECT_TRUE(oaktest::WaitUntil([&] {
        return log.HasBody(4, "OakWebEngine",
                           "[CefFrame::ExecuteJavaScript]The page's renderer is gone; the script is not run. "
                           "A reload or a load starts a new one.");
    }));

    const int ends = ends_;
    ASSERT_TRUE(page()->Reload());
    ASSERT_TRUE(oaktest::WaitUntil([&] { return ends_ > ends; }));
    EXPECT_EQ(Next("ready"), "/page");
    ExpectBridgeWorks("after reload");

    ASSERT_TRUE(window_->LoadAndWait(server_.Url("/page?again")));
    EXPECT_EQ(Next("ready"), "/page?again");
    ExpectBridgeWorks("after load");
    // Had the refused script been run by a later renderer, its echo would have failed one of the
    // bridge checks or still be in calls_ here.
    for (const Call& call : calls_) EXPECT_NE(call.params.join(QString()), "while dead");
}

TEST_F(RendererCrash, LoadInProgressEndsWithAnErrorWhenItsRendererDies) {
    const QString url = server_.Url("/slow");
    ASSERT_TRUE(page()->Load(url));
    // The script has run, so there is a renderer to kill, while the unanswered image keeps the
    // load open.
    EXPECT_EQ(Next("ready"), "/slow");
    ASSERT_TRUE(loading_);
    ASSERT_TRUE(KillRenderer());

    ASSERT_TRUE(oaktest::WaitUntil([&] { return !errors_.empty(); }));
    EXPECT_EQ(errors_[0].code, -2);
    EXPECT_EQ(errors_[0].text, "net::ERR_FAILED");
    EXPECT_EQ(errors_[0].url, url.toStdString());
    // No wait is needed: the termination precedes the error already seen, which errors_before == 0
    // confirms below.
    ASSERT_EQ(terminations_.size(), 1u);
    EXPECT_EQ(terminations_[0].status, OakWebEngine::RenderProcessKilled);
    EXPECT_EQ(terminations_[0].errors_before, 0u);
    EXPECT_TRUE(oaktest::WaitUntil([&] { return !loading_; }));
    oaktest::Spin(500);  // a second error or an end would come now; with the renderer gone nothing can follow
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(ends_, 0);

    ASSERT_TRUE(page()->Reload());
    // The image hangs again, so this load does not end either; 'ready' is what shows the new
    // renderer at work.
    EXPECT_EQ(Next("ready"), "/slow");
    ExpectBridgeWorks("after reload");
}

// Calls that wait for an answer from the page get a failure at once, not a wait without end.
TEST_F(RendererCrash, CallsWithAnAnswerFailWhileTheRendererIsGoneAndWorkAgainAfterReload) {
    ASSERT_TRUE(window_->LoadAndWait(server_.Url("/page")));
    EXPECT_EQ(Next("ready"), "/page");
    std::vector<std::pair<int, int>> finds;
    QObject::connect(page(), &CWebEnginePage::SignalFindResult,
                     [&](int active, int count) { finds.emplace_back(active, count); });
    // The flag is separate from the value because a failed call answers with an invalid QVariant,
    // which is also what an unanswered one holds.
    struct Answer {
        bool done = false;
        QVariant value;
    };
    auto call = [&](const QString& name, Answer& answer) {
        page()->RunJavaScript(name, {"ab"}, [&answer](const QVariant& value) {
            answer.done = true;
            answer.value = value;
        });
    };
    QTemporaryDir dir;
    // The result starts at -1 for no answer yet and becomes 0 for failure or 1 for success.
    auto print = [&](const QString& name, int& result) {
        page()->PrintToPdf(dir.filePath(name), QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                           [&result](bool ok, const QString&) { result = ok ? 1 : 0; });
    };

    Answer pending;
    call("never", pending);
    // Gives the page the chance to answer, so that the call is known to be still waiting when the
    // renderer is killed.
    ASSERT_TRUE(oaktest::RoundTrip(page()));
    ASSERT_FALSE(pending.done);
    ASSERT_TRUE(KillRenderer());
    ASSERT_TRUE(oaktest::WaitUntil([&] { return !terminations_.empty(); }));
    EXPECT_TRUE(oaktest::WaitUntil([&] { return pending.done; }, 5000));
    EXPECT_FALSE(pending.value.isValid());

    Answer dead;
    call("twice", dead);
    int printed_dead = -1;
    print("dead.pdf", printed_dead);
    // The search is accepted even without a renderer; its failure shows in the signal, as 0
    // matches.
    ASSERT_TRUE(page()->FindText("needle", true, false));
    EXPECT_TRUE(oaktest::WaitUntil([&] { return dead.done && printed_dead >= 0 && !finds.empty(); }, 5000))
        << dead.done << " " << printed_dead << " " << finds.size();
    EXPECT_FALSE(dead.value.isValid());
    EXPECT_EQ(printed_dead, 0);
    EXPECT_EQ(finds, (std::vector<std::pair<int, int>>{{0, 0}}));

    const int ends = ends_;
    ASSERT_TRUE(page()->Reload());
    ASSERT_TRUE(oaktest::WaitUntil([&] { return ends_ > ends; }));
    Answer alive;
    call("twice", alive);
    int printed = -1;
    print("alive.pdf", printed);
    // Drops the {0, 0} of the dead renderer, which would otherwise end the next wait at once and
    // stay in the list compared below.
    finds.clear();
    ASSERT_TRUE(page()->FindText("needle", true, false));
    EXPECT_TRUE(oaktest::WaitUntil([&] { return alive.done && printed >= 0 && !finds.empty(); }))
        << alive.done << " " << printed << " " << finds.size();
    EXPECT_EQ(alive.value.toString().toStdString(), "abab");
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(finds, (std::vector<std::pair<int, int>>{{1, 1}}));
}

// Last in this file: no renderer can start in this process afterwards.
TEST_F(RendererCrash, LoadsEndWithAnErrorWhenNoRendererCanStart) {
    ASSERT_TRUE(window_->LoadAndWait(server_.Url("/page")));
    // This also takes the process that new renderers are forked from, so a later load finds
    // nothing to start one with.
    for (int pid : oaktest::Descendants(getpid())) kill(pid, SIGKILL);
    // The killed renderer's own end first (its status is unknown once its zygote is gone).
    ASSERT_TRUE(oaktest::WaitUntil([&] { return RendererPid(page()) == 0 && !terminations_.empty(); }));

    terminations_.clear();
    ASSERT_TRUE(page()->Load(server_.Url("/page?after")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return !errors_.empty(); }));
    EXPECT_EQ(errors_[0].code, -2);
    EXPECT_TRUE(oaktest::WaitUntil([&] { return !loading_; }));
    ASSERT_FALSE(terminations_.empty());
    for (const Termination& termination : terminations_)
        EXPECT_EQ(termination.status, OakWebEngine::RenderProcessLaunchFailed);

    errors_.clear();
    oaktest::PageWindow second;
    Watch(second.page());
    ASSERT_TRUE(second.page()->Load(server_.Url("/page?second")));
    EXPECT_TRUE(oaktest::WaitUntil([&] { return !errors_.empty(); }));
    // The one end is that of the first load; the two failed ones reported errors instead.
    EXPECT_EQ(ends_, 1);
}
