// callCefFunction: host functions called by name from every frame, their arguments and answers as JSON
// values, answers at once or later from any thread, and the origins a function lets call it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include <QSize>
#include <QUrl>
#include <QVariantMap>

#include "OakTest.h"

// gtest shows a QString as its text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

using OakWebEngine::CJavaScriptAnswer;
using OakWebEngine::COakWebEngine;
using OakWebEngine::CWebEnginePage;
using OakWebEngine::StructJavaScriptCall;
using OakWebEngine::StructJavaScriptOrigin;

namespace {

// Each frame runs code it is given and answers "ok:" + the JSON of the value it settles with, or
// "error:" + the message it is rejected with; the top frame hands code to its iframes by postMessage.
const char kRunner[] = R"(<script>
function outcome(f) {
  return Promise.resolve().then(f).then(function (v) { return 'ok:' + JSON.stringify(v); },
      function (e) { return 'error:' + (e instanceof Error ? e.message : String(e)); });
}
window.run = function (code) { return outcome(function () { return (0, eval)(code); }); };
window.inFrame = function (id, code) {
  return new Promise(function (resolve) {
    var tag = Math.random();
    addEventListener('message', function heard(e) {
      if (!e.data || e.data.tag !== tag) return;
      removeEventListener('message', heard);
      resolve(e.data.text);
    });
    document.getElementById(id).contentWindow.postMessage({code: code, tag: tag}, '*');
  });
};
addEventListener('message', function (e) {
  if (!e.data || !('code' in e.data)) return;
  outcome(function () { return (0, eval)(e.data.code); }).then(function (text) {
    e.source.postMessage({tag: e.data.tag, text: text}, '*');
  });
});
addEventListener('load', function () { executeCefFunction('ready', String(location.href)); });
</script>)";

// A top page on 127.0.0.1 with a same-origin iframe "same" and an iframe "other" on localhost.
class TypedBridge : public ::testing::Test {
protected:
    // The callback goes in before the page loads, because each document reports itself once, from
    // its load handler, and a report made earlier would be lost. Tests that install a callback of
    // their own end the counting of ready.
    void SetUp() override {
        ASSERT_TRUE(oaktest::StartEngine());
        other.Route("/frame", {200, "text/html", kRunner, {}});
        site.Route("/frame", {200, "text/html", kRunner, {}});
        // The second server already differs by port. Changing the host as well makes the iframe
        // cross-site, not just cross-origin, since a site ignores the port. The URL is put into
        // the top page's markup, so it must be known before /top is routed.
        const QByteArray other_frame = other.Url("/frame").replace("127.0.0.1", "localhost").toUtf8();
        site.Route("/top", {200,
                            "text/html",
                            QByteArray(kRunner) + "<iframe id=same src='/frame'></iframe><iframe id=other src='" +
                                other_frame + "'></iframe>",
                            {}});
        window = std::make_unique<oaktest::PageWindow>();
        page = window->page();
        page->SetJavaScriptCallBack([this](const QString& name, const QStringList&) {
            if (name == "ready") ++ready;
        });
        ASSERT_TRUE(window->LoadAndWait(site.Url("/top")));
        // Three documents load the runner: the top page, "same" and "other". Waiting for all of
        // them means that inFrame finds a listener in either iframe, since the listener is added
        // before the load event.
        ASSERT_TRUE(oaktest::WaitUntil([this] { return ready == 3; }));
    }

    // What the code settles with in the top frame, or in the iframe `frame`.
    QString Run(const QString& code, const QString& frame = QString()) {
        // The callback shares ownership of both values. An answer that comes after the wait has
        // given up, when Run has returned, still writes to live memory.
        auto result = std::make_shared<QString>();
        auto done = std::make_shared<bool>(false);
        auto take = [result, done](const QVariant& value) {
            *result = value.toString();
            *done = true;
        };
        // The top frame evaluates the code directly. For an iframe the top frame's inFrame posts
        // it with a random tag and settles once a message with that tag comes back, so overlapping
        // requests are kept apart.
        if (frame.isEmpty())
            page->RunJavaScript("run", {code}, take);
        else
            page->RunJavaScript("inFrame", {frame, code}, take);
        // This text has neither the "ok:" nor the "error:" prefix, so a call that never settles
        // cannot pass for an expected outcome.
        if (!oaktest::WaitUntil([done] { return *done; }, 30000)) return "timed out";
        return *result;
    }

    oaktest::HttpServer site;
    oaktest::HttpServer other;
    // Members are destroyed in reverse order, so the window goes before the two servers its pages
    // were loaded from.
    std::unique_ptr<oaktest::PageWindow> window;
    // Borrowed from window and valid only as long as it lives.
    CWebEnginePage* page = nullptr;
    // Counts documents loaded, not frames: 3 after SetUp, and 4 once an iframe has moved to
    // another document.
    int ready = 0;
};

// Only scheme, host and port are taken, so any URL of the origin will do: a path such as /frame
// has no effect. QUrl gives port -1 where the URL names none. With subframes false, the origin is
// allowed in the main frame only.
StructJavaScriptOrigin Origin(const QString& url, bool subframes) {
    const QUrl parsed(url);
    return {parsed.scheme(), parsed.host(), parsed.port(), subframes};
}

}  // namespace

TEST_F(TypedBridge, ArgumentsArriveAsJsonValuesExactly) {
    QVariantList received;
    page->RegisterJavaScriptFunction("take", [&](const QVariantList& args, const StructJavaScriptCall&) {
        received = args;
        return QVariant(true);
    });
    // The doubled backslashes leave the escapes to the page's parser, so the lone surrogates arise
    // in JavaScript. The numbers sit at the edges of a double: 2^53, the smallest safe integer
    // -(2^53 - 1), the smallest positive value 5e-324, and 3000000000, which a signed 32-bit
    // integer cannot hold.
    EXPECT_EQ(Run("callCefFunction('take', 1234567.5, 9007199254740992, -9007199254740991, 0.1, 3000000000, 5e-324,"
                  " 'a\\ud800b\\udc00\\ufeff\\u2028\"\\\\', true, false, null, undefined, {a: 1, b: [2, 'x', {}]}, [], "
                  "Date.UTC(2027, 0, 3))"),
              "ok:true");
    // An ASSERT, since the lines below index up to 13. The count also shows that undefined keeps
    // its place in the list and doesn't shift what follows it.
    ASSERT_EQ(received.size(), 14);
    // Compared with ==, without a tolerance: a number must survive its trip through text to the
    // last bit. Whole numbers are expected as Double too, never as an integer type.
    const double doubles[] = {1234567.5, 9007199254740992.0, -9007199254740991.0, 0.1, 3000000000.0, 5e-324};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(received[i].userType(), QMetaType::Double) << i;
        EXPECT_EQ(received[i].toDouble(), doubles[i]) << i;
    }
    const QString text = received[6].toString();
    // The surrogates d800 and dc00 are split by 'b', so neither is half of a pair. A detour
    // through UTF-8 would replace them, which is why the test compares UTF-16 units.
    const char16_t units[] = {'a', 0xd800, 'b', 0xdc00, 0xfeff, 0x2028, '"', '\\'};
    EXPECT_EQ(text, QString(reinterpret_cast<const QChar*>(units), 8));
    EXPECT_EQ(received[7].userType(), QMetaType::Bool);
    EXPECT_TRUE(received[7].toBool());
    EXPECT_FALSE(received[8].toBool());
    EXPECT_EQ(received[9].userType(), QMetaType::Nullptr);
    EXPECT_EQ(received[10].userType(), QMetaType::Nullptr);  // undefined, as JSON.stringify gives it
    const QVariantMap object = received[11].toMap();
    EXPECT_EQ(object.value("a").toDouble(), 1.0);
    const QVariantList inner = object.value("b").toList();
    ASSERT_EQ(inner.size(), 3);
    EXPECT_EQ(inner[1].toString(), "x");
    EXPECT_EQ(inner[2].userType(), QMetaType::QVariantMap);
    EXPECT_EQ(received[12].userType(), QMetaType::QVariantList);
    // Months count from 0 in Date.UTC, so this is 3 January 2027: 20821 days after 1970 began,
    // times 86400000 milliseconds.
    EXPECT_EQ(received[13].toDouble(), 1798934400000.0);
}

TEST_F(TypedBridge, AnswersArriveAsJsonValuesExactly) {
    const char16_t units[] = {'a', 0xd800, 'b', 0xdc00, 0xfeff, '\n', '"', '\\', 0};
    // The length is given because the last unit is a NUL: a length found by searching for the
    // terminator would stop at 8 and leave it out.
    const QString text = QString(reinterpret_cast<const QChar*>(units), 9);
    page->RegisterJavaScriptFunction("give", [&](const QVariantList&, const StructJavaScriptCall&) {
        QVariantMap map;
        map["int"] = 42;
        // 2^53, still exact as a double. The cast comes first because shifting a 32-bit int by 53
        // is undefined.
        map["big"] = qlonglong(1) << 53;
        map["tenth"] = 0.1;
        map["text"] = text;
        map["list"] = QStringList{"x", "y"};
        map["none"] = QVariant();
        // JSON has no NaN, so the page is to see null here, the same as for the invalid QVariant
        // under "none".
        map["nan"] = qQNaN();
        map["nested"] = QVariantList{QVariantMap{{"deep", QVariantList{false}}}};
        return QVariant(map);
    });
    // The comparison runs in the page, so the strings needn't survive a second trip to be checked.
    // JSON.stringify keeps key order, so want lists its keys sorted, as QVariantMap does; a new
    // key must go in its sorted place.
    const QString check = QStringLiteral(
        "callCefFunction('give').then(function (v) {"
        "  var want = {big: 9007199254740992, int: 42, list: ['x', 'y'], nan: null, nested: [{deep: [false]}],"
        "    none: null, tenth: 0.1, text: 'a\\ud800b\\udc00\\ufeff\\n\"\\\\\\u0000'};"
        "  return JSON.stringify(v) === JSON.stringify(want) && v.text.length === 9 && v.tenth === 0.1;"
        "})");
    EXPECT_EQ(Run(check), "ok:true");
    EXPECT_EQ(Run(check, "other"), "ok:true");
    // Every kind bare, too.
    page->RegisterJavaScriptFunction(
        "echo", [](const QVariantList& args, const StructJavaScriptCall&) { return args.value(0); });
    // The last call passes no argument. QList::value(0) then yields an invalid QVariant instead of
    // reading past the end, and that arrives as null.
    EXPECT_EQ(
        Run("Promise.all([callCefFunction('echo', 'x'), callCefFunction('echo', 2.5), callCefFunction('echo', null),"
            " callCefFunction('echo', true), callCefFunction('echo')])"),
        "ok:[\"x\",2.5,null,true,null]");
}

TEST_F(TypedBridge, CallsTellTheirFrameFromTheEngine) {
    QStringList callers;
    page->RegisterJavaScriptFunction("who", [&](const QVariantList&, const StructJavaScriptCall& call) {
        callers << call.function_name + " " + call.frame_url + " " + (call.is_main_frame ? "main" : "frame");
        return QVariant();
    });
    // An invalid QVariant is still an answer: the promise resolves with null and isn't left
    // pending.
    EXPECT_EQ(Run("callCefFunction('who')"), "ok:null");
    EXPECT_EQ(Run("callCefFunction('who')", "other"), "ok:null");
    const QString other_frame = other.Url("/frame").replace("127.0.0.1", "localhost");
    // Each Run waits for its answer before the next starts, so the order of the callers is fixed.
    EXPECT_EQ(callers, QStringList({"who " + site.Url("/top") + " main", "who " + other_frame + " frame"}));
}

TEST_F(TypedBridge, FailuresRejectWithTheHostsText) {
    page->RegisterJavaScriptFunction("throws", [](const QVariantList&, const StructJavaScriptCall&) -> QVariant {
        throw std::runtime_error("the disk is full");
    });
    page->RegisterJavaScriptAsyncFunction(
        "rejects", [](const QVariantList&, const StructJavaScriptCall&, CJavaScriptAnswer answer) {
            // The first answer settles the call. The Resolve after it returns false and the page
            // sees only the rejection.
            answer.Reject("no such note");
            EXPECT_FALSE(answer.Resolve(1));
        });
    // The handler returns without answering or keeping a copy, so its handle is the last one. Its
    // release must reject the call, or the page's promise would stay pending for ever.
    page->RegisterJavaScriptAsyncFunction("drops",
                                          [](const QVariantList&, const StructJavaScriptCall&, CJavaScriptAnswer) {});
    page->RegisterJavaScriptFunction(
        "odd", [](const QVariantList&, const StructJavaScriptCall&) { return QVariant(QSize(1, 2)); });
    EXPECT_EQ(Run("callCefFunction('throws')"), "error:the disk is full");
    EXPECT_EQ(Run("callCefFunction('rejects')", "same"), "error:no such note");
    EXPECT_EQ(Run("callCefFunction('drops')"), "error:The host released the call of drops unanswered.");
    EXPECT_EQ(Run("callCefFunction('nope')", "other"), "error:No host function is named nope.");
    EXPECT_EQ(Run("callCefFunction('odd')"), "error:The answer holds a value of type QSize, which JSON cannot carry.");
    EXPECT_EQ(Run("callCefFunction(7)"),
              "error:callCefFunction: the first argument must be the name of a host function.");
    // An array that contains itself makes JSON.stringify throw a TypeError. "ok:true" also needs
    // that error to arrive as a rejected promise: thrown straight out of callCefFunction it would
    // skip the then and show up as "error:".
    EXPECT_EQ(Run("var a = []; a.push(a); callCefFunction('throws', a).then(null, function (e) { return e instanceof "
                  "TypeError; })"),
              "ok:true");
}

TEST_F(TypedBridge, LateAnswersComeFromAnyThreadAndReleasedHandlesReject) {
    std::vector<CJavaScriptAnswer> kept;
    page->RegisterJavaScriptAsyncFunction(
        "later", [&](const QVariantList& args, const StructJavaScriptCall&, CJavaScriptAnswer answer) {
            // The stored copy keeps the call open after the handler returns. Without it the call
            // would be rejected as unanswered.
            kept.push_back(answer);
            EXPECT_EQ(args.value(0).toString(), "note");
        });
    auto* engine = COakWebEngine::Instance();
    ASSERT_TRUE(engine->RegisterJavaScriptFunction(
        "everywhere", [](const QVariantList&, const StructJavaScriptCall&) { return QVariant("engine"); }));
    ASSERT_TRUE(page->RegisterJavaScriptFunction(
        "everywhere", [](const QVariantList&, const StructJavaScriptCall&) { return QVariant("page"); }));
    // Both the engine and the page have a function of this name, and the page's wins. Registering
    // nullptr takes the page's away and uncovers the engine's, as the next call shows.
    EXPECT_EQ(Run("callCefFunction('everywhere')", "other"), "ok:\"page\"");
    page->RegisterJavaScriptFunction("everywhere", nullptr);
    EXPECT_EQ(Run("callCefFunction('everywhere')"), "ok:\"engine\"");
    // The engine isn't owned by the fixture, so the test removes this function itself and doesn't
    // leave it for later tests.
    engine->RegisterJavaScriptFunction("everywhere", nullptr);

    // The promises sit in an array, which a promise chain does not wait for, so this script
    // settles at once. A later Run of window.late[0] returns the promise itself and so waits for
    // its answer.
    page->RunJavaScript("run", {"window.late = [callCefFunction('later', 'note'), callCefFunction('later', 'note')]"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return kept.size() == 2; }));
    // The handles are moved, not copied: a copy left in kept would hold the second call open after
    // pop_back and its rejection would never come. The lambda is mutable because pop_back changes
    // the captured vector.
    std::thread worker([handles = std::move(kept)]() mutable {
        EXPECT_TRUE(handles[0].Resolve(QVariantList{"from", "worker"}));
        // The last copy, released unanswered on this thread.
        handles.pop_back();
    });
    worker.join();
    EXPECT_EQ(Run("window.late[0]"), "ok:[\"from\",\"worker\"]");
    EXPECT_EQ(Run("window.late[1]"), "error:The host released the call of later unanswered.");
}

TEST_F(TypedBridge, BoundsRefuseWholeWithTheReason) {
    bool ran = false;
    page->RegisterJavaScriptFunction("deep", [&](const QVariantList&, const StructJavaScriptCall&) {
        ran = true;
        return QVariant();
    });
    // Values cross as JSON text, so one depth holds on both majors.
    const int limit = 100;
    // Gives n arrays around a 0, so nest(2) is [[0]]. The declaration has no completion value, so
    // eval returns that of the call appended to it.
    const QString nest = QStringLiteral(
        "function nest(n) { var v = 0; for (var i = 0; i < n; ++i) v = [v]; return v; }");
    EXPECT_EQ(Run(nest + QStringLiteral("callCefFunction('deep', nest(%1))").arg(limit)), "ok:null");
    EXPECT_TRUE(ran);
    // Reset so that the check after the next call proves the refusal came before the handler ran,
    // not just in place of its answer.
    ran = false;
    EXPECT_EQ(Run(nest + QStringLiteral("callCefFunction('deep', nest(%1))").arg(limit + 1), "other"),
              QStringLiteral("error:The arguments nest more than %1 arrays and objects.").arg(limit));
    EXPECT_FALSE(ran);
    // The argument has 100 levels and is let in. Wrapping it in one more list makes 101, so it is
    // the answer that breaks the limit.
    page->RegisterJavaScriptFunction("deeper", [&](const QVariantList& args, const StructJavaScriptCall&) {
        return QVariant(QVariantList{args.value(0)});
    });
    EXPECT_EQ(Run(nest + QStringLiteral("callCefFunction('deeper', nest(%1))").arg(limit)),
              QStringLiteral("error:The answer nests more than %1 arrays and objects.").arg(limit));
#if QT_VERSION_MAJOR < 6
    // Qt 5's channel carries 2^25 characters; a V8 string cannot hold Qt 6's 2^30.
    EXPECT_EQ(Run("callCefFunction('deep', 'x'.repeat(33554432)).then(null, function (e) { return e instanceof "
                  "RangeError && e.message; })"),
              "ok:\"callCefFunction: the call is larger than the bridge carries (33554443 characters of JSON; at most "
              "33554432).\"");
    EXPECT_FALSE(ran);
#endif
}

TEST_F(TypedBridge, OriginsAFunctionDoesNotAllowAreRefusedBeforeItRuns) {
    QStringList ran;
    const QString other_frame = other.Url("/frame").replace("127.0.0.1", "localhost");
    // Allowed for the top page's origin without subframes. The iframe "same" has that very origin
    // and is refused for being a frame, while "other" fails on the origin as well.
    page->RegisterJavaScriptFunction("mainOnly",
                                     [&](const QVariantList&, const StructJavaScriptCall& call) {
                                         ran << call.frame_url;
                                         return QVariant(1);
                                     },
                                     {Origin(site.Url("/"), false)});
    // The second entry has the site's host and port but the scheme https, so only the scheme keeps
    // the top page and "same" out.
    page->RegisterJavaScriptFunction("framesToo",
                                     [&](const QVariantList&, const StructJavaScriptCall& call) {
                                         ran << call.frame_url;
                                         return QVariant(2);
                                     },
                                     {Origin(other_frame, true), {"https", "127.0.0.1", int(site.Port()), true}});
    // In place before the first call, so that it hears the refusals below.
    oaktest::LogCapture log;
    EXPECT_EQ(Run("callCefFunction('mainOnly')"), "ok:1");
    EXPECT_EQ(Run("callCefFunction('mainOnly')", "same"),
              "error:The host function mainOnly may not be called from this frame.");
    EXPECT_EQ(Run("callCefFunction('mainOnly')", "other"),
              "error:The host function mainOnly may not be called from this frame.");
    EXPECT_EQ(Run("callCefFunction('framesToo')", "other"), "ok:2");
    // Another scheme on the same host and port, and another port, are other origins.
    EXPECT_EQ(Run("callCefFunction('framesToo')"),
              "error:The host function framesToo may not be called from this frame.");
    EXPECT_EQ(Run("callCefFunction('framesToo')", "same"),
              "error:The host function framesToo may not be called from this frame.");
    // Four of the six calls were refused and left no trace here, so the check came before the
    // handler each time.
    EXPECT_EQ(ran, QStringList({site.Url("/top"), other_frame}));
    // Two calls of mainOnly are refused, from "same" and from "other". The URL in the pattern
    // picks out the second, hence exactly one line.
    const auto lines = log.Matching("A call of mainOnly is refused: its frame may not call it.url:" +
                                    other_frame.toStdString());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 4);
}

TEST_F(TypedBridge, APageCannotForgeTheAnswerPath) {
    std::vector<CJavaScriptAnswer> kept;
    page->RegisterJavaScriptAsyncFunction("slow", [&](const QVariantList&, const StructJavaScriptCall&,
                                                      CJavaScriptAnswer answer) { kept.push_back(answer); });
    // Every frame tries what its page world can reach: the answer event on the document, the hand-over of
    // the bridge's node, and the answer message the top frame sends an iframe (which iframes take only from
    // the top window, whose document relays their calls).
    const QString forge = QStringLiteral(
        "var got = null;"
        "document.addEventListener('__oakPort', function (e) { got = e.relatedTarget; }, true);"
        "document.dispatchEvent(new MouseEvent('__oakHello'));"
        "for (var id = 0; id < 5; ++id) {"
        "  document.dispatchEvent(new CustomEvent('__oakAnswer', {detail: '[' + id + ',true,\"forged\"]'}));"
        "  window.postMessage({__oakAnswer: [String(id), true, '\"forged\"']}, '*');"
        "  if (window.top !== window) window.top.postMessage({__oakAnswer: [String(id), true, '\"forged\"']}, '*');"
        "}"
        "got === null");
    page->RunJavaScript("run", {"window.pending = callCefFunction('slow')"});
    page->RunJavaScript("inFrame", {"other", "window.pending = callCefFunction('slow')"});
    // Both calls must be open before the forged answers go out, otherwise there would be nothing
    // for them to settle by mistake.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return kept.size() == 2; }));
    EXPECT_EQ(Run(forge), "ok:true");
    EXPECT_EQ(Run(forge, "other"), "ok:true");
    EXPECT_EQ(Run(forge, "same"), "ok:true");
    // A promise keeps its first settlement, so a forged answer that got through would show up
    // below as "forged" in spite of these later, real ones.
    EXPECT_TRUE(kept[0].Resolve("top's own"));
    EXPECT_TRUE(kept[1].Resolve("the frame's own"));
    EXPECT_EQ(Run("window.pending"), "ok:\"top's own\"");
    EXPECT_EQ(Run("window.pending", "other"), "ok:\"the frame's own\"");
    // The page cannot replace the function either.
    EXPECT_EQ(Run("window.callCefFunction = null; delete window.callCefFunction; typeof callCefFunction"),
              "ok:\"function\"");
}

TEST_F(TypedBridge, SetJavaScriptCallBackTakesAFunctionReturningNothing) {
    QStringList calls;
    page->SetJavaScriptCallBack(
        [&](const QString& name, const QStringList& params) { calls << name + ":" + params.join(','); });
    page->RunJavaScript("executeCefFunction", {"plain", "x"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls, QStringList{"plain:x"});
    // An empty function takes the callback away, so the call made next must reach nobody.
    page->SetJavaScriptCallBack(std::function<void(const QString&, const QStringList&)>());
    page->RunJavaScript("executeCefFunction", {"dropped"});
    // There is no event to wait for when nothing should happen. This round trip, started after the
    // dropped call, gives it time to show up before the list is checked.
    EXPECT_EQ(Run("1"), "ok:1");
    EXPECT_EQ(calls, QStringList{"plain:x"});
}

TEST_F(TypedBridge, AnAnswerForAnEarlierDocumentReachesNoLaterOne) {
    std::vector<CJavaScriptAnswer> kept;
    page->RegisterJavaScriptAsyncFunction("slow", [&](const QVariantList&, const StructJavaScriptCall&,
                                                      CJavaScriptAnswer answer) { kept.push_back(answer); });
    page->RunJavaScript("inFrame", {"same", "window.pending = callCefFunction('slow')"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return kept.size() == 1; }));
    // The frame's next document, of the same origin, makes its own first call.
    page->RunJavaScript("inFrame", {"same", "location.href = '/frame?next'"});
    // The fourth report comes from the iframe's new document. Its runner is then listening, so the
    // next inFrame reaches it and not the one being left.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return ready == 4; }));
    page->RunJavaScript("inFrame", {"same", "window.pending = callCefFunction('slow')"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return kept.size() == 2; }));
    EXPECT_TRUE(kept[0].Resolve("for the earlier document"));
    // A round trip between the two answers gives the stale one time to arrive. Had it settled the
    // new document's call, window.pending would keep that text, whatever kept[1] sends later.
    EXPECT_EQ(Run("1"), "ok:1");
    EXPECT_TRUE(kept[1].Resolve("for this one"));
    EXPECT_EQ(Run("window.pending", "same"), "ok:\"for this one\"");
}

TEST_F(TypedBridge, DocumentOpenLeavesTheWayOfCallsInPlace) {
    page->RegisterJavaScriptFunction(
        "echo", [](const QVariantList& args, const StructJavaScriptCall&) { return args.value(0); });
    QStringList heard;
    // The result comes back through this callback and not through Run, because document.open()
    // also removes the runner's message listener, which Run needs to reach the iframe.
    page->SetJavaScriptCallBack(
        [&](const QString& name, const QStringList& params) { heard << name + ":" + params.join(','); });
    // document.open() erases the document's and the window's listeners; the frame's calls and their
    // answers go on, in the document it writes.
    page->RunJavaScript("inFrame", {"other",
                                    "document.open(); document.write(\"<script>callCefFunction('echo', 'after open')"
                                    ".then(function (v) { executeCefFunction('reopened', v); });<\\/script>\");"
                                    "document.close()"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return !heard.isEmpty(); }));
    // One text proves both ways: "after open" went to the host and back through callCefFunction,
    // then out again through executeCefFunction.
    EXPECT_EQ(heard, QStringList{"reopened:after open"});
}
