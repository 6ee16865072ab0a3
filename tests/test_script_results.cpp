// Host calls that bring the page function's value back, and page calls that say which frame made them.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <QCoreApplication>
#include <QSize>
#include <QThread>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "OakTest.h"

using OakWebEngine::CWebEnginePage;

namespace {

// A value as text with its kinds, the same on both Qt majors: int:1, double:2.5, null, [..], {k=..}.
QString DescribeValue(const QVariant& value) {
    // An invalid value is how a failed call answers, while a page's null is a valid one, so the
    // two get different texts.
    if (!value.isValid()) return "invalid";
    switch (value.userType()) {
    case QMetaType::Nullptr: return "null";
    case QMetaType::Bool: return value.toBool() ? "true" : "false";
    case QMetaType::Int: return "int:" + QString::number(value.toInt());
    // Twelve digits print 2147483648 whole, but 1.7e12 has exponent 12, which is no longer below
    // the precision, so it comes out as 1.7e+12.
    case QMetaType::Double: return "double:" + QString::number(value.toDouble(), 'g', 12);
    case QMetaType::QString: return "'" + value.toString() + "'";
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant& item : value.toList()) items << DescribeValue(item);
        return "[" + items.join(",") + "]";
    }
    case QMetaType::QVariantMap: {
        QStringList items;
        const QVariantMap map = value.toMap();
        // A QVariantMap is sorted by key, so the text does not depend on the order in which the
        // page made its properties.
        for (auto it = map.begin(); it != map.end(); ++it) items << it.key() + "=" + DescribeValue(it.value());
        return "{" + items.join(",") + "}";
    }
    default: return QString("other:") + value.typeName();
    }
}

std::string Describe(const QVariant& value) {
    return DescribeValue(value).toStdString();
}

// Every answer one call received, and whether each came on the GUI thread.
struct Answers {
    std::vector<QVariant> values;
    bool on_gui_thread = true;
};

class ScriptResults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>();
    }
    CWebEnginePage* page() { return window_->page(); }
    // The callback shares ownership of the answers, so one that comes after the test has stopped
    // looking still writes to live memory. The list is returned empty and fills while the test
    // waits.
    std::shared_ptr<Answers> Call(const QString& func, const QStringList& params) {
        auto answers = std::make_shared<Answers>();
        page()->RunJavaScript(func, params, [answers](const QVariant& value) {
            answers->on_gui_thread =
                answers->on_gui_thread && QThread::currentThread() == QCoreApplication::instance()->thread();
            answers->values.push_back(value);
        });
        return answers;
    }
    // The one answer of a call, once it has come.
    QVariant Answer(const std::shared_ptr<Answers>& answers) {
        EXPECT_TRUE(oaktest::WaitUntil([&] { return !answers->values.empty(); }));
        oaktest::Spin(50);  // a second answer would come now; the page may be gone, so no round trip shows it
        EXPECT_EQ(answers->values.size(), 1u);
        EXPECT_TRUE(answers->on_gui_thread);
        return answers->values.empty() ? QVariant() : answers->values.front();
    }
    // Composes the whole log line, full stop included, so reasons are passed without one.
    bool HasFailure(const oaktest::LogCapture& log, const std::string& func, const std::string& reason) {
        return log.HasBody(4, "OakWebEngine",
                           "[OakWebEngine::CWebEnginePage::RunJavaScript]RunJavaScript failed, function name: " + func +
                               ", " + reason + ".");
    }

    std::unique_ptr<oaktest::PageWindow> window_;
};

}  // namespace

TEST_F(ScriptResults, EachKindOfValueComesBack) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("script_results.html")));
    // A whole number that fits 32 bits comes back as int; 2147483648 is one above the largest, so
    // it is a double. The same rule splits the dates, which come back as plain numbers: 1234 as
    // int, 1.7e+12 as double. Properties and list items that have no value to carry stay as null
    // and keep their places. In cycle the map's reference to itself is null, while in shared the
    // same content under two keys is given in full both times.
    const std::vector<std::pair<QString, std::string>> cases = {
        {"string", "'It's \"quoted\"\nand 日本語'"},
        {"int", "int:42"},
        {"negative", "int:-7"},
        {"double", "double:2.5"},
        {"big", "double:2147483648"},
        {"yes", "true"},
        {"no", "false"},
        {"list", "[int:1,'a',null,[int:2,double:3.5]]"},
        {"map", "{a=int:1,b={c='x',d=[true]},e=null}"},
        {"nothing", "null"},
        {"undef", "null"},
        {"resolved", "'settled'"},
        {"later", "{done=[int:1,int:2]}"},
        {"awaited", "'after await'"},
        {"date", "int:1234"},
        {"lateDate", "double:1.7e+12"},
        {"badDate", "null"},
        {"dates", "{at=double:1.7e+12,list=[int:1234]}"},
        {"settledDate", "int:1234"},
        {"holes", "{b=null,f=null,i=null,k=int:1,n=null,s=null}"},
        {"listHoles", "[null,null,null,int:2]"},
        {"cycle", "{list=[null],name='a',self=null}"},
        {"shared", "{x={d=int:1234},y={d=int:1234}}"},
        {"ownProto", "{__proto__={at=int:0},d=int:1}"},
        {"claimsDate", "{a=int:1}"},
    };
    std::vector<std::shared_ptr<Answers>> answers;
    // All calls go out before any answer is read, so many are open at once and each answer must
    // find its own call, even when some settle later than others.
    for (const auto& entry : cases) answers.push_back(Call("value", {entry.first}));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Describe(Answer(answers[i])), cases[i].second) << cases[i].first.toStdString();
}

// `levels` lists ([..]) or maps ({k=..}) around `inner`, as DescribeValue gives them.
std::string Nested(int levels, const std::string& kind, const std::string& inner) {
    std::string text = inner;
    for (int i = 0; i < levels; ++i) text = kind == "list" ? "[" + text + "]" : "{k=" + text + "}";
    return text;
}

TEST_F(ScriptResults, StringsComeBackExactlyLoneSurrogatesIncluded) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("script_results.html")));
    // The first two strings hold half of a surrogate pair; the third holds a whole one, D83C DF33,
    // which is the single character U+1F333.
    const QVariantList expected = {QString(QChar(0xD800)) + " lone", QString("a") + QChar(0xDFFF) + "b",
                                   QString(QChar(0xD83C)) + QChar(0xDF33) + " pair"};
    // Compared as QStrings: Describe goes through UTF-8, which has no form for a lone surrogate,
    // so it could not tell a kept one from a replaced one.
    EXPECT_EQ(Answer(Call("value", {"surrogates"})).toList(), expected);
    EXPECT_EQ(Answer(Call("value", {"lone"})).toString(), QString(QChar(0xDC00)));
    EXPECT_EQ(Answer(Call("value", {"loneLater"})).toMap().value("s").toString(), QString(QChar(0xDBFF)));
}

// Deeper than 100 arrays or objects, or longer than 32 Mi characters as text, a value is refused with the
// reason; the page's renderer lives and later calls are answered.
TEST_F(ScriptResults, ValuesTooDeepOrTooLargeAreRefusedWithTheReason) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("script_results.html")));
    oaktest::LogCapture log;
    int ended = 0;
    QObject::connect(page(), &CWebEnginePage::SignalRenderProcessTerminated, [&] { ++ended; });
    // Exactly 100 levels still come back, and the refusals below begin at 101, so both sides of
    // the limit are held.
    for (const std::string kind : {"map", "list"})
        EXPECT_EQ(Describe(Answer(Call("deep", {"100", QString::fromStdString(kind)}))), Nested(100, kind, "int:1"))
            << kind;
    const std::string too_deep = "the value is nested deeper than 100 levels";
    // 33554432 is 32 * 1024 * 1024. The length is that of the value as text: hugeLater is asked
    // for the same 40000000 but counts 40000011, as what surrounds the string is counted too.
    const std::vector<std::pair<QStringList, std::string>> refused = {
        {{"deep", "101", "map"}, too_deep},
        {{"deep", "101", "list"}, too_deep},
        {{"deep", "5000", "map"}, too_deep},
        {{"huge", "40000000"}, "the value is larger than the 33554432 characters that come back (40000000)"},
        {{"hugeLater", "40000000"}, "the value is larger than the 33554432 characters that come back (40000011)"},
    };
    for (const auto& entry : refused) {
        SCOPED_TRACE(entry.first.join(' ').toStdString());
        EXPECT_FALSE(Answer(Call(entry.first[0], entry.first.mid(1))).isValid());
        EXPECT_TRUE(HasFailure(log, entry.first[0].toStdString(), entry.second));
    }
    EXPECT_EQ(Describe(Answer(Call("whoami", {}))), "'Script results'");
    EXPECT_EQ(ended, 0);
}

// A page that answers the calls itself, before the engine's helper is there, is bounded all the same.
TEST_F(ScriptResults, AnAnswerIsBoundedWhoeverGivesIt) {
    oaktest::HttpServer server;
    // The page defines the helper's name first. A property made by defineProperty is neither
    // writable nor configurable unless told so, which keeps the page's function in place, and it
    // hands back whatever the called function returns, with no bound of its own.
    server.Route("/own", {200, "text/html",
                          "<script>Object.defineProperty(window, '__oakScriptCall',"
                          " { value: function (call) { return typeof call === 'function' ? call() : null; } });"
                          "function huge() { return 'x'.repeat(40000000); }"
                          "function deep() { var v = 'core'; for (var i = 0; i < 5000; ++i) v = [v];"
                          " return {j: JSON.stringify(v), v: v}; }"
                          "function fine() { return 'fine'; }</script>",
                          {}});
    ASSERT_TRUE(window_->LoadAndWait(server.Url("/own")));
    oaktest::LogCapture log;
    int ended = 0;
    QObject::connect(page(), &CWebEnginePage::SignalRenderProcessTerminated, [&] { ++ended; });
    EXPECT_FALSE(Answer(Call("huge", {})).isValid());
    EXPECT_TRUE(HasFailure(log, "huge", "the value is larger than the 33554432 characters that come back (40000000)"));
    // deep returns 5000 nested arrays together with their JSON under the names v and j, the shape
    // the forged answers of a later test take too. The page checks nothing, so the limit has to
    // hold without its help.
    EXPECT_FALSE(Answer(Call("deep", {})).isValid());
    EXPECT_TRUE(HasFailure(log, "deep", "the value is nested deeper than 100 levels"));
    EXPECT_EQ(Describe(Answer(Call("fine", {}))), "'fine'");
    EXPECT_EQ(ended, 0);
}

TEST_F(ScriptResults, ParametersAreEscapedAsForRunJavaScript) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("script_results.html")));
    const QStringList params = {"It's", "C:\\dir", "\\'", "line\nbreak", QString("a") + QChar(0x2028) + "b", "</script>"};
    QVariantList expected;
    for (const QString& param : params) expected << param;
    EXPECT_EQ(Answer(Call("echo", params)).toList(), expected);
    EXPECT_EQ(Describe(Answer(Call("echo", {}))), "[]");
}

TEST_F(ScriptResults, ExceptionsAndRejectionsGiveAnInvalidValueAndTheirMessage) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("script_results.html")));
    oaktest::LogCapture log;
    // The message is the thrown value as text: an Error gives its name and message, a bare string
    // just itself. Line breaks in it are escaped, so "[forged]" cannot begin a log line. A
    // rejected promise is reported in the same form as a throw.
    const std::vector<std::pair<QString, std::string>> cases = {
        {"custom", "exception: RangeError: out of range"},
        {"string", "exception: a bare string"},
        {"lines", "exception: Error: first line\\n[forged]second line\\rthird"},
        {"reject", "exception: Error: refused"},
        {"rejectLater", "exception: late no"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(Describe(Answer(Call("fails", {entry.first}))), "invalid") << entry.first.toStdString();
        EXPECT_TRUE(HasFailure(log, "fails", entry.second)) << entry.second;
    }
    EXPECT_EQ(Describe(Answer(Call("missingFunction", {}))), "invalid");
    EXPECT_TRUE(HasFailure(log, "missingFunction", "exception: ReferenceError: missingFunction is not defined"));
    // With nothing thrown the same function answers null, which is a value, so invalid stands for
    // failure alone.
    EXPECT_EQ(Describe(Answer(Call("fails", {"none"}))), "null");
}

TEST_F(ScriptResults, CallsMadeWhileLoadingRunInTheDocumentBeingLoaded) {
    // Before the browser exists: the call waits for the first document.
    ASSERT_TRUE(page()->Load(oaktest::DataUrl("script_results.html")));
    const auto first = Call("whoami", {});
    EXPECT_EQ(Describe(Answer(first)), "'Script results'");
    // Right after a later Load: the call waits for that document, not the one showing.
    ASSERT_TRUE(page()->Load(oaktest::DataUrl("script_results_other.html")));
    const auto second = Call("whoami", {});
    EXPECT_EQ(Describe(Answer(second)), "'Other document'");
}

TEST_F(ScriptResults, ACallWithoutABrowserFailsAndSaysSo) {
    oaktest::LogCapture log;
    const auto answers = Call("whoami", {});
    // The failure must reach the callback after Call has returned, so a caller is not re-entered
    // from its own call.
    EXPECT_TRUE(answers->values.empty()) << "answered inside the call";
    EXPECT_EQ(Describe(Answer(answers)), "invalid");
    EXPECT_TRUE(log.HasBody(4, "OakWebEngine", "[OakWebEngine::CWebEnginePage::RunJavaScript]RunJavaScript failed, cef browser is NULL."));
}

TEST_F(ScriptResults, CallsFailWhenThePageNavigatesOrGoesBeforeAnswering) {
    ASSERT_TRUE(window_->LoadAndWait(oaktest::DataUrl("script_results.html")));
    oaktest::LogCapture log;
    const auto navigated = Call("never", {});
    // The round trip lets the call start in the page first. Without it the call might not have
    // begun when Load is called, and a call that waits for a load runs in the new document.
    ASSERT_TRUE(oaktest::RoundTrip(page()));
    ASSERT_TRUE(page()->Load(oaktest::DataUrl("script_results_other.html")));
    EXPECT_EQ(Describe(Answer(navigated)), "invalid");
    EXPECT_TRUE(HasFailure(log, "never", "the page navigated before answering"));

    const auto destroyed = Call("never", {});
    ASSERT_TRUE(oaktest::RoundTrip(page()));
    // The answer outlives the page: it is delivered later, when the page is gone, so the checks
    // after this use the answers and the log alone.
    window_->DestroyPage();
    EXPECT_TRUE(destroyed->values.empty()) << "answered inside the page's destructor";
    EXPECT_EQ(Describe(Answer(destroyed)), "invalid");
    EXPECT_TRUE(HasFailure(log, "never", "the browser closed before answering"));
}

TEST_F(ScriptResults, ANewDocumentCannotAnswerForTheOneThatWasCalled) {
    // The document goes while its call is open; the next one answers every slot it is asked for, under
    // the helper's own name and in every shape an answer may take. A javascript: URL makes that document
    // without a load.
    const QByteArray forger = "<script>Object.defineProperty(window, '__oakScriptCall',"
                              " { value: function () { return { v: 'forged', j: JSON.stringify('forged') }; } });</script>";
    oaktest::HttpServer server;
    server.Route("/forger", {200, "text/html", forger, {}});
    // The javascript: URL's text as a string of the calling page's script.
    const QByteArray javascript_url = "javascript:'" + QByteArray(forger).replace("'", "\\'") + "'";
    // This string sits in double quotes inside a script element. Backslashes are doubled first, so
    // that the escaped single quotes survive the outer literal; then </ gets a backslash, which
    // keeps the inner closing tag from ending the element. In the other order that new backslash
    // would be doubled too. Double quotes are not escaped here, so forger must hold none.
    const QByteArray quoted = QByteArray(javascript_url).replace("\\", "\\\\").replace("</", "<\\/");
    const std::vector<QByteArray> ways = {"location.href = '/forger'", "location.href = \"" + quoted + "\""};
    for (const QByteArray& way : ways) {
        SCOPED_TRACE(way.toStdString());
        // The route is set again for each way, so the page loaded next leaves by that way. The 100
        // ms let the call open, with its promise unsettled, before the document goes.
        server.Route("/called", {200, "text/html",
                                 "<script>function never() { setTimeout(function () { " + way + "; }, 100);"
                                 " return new Promise(function () {}); }</script>", {}});
        ASSERT_TRUE(window_->LoadAndWait(server.Url("/called")));
        const auto answers = Call("never", {});
        // If the next document's answer were taken, this would read 'forged'. Answer also waits a
        // little longer, so a forged one that came second would be counted.
        EXPECT_EQ(Describe(Answer(answers)), "invalid");
    }
}

namespace {

// One call heard through the frame form of the callback; frame_url is the address of the frame
// that called, not of the page around it.
struct FrameCall {
    QString name;
    QStringList params;
    QString frame_url;
    bool is_main_frame;
};

}  // namespace

TEST(FrameCalls, EachCallSaysWhichFrameMadeIt) {
    ASSERT_TRUE(oaktest::StartEngine());
    oaktest::HttpServer other_origin;
    other_origin.Route("/child", {200, "text/html", "<script>executeCefFunction('fromFrame', 'child')</script>", {}});
    oaktest::HttpServer top;
    top.Route("/top", {200, "text/html",
                       ("<script>executeCefFunction('fromTop', 'top')</script><iframe src='" +
                        other_origin.Url("/child") + "'></iframe>").toUtf8(),
                       {}});
    oaktest::PageWindow window;
    std::vector<FrameCall> calls;
    std::vector<QString> plain;
    window.page()->SetJavaScriptCallBack([&](const QString& name, const QStringList&) {
        plain.push_back(name);
        return 0;
    });
    window.page()->SetJavaScriptCallBackWithFrame(
        [&](const QString& name, const QStringList& params, const QString& frame_url, bool is_main_frame) {
            // Both callbacks get each call. At the first one plain already holds 1 name while
            // calls holds 0; the entry is added after the check, so the difference stays 1.
            EXPECT_EQ(plain.size(), calls.size() + 1) << "the plain callback hears each call first";
            calls.push_back({name, params, frame_url, is_main_frame});
            return 0;
        });
    ASSERT_TRUE(window.page()->Load(top.Url("/top")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return calls.size() >= 2; }));
    std::map<QString, FrameCall> by_name;
    for (const FrameCall& call : calls) by_name[call.name] = call;
    ASSERT_EQ(by_name.count("fromTop"), 1u);
    ASSERT_EQ(by_name.count("fromFrame"), 1u);
    EXPECT_EQ(by_name["fromTop"].frame_url, top.Url("/top"));
    EXPECT_TRUE(by_name["fromTop"].is_main_frame);
    EXPECT_EQ(by_name["fromTop"].params, QStringList{"top"});
    EXPECT_EQ(by_name["fromFrame"].frame_url, other_origin.Url("/child"));
    EXPECT_FALSE(by_name["fromFrame"].is_main_frame);
    EXPECT_EQ(by_name["fromFrame"].params, QStringList{"child"});

    // Without the frame form set, calls still reach the plain callback alone.
    window.page()->SetJavaScriptCallBackWithFrame(nullptr);
    calls.clear();
    plain.clear();
    window.page()->Load(top.Url("/top"));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return plain.size() >= 2; }));
    // Two plain calls are in; the round trip gives a frame-form call still under way time to come
    // before the list is checked.
    ASSERT_TRUE(oaktest::RoundTrip(window.page()));
    EXPECT_TRUE(calls.empty());
}

// Frames that may run scripts call too: an srcdoc frame (its parent's origin), a sandboxed one (an
// opaque origin, so no address it gives can be checked), and documents rewritten by document.open().
TEST(FrameCalls, SrcdocSandboxedAndReopenedDocumentsCall) {
    ASSERT_TRUE(oaktest::StartEngine());
    oaktest::HttpServer other_origin;
    other_origin.Route("/sandboxed", {200, "text/html", "<script>executeCefFunction('fromSandboxed')</script>", {}});
    other_origin.Route("/reopened", {200, "text/html",
                                     "<script>onload = function () { document.open();"
                                     " document.write('<p>rewritten</p>'); document.close();"
                                     " executeCefFunction('fromReopenedFrame'); };</script>",
                                     {}});
    // Url("") serves as the server's base, to which the paths are added. Under the name localhost
    // it is another site than the page at 127.0.0.1.
    const QString other = other_origin.Url("").replace("127.0.0.1", "localhost");
    oaktest::HttpServer top;
    // The page has one frame of each kind, and reopen() rewrites the page itself, calling once at
    // once and once from a timer 10 ms later, so that both a call in the same script turn and one
    // after it are covered.
    top.Route("/top", {200, "text/html",
                       ("<iframe srcdoc=\"<script>executeCefFunction('fromSrcdoc')</script>\"></iframe>"
                        "<iframe sandbox='allow-scripts' src='" + other + "/sandboxed'></iframe>"
                        "<iframe src='" + other + "/reopened'></iframe>"
                        "<script>function reopen() { document.open(); document.write('<p>new</p>'); document.close();"
                        " executeCefFunction('fromReopenedTop'); setTimeout(function () {"
                        " executeCefFunction('laterFromReopenedTop'); }, 10); }</script>").toUtf8(),
                       {}});
    oaktest::PageWindow window;
    std::map<QString, FrameCall> calls;
    window.page()->SetJavaScriptCallBackWithFrame(
        [&](const QString& name, const QStringList& params, const QString& frame_url, bool is_main_frame) {
            calls[name] = {name, params, frame_url, is_main_frame};
            return 0;
        });
    ASSERT_TRUE(window.LoadAndWait(top.Url("/top")));
    ASSERT_TRUE(oaktest::WaitUntil([&] {
        return calls.count("fromSrcdoc") && calls.count("fromSandboxed") && calls.count("fromReopenedFrame");
    })) << calls.size();
    EXPECT_EQ(calls["fromSrcdoc"].frame_url, "about:srcdoc");
    // A sandboxed frame without allow-same-origin has an opaque origin, so a fixed text stands in
    // place of an address that cannot be checked; the frame that reopened itself keeps its real
    // one.
    EXPECT_EQ(calls["fromSandboxed"].frame_url, "about:opaque-origin");
    EXPECT_EQ(calls["fromReopenedFrame"].frame_url, other + "/reopened");
    for (const char* name : {"fromSrcdoc", "fromSandboxed", "fromReopenedFrame"})
        EXPECT_FALSE(calls[name].is_main_frame) << name;

    // document.open() clears the page but leaves its window, so the call made right after and the
    // one from the timer must still reach the host, as coming from the main frame.
    window.page()->RunJavaScript("reopen", {});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return calls.count("fromReopenedTop") && calls.count("laterFromReopenedTop"); }));
    EXPECT_EQ(calls["fromReopenedTop"].frame_url, top.Url("/top"));
    EXPECT_TRUE(calls["laterFromReopenedTop"].is_main_frame);
}

namespace {

// What each argument of a call is in the page: its type and JSON, and a lone surrogate's code unit.
const char kValuesPage[] =
    "<title>values</title><script>var runs = 0;"
    "function describe() { ++runs; return Array.prototype.map.call(arguments, function (a) {"
    "  return typeof a + ':' + (typeof a === 'string' && a.length === 1 ? a.charCodeAt(0) : JSON.stringify(a));"
    "}).join('|'); }"
    "function back() { ++runs; return Array.prototype.slice.call(arguments); }</script>";

// done tells a call not yet answered from one that failed: both have ok false.
struct ValuesAnswer {
    bool done = false, ok = false;
    QVariant value;
    QString error;
};

std::shared_ptr<ValuesAnswer> CallWithValues(CWebEnginePage* page, const QString& func, const QVariantList& args) {
    auto answer = std::make_shared<ValuesAnswer>();
    // The callback owns a share of the answer, as in Call, and sets all four fields at once, so
    // done is not seen without the rest.
    page->RunJavaScriptWithValues(func, args, [answer](bool ok, const QVariant& value, const QString& error) {
        *answer = {true, ok, value, error};
    });
    return answer;
}

ValuesAnswer Settled(const std::shared_ptr<ValuesAnswer>& answer) {
    EXPECT_TRUE(oaktest::WaitUntil([&] { return answer->done; }));
    return *answer;
}

}  // namespace

TEST_F(ScriptResults, ValuesCrossAsJsonBothWaysAndAFailureSaysWhy) {
    // Before any Load(): the reason reaches the callback, later.
    const auto early = CallWithValues(page(), "describe", {1});
    EXPECT_FALSE(early->done) << "answered inside the call";
    EXPECT_EQ(Settled(early).error.toStdString(), "the page has no browser: call Load() first");

    ASSERT_TRUE(window_->LoadAndWait("data:text/html," + QUrl::toPercentEncoding(kValuesPage)));
    const QString lone(QChar(0xD800));
    // The values sit at limits: 9007199254740992 is 2 to the 53rd, up to which a double holds each
    // whole number, 3000000000 is beyond 32 bits, and the lone surrogate, one character long, is
    // reported by its code, 0xD800 being 55296. Six significant digits would have cut 1234567.5,
    // so its full text shows that numbers cross unshortened.
    const QVariantList args{1234567.5, 9007199254740992.0, lone, true, QVariant::fromValue(nullptr),
                            QVariantList{3000000000.0, "x"}, QVariantMap{{"a", QVariantList{}}}};
    ValuesAnswer described = Settled(CallWithValues(page(), "describe", args));
    EXPECT_TRUE(described.ok) << described.error.toStdString();
    EXPECT_EQ(described.value.toString().toStdString(),
              "number:1234567.5|number:9007199254740992|string:55296|boolean:true|object:null|"
              "object:[3000000000,\"x\"]|object:{\"a\":[]}");
    ValuesAnswer back = Settled(CallWithValues(page(), "back", {lone, 0.1}));
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.value.toList().value(0).toString(), lone);
    // 0.1 has no exact binary form, so plain equality holds only if enough digits are written in
    // both directions.
    EXPECT_EQ(back.value.toList().value(1).toDouble(), 0.1);

    QVariant deep = 0;
    // The 0 is wrapped in 101 lists, one more than the limit of 100.
    for (int i = 0; i < 101; ++i) deep = QVariantList{deep};
    // Arguments are counted from 1, so the QSize is argument 2. The first two calls are refused
    // before they run anything; the third fails in the page. The page's runs counter proves it
    // after the loop: it stands at 2, one for describe and one for back above.
    const struct {
        QString func;
        QVariantList args;
        std::string reason;
    } failures[] = {
        {"describe", {1, QVariant(QSize(1, 2))}, "Argument 2 holds a value of type QSize, which JSON cannot carry."},
        {"describe", {deep}, "Argument 1 nests more than 100 arrays and objects."},
        {"missingFunction", {}, "exception: ReferenceError: missingFunction is not defined"},
    };
    for (const auto& failure : failures) {
        const ValuesAnswer failed = Settled(CallWithValues(page(), failure.func, failure.args));
        EXPECT_FALSE(failed.ok);
        EXPECT_FALSE(failed.value.isValid());
        EXPECT_EQ(failed.error.toStdString(), failure.reason);
    }
    // The refused arguments ran nothing.
    EXPECT_EQ(Describe(Answer(Call("(function () { return runs; })", {}))), "int:2");
}
