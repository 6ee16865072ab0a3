// Host and page call each other by function name with string parameters.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include "OakTest.h"

using OakWebEngine::CWebEnginePage;

namespace {

struct Call {
    QString name;
    QStringList params;
};

// The callback appends to calls_ and Next takes from it, so a call heard while a test waits for
// another name stays queued until asked for. A test that counts calls_ must allow for the calls
// the page makes by itself.
class ScriptBridge : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>();
        page()->SetJavaScriptCallBack([this](const QString& name, const QStringList& params) {
            // One call off the GUI thread leaves the flag false for good, so a single check at a
            // test's end covers the calls before it.
            on_gui_thread_ = on_gui_thread_ && QThread::currentThread() == QCoreApplication::instance()->thread();
            calls_.push_back({name, params});
            return 0;
        });
    }
    CWebEnginePage* page() { return window_->page(); }
    bool Load(const QString& url) { return window_->LoadAndWait(url); }
    // Waits for the next call named `name` and returns it.
    Call Next(const QString& name, int timeout_ms = 15000) {
        // On a timeout this stays empty and no failure is recorded: the caller judges by the name
        // and parameters it gets back.
        Call found;
        oaktest::WaitUntil([&] {
            for (size_t i = 0; i < calls_.size(); ++i) {
                // The search runs from the oldest, so two calls of one name are handed out in
                // order of arrival, and each once, since the match is erased before returning.
                if (calls_[i].name == name) {
                    found = calls_[i];
                    calls_.erase(calls_.begin() + long(i));
                    return true;
                }
            }
            return false;
        }, timeout_ms);
        return found;
    }

    std::unique_ptr<oaktest::PageWindow> window_;
    std::vector<Call> calls_;
    bool on_gui_thread_ = true;
};

}  // namespace

TEST_F(ScriptBridge, HostCallsReachThePageWithExactlyTheStringsPassed) {
    ASSERT_TRUE(Load(oaktest::DataUrl("bridge_page.html")));
    // Each string would be damaged by a different slip on the way: quotes and backslashes end or
    // alter a script literal, U+2028 and U+2029 were line ends inside one in older JavaScript, "%s
    // %d" would matter to a format function, and a NUL before the digit 0 could be read as an
    // octal escape. A lone surrogate has no UTF-8 form, so it is lost wherever the text passes
    // through UTF-8.
    const QStringList params = {
        "It's", "C:\\dir", "\\'", "\"quoted\" and 'single'", "line\nbreak", "carriage\rreturn",
        QString("sep") + QChar(0x2028) + "ara" + QChar(0x2029) + "tors", "</script><b>x</b>", "emoji 🌳 done",
        "Grüße, 日本語, العربية", "", "tab\there", "back\\\\slashes\\", "${template}", "%s %d",
        QString("nul") + QChar(0) + "inside", QString(QChar(0)) + "0 then a digit",
        QString(QChar(0xD800)) + "lone surrogate"};
    page()->RunJavaScript("echo", params);
    const Call echoed = Next("echo");
    EXPECT_EQ(echoed.params, params);
    EXPECT_TRUE(on_gui_thread_);
}

TEST_F(ScriptBridge, RunJavaScriptLogsAndRefusesWithoutABrowser) {
    oaktest::LogCapture log;
    page()->RunJavaScript("show", {"a", "b"});
    EXPECT_TRUE(log.HasBody(4, "OakWebEngine", "[OakWebEngine::CWebEnginePage::RunJavaScript]RunJavaScript failed, cef browser is NULL."));
    ASSERT_TRUE(Load(oaktest::DataUrl("bridge_page.html")));
    log.Clear();
    page()->RunJavaScript("echo", {"a", "b"});
    page()->RunJavaScript("callOnlyName", {});
    EXPECT_TRUE(log.HasBody(2, "OakWebEngine",
                            "[OakWebEngine::CWebEnginePage::RunJavaScript]execute JaveScript,function name: echo.,param[0]: a"));
    EXPECT_TRUE(log.HasBody(4, "OakWebEngine",
                            "[OakWebEngine::CWebEnginePage::RunJavaScript]execute JaveScript,function name: callOnlyName.,param is null "));
    EXPECT_EQ(Next("echo").params, (QStringList{"a", "b"}));
    EXPECT_TRUE(Next("lonely").params.isEmpty());
    EXPECT_TRUE(oaktest::WaitUntil([&] {
        return log.HasBody(3, "OakWebEngine",
                           "[OakWebEngine::CClientHandler::OnProcessMessageReceived]excute <executeCefFunction>,called "
                           "function name:lonely,param is null ");
    }));
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine",
                            "[OakWebEngine::CClientHandler::OnProcessMessageReceived]excute <executeCefFunction>,called "
                            "function name:echo"));
}

TEST_F(ScriptBridge, PageChosenNameCannotStartALogLine) {
    ASSERT_TRUE(Load(oaktest::DataUrl("bridge_page.html")));
    oaktest::LogCapture log;
    // Written raw, the line feed would put the text after it at the start of a line, where it
    // looks like a real entry. The carriage return and U+2028 can break lines too.
    const QString name = QString("a\n2026-01-01 00:00:00.000 [5] [OakWebEngine] forged\rb") + QChar(0x2028) + "c";
    page()->RunJavaScript("executeCefFunction", {name, "p"});
    EXPECT_EQ(Next(name).params, QStringList{"p"});
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine",
                            "[OakWebEngine::CClientHandler::OnProcessMessageReceived]excute <executeCefFunction>,called "
                            "function name:a\\n2026-01-01 00:00:00.000 [5] [OakWebEngine] forged\\rb\\u2028c"));
    page()->RunJavaScript("executeCefFunction", {name});
    EXPECT_TRUE(Next(name).params.isEmpty());
    EXPECT_TRUE(log.HasBody(3, "OakWebEngine",
                            "[OakWebEngine::CClientHandler::OnProcessMessageReceived]excute <executeCefFunction>,called "
                            "function name:a\\n2026-01-01 00:00:00.000 [5] [OakWebEngine] forged\\rb\\u2028c,param is "
                            "null "));
}

// A name of a million characters reaches the host whole; its log line is cut, and says so.
TEST_F(ScriptBridge, APageChosenNameIsEscapedAndCutInTheLog) {
    ASSERT_TRUE(Load(oaktest::DataUrl("bridge_page.html")));
    oaktest::LogCapture log;
    // U+009B is the one-character form of the terminal sequence that starts with ESC and [, so
    // with 31m it would turn a terminal's text red. The name is 6 + 1048576 = 1048582 characters
    // long.
    const QString name = QString("\t\x7f") + QChar(0x9B) + "31m" + QString(1 << 20, 'x');
    page()->RunJavaScript("executeCefFunction", {name});
    EXPECT_EQ(Next(name).name, name);
    // The page's own early call may be heard after its load has ended: only this name's line counts.
    const std::vector<oaktest::LogLine> lines = log.Matching("called function name:\\t");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.rfind("[OakWebEngine::CClientHandler::OnProcessMessageReceived]excute <executeCefFunction>,"
                                  "called function name:\\t\\x7F\\u009B31mxxx", 0), 0u)
        << lines[0].text.substr(0, 200);
    EXPECT_LT(lines[0].text.size(), 5000u);
    EXPECT_NE(lines[0].text.find("...[cut, "), std::string::npos);
}

TEST_F(ScriptBridge, PageValuesArriveAsText) {
    ASSERT_TRUE(Load(oaktest::DataUrl("bridge_page.html")));
    // The page makes this call itself while loading, so the bridge function must be there before
    // the page's own scripts run.
    EXPECT_EQ(Next("early").params, QStringList{"before load"});
    page()->RunJavaScript("callTypes", {});
    EXPECT_EQ(Next("f").params, (QStringList{"1", "42", "2.5", "x", "", "", ""}));
    page()->RunJavaScript("callNoName", {});
    // An empty name is delivered too. A timeout would also give an empty name, so the parameter
    // "a" is what proves the call came.
    EXPECT_EQ(Next("").params, QStringList{"a"});
    page()->RunJavaScript("odd", {});
    // Six significant digits would turn 1000000 into 1e+06, as they turn the larger number into
    // 2.14748e+09, so whole numbers must keep a form of their own.
    EXPECT_EQ(Next("odd").params, (QStringList{"", "", "", "nan", "inf", "0", "2.14748e+09", "1000000"}));
}

TEST_F(ScriptBridge, CallsWithoutACallbackAreDropped) {
    ASSERT_TRUE(Load(oaktest::DataUrl("bridge_page.html")));
    // Takes the call the page made while loading, which would otherwise fail the check that calls_
    // is empty at the end.
    Next("early");
    page()->SetJavaScriptCallBack(nullptr);
    page()->RunJavaScript("echo", {"dropped"});
    oaktest::Spin(500);  // a dropped call leaves nothing to wait for: it must come in before the next callback
    page()->SetJavaScriptCallBack([this](const QString& name, const QStringList& params) {
        calls_.push_back({name, params});
        return 0;
    });
    page()->RunJavaScript("echo", {"kept"});
    EXPECT_EQ(Next("echo").params, QStringList{"kept"});
    EXPECT_TRUE(calls_.empty());
}

TEST_F(ScriptBridge, PageStringsArriveExactlyWhateverTheyStartWith) {
    ASSERT_TRUE(Load(oaktest::DataUrl("bridge_page.html")));
    page()->RunJavaScript("marks", {});
    // U+FEFF is the byte order mark and U+FFFE is what it looks like with its bytes swapped. A
    // decoder that honours them would remove the mark or swap the bytes of AB.
    const QStringList expected = {QString(QChar(0xFEFF)) + "AB", QString(QChar(0xFFFE)) + "AB",
                                  QString("A") + QChar(0xFEFF), QString(QChar(0xFEFF))};
    EXPECT_EQ(Next("marks").params, expected);
}

// The channel may not carry a very large call; then the whole call is refused and said so, never emptied.
TEST_F(ScriptBridge, AHugeParameterArrivesWholeOrTheCallIsRefused) {
    ASSERT_TRUE(Load(oaktest::DataUrl("bridge_page.html")));
    oaktest::LogCapture log;
    page()->RunJavaScript("big", {"64"});
    // Serves as a marker: calls arrive in order, so once "after" is heard the big call has either
    // been delivered before it or been refused.
    page()->RunJavaScript("echo", {"after"});
    ASSERT_EQ(Next("echo", 120000).params, QStringList{"after"});
    oaktest::Spin(200);  // the refusal's line may trail the next call; nothing marks it
    // A delivered call is already in calls_, so 100 ms is enough; an empty name means none came.
    const Call big = Next("big", 100);
    const bool refused = !log.Matching("the whole call is dropped").empty();
    // With no refusal logged, all 64 * 1024 * 1024 = 67108864 characters must be there. Had
    // nothing come at all, value(0) of the empty list gives an empty string and the size check
    // fails.
    if (refused) EXPECT_TRUE(big.name.isEmpty());
    else EXPECT_EQ(big.params.value(0).size(), 64 * 1024 * 1024);
}

TEST_F(ScriptBridge, BurstsAndLargeStringsArriveWholeAndInOrder) {
    ASSERT_TRUE(Load(oaktest::DataUrl("bridge_page.html")));
    page()->RunJavaScript("burst", {"10000"});
    // 10001 is the burst of 10000 and the call the page makes while loading.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return calls_.size() >= 10001; }, 60000)) << calls_.size();
    int expected = 0;
    for (const Call& call : calls_) {
        if (call.name != "burst") continue;
        // The page numbers its calls from 0, so a lost, doubled or swapped call fails at the first
        // number that is off.
        ASSERT_EQ(call.params, QStringList{QString::number(expected)});
        ++expected;
    }
    EXPECT_EQ(expected, 10000);
    page()->RunJavaScript("big", {"10"});
    const Call big = Next("big", 60000);
    ASSERT_EQ(big.params.size(), 1);
    EXPECT_EQ(big.params[0].size(), 10 * 1024 * 1024);
}

TEST_F(ScriptBridge, FramesCallLikeTheMainFrame) {
    oaktest::HttpServer other_origin;
    other_origin.Route("/child", {200, "text/html", "<script>executeCefFunction('fromFrame', 'cross-origin', 8)</script>", {}});
    oaktest::HttpServer top;
    top.Route("/top", {200, "text/html",
                       ("<iframe src='" + other_origin.Url("/child").replace("127.0.0.1", "localhost") + "'></iframe>").toUtf8(),
                       {}});
    // Over HTTP: a file page loads no other file on Qt 6, frames included.
    for (const char* name : {"bridge_frames.html", "bridge_child.html"}) top.RouteDataFile(name);
    ASSERT_TRUE(Load(top.Url("/bridge_frames.html")));
    EXPECT_EQ(Next("fromFrame").params, (QStringList{"same-origin", "7"}));
    page()->Load(top.Url("/top"));
    EXPECT_EQ(Next("fromFrame").params, (QStringList{"cross-origin", "8"}));
}

TEST_F(ScriptBridge, PageSeesNothingOfTheBridgeButItsFunction) {
    ASSERT_TRUE(Load(oaktest::DataUrl("bridge_page.html")));
    page()->RunJavaScript("reportBridgeTraces", {});
    EXPECT_EQ(Next("traces").params, (QStringList{"function", "undefined", "undefined", ""}));
}

TEST_F(ScriptBridge, TheCallbackMayReplaceItselfWhileItRuns) {
    ASSERT_TRUE(Load(oaktest::DataUrl("bridge_page.html")));
    Next("early");
    // Captures too big to sit inside the std::function: a callback freed while it runs is freed heap.
    auto seen = std::make_shared<QStringList>();
    const QString first = QString("first ").repeated(8);
    page()->SetJavaScriptCallBack([this, seen, first](const QString& name, const QStringList&) {
        page()->SetJavaScriptCallBack([seen](const QString& name, const QStringList&) {
            seen->append("second " + name);
            return 0;
        });
        // Reads both captures after the callback has replaced itself, so the running one has to be
        // kept alive until it returns.
        seen->append(first + name);
        return 0;
    });
    page()->RunJavaScript("echo", {"a"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return seen->size() == 1; }));
    page()->RunJavaScript("echo", {"b"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return seen->size() == 2; }));
    EXPECT_EQ(*seen, (QStringList{first + "echo", "second echo"}));
}
