// A hostile page, or a hostile frame in it, can call the host and nothing more: it cannot make the host
// see a load, address, title or error event that the engine did not produce.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "OakTest.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using OakWebEngine::CWebEnginePage;

namespace {

// Memory this process holds, in MB. AddressSanitizer keeps freed blocks in its quarantine (up to 256 MB),
// where they stay resident: under it the allocator's live bytes are the figure.
double ResidentMegabytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes() / 1048576.0;
#else
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
#endif
}

// Posts forged bridge relays in the shapes the bridge once accepted, then says so through the host.
const char kForgeries[] = R"(
function relay(target, fields) { target.postMessage({__oakRelay: fields}, '*'); }
function forgeAll(target, doneName) {
  var bank = 'https://bank.example/login';
  ['start', 'end', 'error'].forEach(function (event) {
    relay(target, {kind: 'frame', top: false, key: 'g', url: bank, event: event, error: 'ERR_CERT_INVALID'});
    relay(target, {kind: 'frame', top: true, url: bank, event: event});
  });
  relay(target, {kind: 'call', top: true, args: '[["s","claimsTop"]]'});
  for (var i = 0; i < FLOOD; ++i)
    relay(target, {kind: 'frame', top: false, key: 'k' + i, url: bank + '?' + i, event: 'start'});
  try { qt.webChannelTransport.send('{}'); executeCefFunction('reached', 'transport'); } catch (e) { }
  target.postMessage({marker: doneName}, '*');
}
)";

// A frame's page: `script`, then a call once the frame has loaded.
QByteArray FramePage(const QByteArray& script) {
    return "<script>" + script +
           "window.addEventListener('load', function () { executeCefFunction('frameReady'); });</script>";
}

struct Events {
    int starts = 0, ends = 0, errors = 0, titles = 0;
    QStringList addresses;
    int Total() const { return starts + ends + errors + titles + addresses.size(); }
};

}  // namespace

TEST(PageTrust, ForgedRelaysFromThePageAndFromAFrameProduceNoEventAndNoGrowth) {
    ASSERT_TRUE(oaktest::StartEngine());
    oaktest::HttpServer frame_server;  // another origin: localhost instead of 127.0.0.1
    oaktest::HttpServer top_server;
    const QByteArray flood = "var FLOOD = 200000;";
    frame_server.Route("/frame", {200, "text/html",
                                  FramePage(flood + kForgeries +
                                            "window.addEventListener('message', function (e) {"
                                            "  if (e.data && e.data.forgeNow) forgeAll(window.top, 'frameDone');"
                                            "});"),
                                  {}});
    const QString frame_url = frame_server.Url("/frame").replace("127.0.0.1", "localhost");
    top_server.Route("/top", {200, "text/html",
                              "<title>top</title><iframe id=f src='" + frame_url.toUtf8() + "'></iframe><script>" + flood +
                                  kForgeries +
                                  "window.addEventListener('message', function (e) {"
                                  "  if (e.data && e.data.marker) executeCefFunction(e.data.marker);"
                                  "});"
                                  "function forge() { forgeAll(window, 'pageDone');"
                                  "  document.getElementById('f').contentWindow.postMessage({forgeNow: 1}, '*'); }"
                                  "</script>",
                              {}});

    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    QStringList calls;
    page->SetJavaScriptCallBack([&](const QString& name, const QStringList& params) {
        calls << name + (params.isEmpty() ? QString() : ":" + params.join(','));
        return 0;
    });
    Events events;
    QObject::connect(page, &CWebEnginePage::SignalLoadStart, [&] { ++events.starts; });
    QObject::connect(page, &CWebEnginePage::SignalLoadEnd, [&] { ++events.ends; });
    QObject::connect(page, &CWebEnginePage::SignalLoadError, [&](int, std::string, std::string) { ++events.errors; });
    QObject::connect(page, &CWebEnginePage::SignalTitleChange, [&](const QString&) { ++events.titles; });
    QObject::connect(page, &CWebEnginePage::SignalAddressChange, [&](const QString& url) { events.addresses << url; });

    ASSERT_TRUE(window.LoadAndWait(top_server.Url("/top")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return calls.contains("frameReady"); }));
    oaktest::Spin(500);  // the frames' own load events end; no signal says that the last has come
    events = Events();
    oaktest::LogCapture log;
    const double before = ResidentMegabytes();

    page->RunJavaScript("forge", {});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return calls.contains("pageDone") && calls.contains("frameDone"); }, 60000))
        << calls.join(' ').toStdString();
    oaktest::Spin(1000);  // a forged event would come now; only its absence shows, so look a while

    EXPECT_EQ(events.Total(), 0) << "starts " << events.starts << " ends " << events.ends << " errors "
                                 << events.errors << " addresses " << events.addresses.join(' ').toStdString();
    EXPECT_FALSE(calls.contains("reached:transport"));
    // Calls come through executeCefFunction only: a forged relay makes none.
    EXPECT_FALSE(calls.contains("claimsTop"));
    EXPECT_FALSE(log.Matching("A frame reported an address outside its own origin; dropped.url:https://bank.example/login").empty());
    EXPECT_LT(ResidentMegabytes() - before, 40.0);
}

namespace {

// What the host is told of the main frame: its load events in order, its addresses, and each call with
// the frame URL and the current URL as the host saw them when the call arrived.
struct MainFrameWatch {
    QStringList loads;  // "start URL", "end URL", "error CODE URL"
    QStringList addresses;
    QStringList calls;  // "name frame_url current_url"

    explicit MainFrameWatch(CWebEnginePage* page) {
        QObject::connect(page, &CWebEnginePage::SignalFrameLoadStart, [this](const QString& url, bool is_main) {
            if (is_main) loads << "start " + url;
        });
        QObject::connect(page, &CWebEnginePage::SignalFrameLoadEnd, [this](const QString& url, bool is_main) {
            if (is_main) loads << "end " + url;
        });
        QObject::connect(page, &CWebEnginePage::SignalFrameLoadError, [this](int code, std::string, std::string url, bool is_main) {
            if (is_main) loads << QString("error %1 %2").arg(code).arg(QString::fromStdString(url));
        });
        QObject::connect(page, &CWebEnginePage::SignalAddressChange, [this](const QString& url) { addresses << url; });
        page->SetJavaScriptCallBackWithFrame([this, page](const QString& name, const QStringList&, const QString& frame_url, bool) {
            QString current;
            page->GetCurrentURL(current);
            calls << name + " " + frame_url + " " + current;
            return 0;
        });
    }
    bool Called(const QString& name) const {
        for (const QString& call : calls)
            if (call.section(' ', 0, 0) == name) return true;
        return false;
    }
    void Clear() {
        loads.clear();
        addresses.clear();
        calls.clear();
    }
};

// A page the server answers with only after every test has given up waiting.
oaktest::HttpServer::Response HeldBack(const QByteArray& body) {
    oaktest::HttpServer::Response response{200, "text/html", body, {}};
    response.delay_ms = 60000;
    return response;
}

// Two loopback origins (127.0.0.1 and localhost): a page, and the frames of another site in it.
struct HostileSite {
    oaktest::HttpServer site;
    oaktest::HttpServer other;
    QString Url(const QString& path) const { return site.Url(path); }
    QString OtherUrl(const QString& path) const { return other.Url(path).replace("127.0.0.1", "localhost"); }
};

// A page on a hostile site, its main frame watched.
class MainFrameTrust : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>();
        page = window_->page();
        watch = std::make_unique<MainFrameWatch>(page);
    }
    bool LoadAndWait(const QString& url) { return window_->LoadAndWait(url); }

    HostileSite hostile;
    std::unique_ptr<oaktest::PageWindow> window_;
    CWebEnginePage* page = nullptr;
    std::unique_ptr<MainFrameWatch> watch;
};

}  // namespace

// Chromium lets a page open a window only on a click, and never puts a data:, javascript:, file: or
// about: document other than about:blank into the top frame for a page: neither may a popup, which
// loads into the page itself. A refused popup leaves nothing behind.
TEST_F(MainFrameTrust, PopupsWithoutAClickOrToADocumentNoPageMayOpenAreRefused) {
    const QByteArray opener =
        "<script>function tryOpen(target) {"
        "  var w = open(target);"
        "  window.written = w;"
        "  if (w && target === '') try {"
        "    w.document.write('<script>setInterval(function () { opener.executeCefFunction(\"alive\") }, 20)</' + 'script>');"
        "  } catch (e) { }"
        "  if (window === top) executeCefFunction('tried'); else parent.postMessage({tried: 1}, '*');"
        "}"
        "function writtenClosed() { return !window.written || window.written.closed; }"
        "window.addEventListener('message', function (e) {"
        "  if (e.data && 'open' in e.data) tryOpen(e.data.open);"
        "  if (e.data && e.data.tried) executeCefFunction('tried');"
        "});"
        "</script>";
    hostile.site.Route("/evil", {200, "text/html", "<script>executeCefFunction('evil')</script>", {}});
    hostile.site.Route("/second", {200, "text/html", "<title>second</title><script>executeCefFunction('second')</script>", {}});
    hostile.other.Route("/ad", {200, "text/html", opener, {}});
    hostile.site.Route("/top", {200, "text/html",
                                "<button id=b style='position:fixed;left:0;top:0;width:100%;height:100%'"
                                " onclick='tryOpen(window.clickTarget)'>open</button>" + opener +
                                    "<iframe id=ad src='" + hostile.OtherUrl("/ad").toUtf8() + "'></iframe>"
                                    "<iframe id=sandboxed sandbox='allow-scripts allow-popups' src='" +
                                    hostile.OtherUrl("/ad").toUtf8() + "'></iframe>"
                                    "<script>function post(id, target) {"
                                    "  document.getElementById(id).contentWindow.postMessage({open: target}, '*'); }</script>",
                                {}});
    const QString top = hostile.Url("/top");
    const QString evil = hostile.Url("/evil");
    struct Case {
        const char* how;  // "click": the page's button, clicked; else the frame that opens, unasked
        QString target;
        bool engine_refuses;  // else Chromium refuses it in the page, without a window
    } cases[] = {
        {"ad", evil, false},
        {"sandboxed", evil, false},
        {"top", evil, false},
        {"click", "data:text/html,<script>executeCefFunction('evil')</script>", true},
        {"click", "javascript:executeCefFunction('evil')", true},
        {"click", oaktest::DataUrl("page_basic.html"), false},
        {"click", "about:version", true},
        {"click", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.target.toStdString());
        ASSERT_TRUE(LoadAndWait(top));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return oaktest::InputWidget(page) != nullptr; }));
        oaktest::Spin(300);  // the widget takes clicks a moment after it shows; nothing says when
        watch->Clear();
        oaktest::LogCapture log;
        const QString how = c.how;
        if (how == "click") {
            page->RunJavaScript("(function (t) { window.clickTarget = t; })", {c.target});
            ASSERT_TRUE(oaktest::RoundTrip(page));
            QTest::mouseClick(oaktest::InputWidget(page), Qt::LeftButton, {}, QPoint(100, 100));
        } else if (how == "top") {
            page->RunJavaScript("tryOpen", {c.target});
        } else {
            page->RunJavaScript("post", {how, c.target});
        }
        ASSERT_TRUE(oaktest::WaitUntil([&] { return watch->Called("tried"); }));
        // Chromium makes a blank window, which the opener may write into, before the engine hears of it;
        // what it wrote may run until the refusal closes the window (it is the opener's own origin).
        auto closed = std::make_shared<bool>(false);
        ASSERT_TRUE(oaktest::WaitUntil([&] {
            page->RunJavaScript("writtenClosed", {}, [closed](const QVariant& value) { *closed = *closed || value.toBool(); });
            return oaktest::RoundTrip(page) && *closed;
        }));
        const int alive_before = watch->calls.filter(QRegularExpression("^alive ")).size();
        oaktest::Spin(1000);  // a refused window leaves no trace: look a while for one that opened
        EXPECT_TRUE(watch->loads.isEmpty()) << watch->loads.join('\n').toStdString();
        EXPECT_FALSE(watch->Called("evil"));
        EXPECT_EQ(watch->calls.filter(QRegularExpression("^alive ")).size(), alive_before);
        QString current;
        page->GetCurrentURL(current);
        EXPECT_EQ(current, top);
        // Chromium refuses a window without a click, and a file from a web page, in the page itself.
        if (c.engine_refuses) {
            EXPECT_EQ(log.Matching("A popup was refused").size(), 1u);
        }
        EXPECT_LE(log.Matching("A popup was refused").size(), 1u);
        for (const oaktest::LogLine& line : log.Matching("A popup was refused")) {
            EXPECT_EQ(line.level, 4);
            EXPECT_NE(line.text.find("opener:" + top.toStdString()), std::string::npos) << line.text;
        }
    }
    EXPECT_EQ(hostile.site.Hits("/evil"), 0);

    // Hundreds of windows asked for without a click cost nothing.
    ASSERT_TRUE(LoadAndWait(top));
    const double before = ResidentMegabytes();
    watch->Clear();
    page->RunJavaScript("(function () { for (var i = 0; i < 300; ++i) open(''); executeCefFunction('tried'); })", {});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return watch->Called("tried"); }));
    oaktest::Spin(1000);  // the refused windows' memory goes back; nothing says when
    EXPECT_LT(ResidentMegabytes() - before, 60.0);

    // What the user asked for still opens, in the page itself.
    ASSERT_TRUE(LoadAndWait(top));
    oaktest::Spin(300);  // the widget takes clicks a moment after the load; nothing says when
    page->RunJavaScript("(function (t) { window.clickTarget = t; })", {hostile.Url("/second")});
    ASSERT_TRUE(oaktest::RoundTrip(page));
    QTest::mouseClick(oaktest::InputWidget(page), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(oaktest::WaitUntil([&] { return watch->Called("second"); })) << watch->calls.join('\n').toStdString();
    QString current;
    page->GetCurrentURL(current);
    EXPECT_EQ(current, hostile.Url("/second"));
}

// The main frame's address is its document's: a navigation that ends without a new document (stopped,
// 204 No Content, a download) leaves it as it was, for the address, GetCurrentURL(), the frame URL of a
// call and the load's end.
TEST_F(MainFrameTrust, TheMainFrameIsWhereItsDocumentIs) {
    hostile.site.Route("/trusted-slow", HeldBack("<script>executeCefFunction('trusted')</script>"));
    hostile.site.Route("/trusted-204", {204, "text/html", "", {}});
    hostile.site.Route("/trusted-download",
                       {200, "application/octet-stream", "bytes", {{"Content-Disposition", "attachment; filename=t.bin"}}});
    hostile.site.Route("/hostile", {200, "text/html",
                                    "<script>function go(target, stopAfter) {"
                                    "  location = target;"
                                    "  setTimeout(function () { if (stopAfter) stop(); executeCefFunction('transfer'); }, 300); }"
                                    "</script>",
                                    {}});
    const QString here = hostile.Url("/hostile");
    const char* targets[] = {"/trusted-slow", "/trusted-204", "/trusted-download"};
    for (const char* path : targets) {
        const QString target = hostile.Url(path);
        SCOPED_TRACE(path);
        ASSERT_TRUE(LoadAndWait(here));
        oaktest::Spin(200);  // the load's last events come in; no signal says that the last has come
        watch->Clear();
        page->RunJavaScript("go", {target, QString(path) == "/trusted-slow" ? "1" : ""});
        ASSERT_TRUE(oaktest::WaitUntil([&] { return watch->Called("transfer"); }));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return watch->loads.size() >= 2; }));
        oaktest::Spin(300);  // a stray event would come now; only its absence shows, so look a while
        EXPECT_EQ(watch->calls, QStringList{"transfer " + here + " " + here});
        EXPECT_EQ(watch->addresses, QStringList());
        EXPECT_EQ(watch->loads, QStringList({"start " + target, "error -3 " + target}));
        QString current;
        page->GetCurrentURL(current);
        EXPECT_EQ(current, here);
    }
}

// The page keeps the host's Load() from leaving it ("stay" in the leave-page question): the address stays
// the page's.
TEST_F(MainFrameTrust, ALoadThePageKeptFromLeavingLeavesTheAddress) {
    hostile.site.Route("/staying", {200, "text/html",
                                    "<script>onbeforeunload = function (e) { e.preventDefault(); return 'stay'; };</script>"
                                    "<button style='width:100%;height:100%' onclick=\"executeCefFunction('touched')\">here</button>",
                                    {}});
    hostile.site.Route("/trusted", {200, "text/html", "<script>executeCefFunction('trusted')</script>", {}});
    const QString here = hostile.Url("/staying");
    ASSERT_TRUE(LoadAndWait(here));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return oaktest::InputWidget(page) != nullptr; }));
    oaktest::Spin(300);  // the widget takes clicks a moment after it shows; nothing says when
    // Chromium asks only on a page the user has touched.
    QTest::mouseClick(oaktest::InputWidget(page), Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return watch->Called("touched"); }));
    watch->Clear();
    bool asked = false;
    QTimer stay;
    QObject::connect(&stay, &QTimer::timeout, [&] {
        if (QWidget* question = QApplication::activeModalWidget()) {
            asked = true;
            question->close();
        }
    });
    stay.start(50);
    ASSERT_TRUE(page->Load(hostile.Url("/trusted")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return asked; }));
    oaktest::Spin(1000);  // a load that went ahead would show now; only its absence shows, so look a while
    EXPECT_EQ(watch->addresses, QStringList());
    EXPECT_FALSE(watch->Called("trusted"));
    QString current;
    page->GetCurrentURL(current);
    EXPECT_EQ(current, here);
}

// A load that a newer navigation interrupts, the host's or the page's own, fails with -3 before the newer
// one starts: every start has one end or error, in order.
TEST_F(MainFrameTrust, AnInterruptedLoadFailsBeforeTheNextStarts) {
    hostile.site.Route("/slow", HeldBack("slow"));
    hostile.site.Route("/next", {200, "text/html", "<script>executeCefFunction('next')</script>", {}});
    hostile.site.Route("/start", {200, "text/html",
                                  "<script>function go(first, second) {"
                                  "  location.href = first; setTimeout(function () { location.href = second; }, 800); }"
                                  "</script>",
                                  {}});
    const QString slow_url = hostile.Url("/slow");
    const QString next = hostile.Url("/next");
    for (const bool by_host : {true, false}) {
        SCOPED_TRACE(by_host ? "the host's Load()" : "the page's location.href");
        ASSERT_TRUE(LoadAndWait(hostile.Url("/start")));
        oaktest::Spin(200);  // the load's last events come in; no signal says that the last has come
        watch->Clear();
        if (by_host) {
            page->Load(slow_url);
            ASSERT_TRUE(oaktest::WaitUntil([&] { return !watch->loads.isEmpty(); }));
            oaktest::Spin(800);  // the slow load runs a while first, as the page's own timer lets it
            page->Load(next);
        } else {
            page->RunJavaScript("go", {slow_url, next});
        }
        ASSERT_TRUE(oaktest::WaitUntil([&] { return watch->Called("next") && watch->loads.size() >= 4; }))
            << watch->loads.join('\n').toStdString();
        oaktest::Spin(300);  // a stray event would come now; only its absence shows, so look a while
        EXPECT_EQ(watch->loads, QStringList({"start " + slow_url, "error -3 " + slow_url, "start " + next, "end " + next}));
    }
}

// A call made while the host's load turns into a download runs in the document that stays, at once.
TEST(PageTrust, ACallWaitingForALoadThatBecameADownloadRunsInTheDocumentThatStays) {
    ASSERT_TRUE(oaktest::StartEngine());
    HostileSite hostile;
    hostile.site.Route("/page", {200, "text/html", "<script>function where() { return 'first'; }</script>", {}});
    hostile.site.Route("/file", {200, "application/octet-stream", "bytes", {{"Content-Disposition", "attachment; filename=f.bin"}}});
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    ASSERT_TRUE(window.LoadAndWait(hostile.Url("/page")));
    // The host drops the download's handle: no download.
    page->RegisterBeforeDownload([](std::shared_ptr<OakWebEngine::CCallBackBeforeDownloadInterface>) {});
    page->Load(hostile.Url("/file"));
    QVariant answer;
    bool answered = false;
    page->RunJavaScript("where", {}, [&](const QVariant& value) {
        answer = value;
        answered = true;
    });
    EXPECT_TRUE(oaktest::WaitUntil([&] { return answered; }, 10000));
    EXPECT_EQ(answer.toString(), "first");
}

namespace {

struct FrameCall {
    QString name;
    QString frame_url;
    bool is_main_frame;
};

// Every call with its frame, and every frame event, of one page.
struct Heard {
    std::vector<FrameCall> calls;
    QStringList frame_events;  // "start url", "end url", "error code text failed", "address url"

    explicit Heard(CWebEnginePage* page) {
        page->SetJavaScriptCallBackWithFrame([this](const QString& name, const QStringList&, const QString& url, bool main) {
            calls.push_back({name, url, main});
            return 0;
        });
        QObject::connect(page, &CWebEnginePage::SignalFrameLoadStart, [this](const QString& url, bool) { frame_events << "start " + url; });
        QObject::connect(page, &CWebEnginePage::SignalFrameLoadEnd, [this](const QString& url, bool) { frame_events << "end " + url; });
        QObject::connect(page, &CWebEnginePage::SignalFrameAddressChange,
                         [this](const QString& url, bool) { frame_events << "address " + url; });
        QObject::connect(page, &CWebEnginePage::SignalFrameLoadError, [this](int code, std::string text, std::string failed, bool) {
            frame_events << QString("error %1 %2 %3").arg(code).arg(QString::fromStdString(text), QString::fromStdString(failed));
        });
    }
    bool Called(const QString& name) const {
        return std::any_of(calls.begin(), calls.end(), [&](const FrameCall& call) { return call.name == name; });
    }
    FrameCall Call(const QString& name) const {
        for (const FrameCall& call : calls)
            if (call.name == name) return call;
        return {};
    }
};

}  // namespace

// The top page makes up message events naming a frame, or a MessagePort, as their source; a real
// cross-origin frame relays fields no bridge sends: control characters, long texts, a file's address.
TEST(PageTrust, MadeUpEventsAndBadFieldsReachNeitherTheHostNorTheLog) {
    ASSERT_TRUE(oaktest::StartEngine());
    oaktest::HttpServer frame_server;
    oaktest::HttpServer top_server;
    frame_server.Route("/frame", {200, "text/html",
                                  FramePage("function relay(fields) { window.top.postMessage({__oakRelay: fields}, '*'); }"
                                            "window.addEventListener('message', function (e) {"
                                            "  if (!e.data || !e.data.go) return;"
                                            "  var here = location.href;"
                                            "  relay({kind: 'frame', event: 'start', name: '', args: '[]',"
                                            "         url: here + '\\n2027-01-01 00:00:00.000 [5] [OakWebEngine] forged \\x1b[31mred'});"
                                            "  relay({kind: 'frame', event: 'error', name: '', args: '[]', url: here,"
                                            "         error: 'ERR_X\\n' + 'y'.repeat(5000), failedUrl: 'file:///etc/shadow'});"
                                            "  relay({kind: 'call', name: '', url: here + '\\u0085x', args: '[[\"s\",\"controlUrl\"]]'});"
                                            "  executeCefFunction('frameDone');"
                                            "});"),
                                  {}});
    const QString frame_url = frame_server.Url("/frame").replace("127.0.0.1", "localhost");
    top_server.Route("/top", {200, "text/html",
                              "<iframe id=f src='" + frame_url.toUtf8() + "'></iframe><script>"
                              "function forge() {"
                              "  var bank = 'https://bank.example/pay';"
                              "  var relays = [{kind: 'call', url: bank, name: '', args: '[[\"s\",\"transfer\"]]'}];"
                              "  ['start', 'end', 'error'].forEach(function (event) {"
                              "    relays.push({kind: 'frame', event: event, url: bank, name: '', args: '[]', error: 'ERR_CERT_INVALID'});"
                              "  });"
                              "  var port = new MessageChannel().port1;"
                              "  relays.forEach(function (relay) {"
                              "    [frames[0], port].forEach(function (source) {"
                              "      window.dispatchEvent(new MessageEvent('message',"
                              "          {data: {__oakRelay: relay}, origin: 'https://bank.example', source: source}));"
                              "    });"
                              "  });"
                              "  frames[0].postMessage({go: 1}, '*');"
                              "}"
                              "</script>",
                              {}});

    oaktest::PageWindow window;
    Heard heard(window.page());
    ASSERT_TRUE(window.LoadAndWait(top_server.Url("/top")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return heard.Called("frameReady"); }));
    oaktest::Spin(300);  // the frames' own load events end; no signal says that the last has come
    heard.frame_events.clear();
    oaktest::LogCapture log;

    window.page()->RunJavaScript("forge", {});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return heard.Called("frameDone"); }));
    oaktest::Spin(1000);  // a forged event would come now; only its absence shows, so look a while

    EXPECT_FALSE(heard.Called("transfer"));
    EXPECT_FALSE(heard.Called("controlUrl"));
    EXPECT_TRUE(heard.frame_events.isEmpty()) << heard.frame_events.join(" | ").toStdString();
    for (const oaktest::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.text.find_first_of("\n\r\x1b"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("file:///etc/shadow"), std::string::npos) << line.text;
    }
}

// The document that calls is the one named, whatever the main frame is loading meanwhile.
TEST(PageTrust, ACallNamesTheDocumentThatMadeItNotTheOneOnItsWay) {
    ASSERT_TRUE(oaktest::StartEngine());
    QTcpServer silent;  // accepts and never answers: a navigation to it never commits
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QByteArray slow = "http://127.0.0.1:" + QByteArray::number(silent.serverPort()) + "/slow";
    oaktest::HttpServer server;
    server.Route("/hostile", {200, "text/html",
                              "<script>function go() { location = '" + slow + "';"
                              "  setTimeout(function () { stop(); executeCefFunction('transfer'); }, 300); }</script>",
                              {}});
    oaktest::PageWindow window;
    Heard heard(window.page());
    ASSERT_TRUE(window.LoadAndWait(server.Url("/hostile")));
    window.page()->RunJavaScript("go", {});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return heard.Called("transfer"); }));
    EXPECT_EQ(heard.Call("transfer").frame_url, server.Url("/hostile"));
    EXPECT_TRUE(heard.Call("transfer").is_main_frame);
}

// Each call of the main frame names the address its document had when it called: after the address
// changed within the document, after it stayed, and in a new document at an address heard before.
TEST(PageTrust, EachCallNamesTheAddressItWasMadeAt) {
    ASSERT_TRUE(oaktest::StartEngine());
    oaktest::HttpServer server;
    const QByteArray steps = "<script>function step(name, path) {"
                             "  if (path) history.pushState(null, '', path);"
                             "  executeCefFunction(name); }</script>";
    server.Route("/a", {200, "text/html", steps, {}});
    server.Route("/b", {200, "text/html", steps, {}});
    oaktest::PageWindow window;
    Heard heard(window.page());
    ASSERT_TRUE(window.LoadAndWait(server.Url("/a")));
    struct Step {
        const char* call;
        const char* path;  // pushed before the call; "" keeps the address; a path from "/" is loaded
        QString expected;
    };
    const Step table[] = {
        {"one", "", server.Url("/a")},
        {"two", "?2", server.Url("/a?2")},
        {"three", "", server.Url("/a?2")},
        {"four", "#x", server.Url("/a?2#x")},
        {"five", "/b", server.Url("/b")},
        {"six", "/a", server.Url("/a")},
        {"seven", "", server.Url("/a")},
    };
    for (const Step& step : table) {
        SCOPED_TRACE(step.call);
        const QString path = step.path;
        if (path.startsWith('/')) {
            ASSERT_TRUE(window.LoadAndWait(server.Url(path)));
            window.page()->RunJavaScript("step", {step.call, ""});
        } else {
            window.page()->RunJavaScript("step", {step.call, path});
        }
        ASSERT_TRUE(oaktest::WaitUntil([&] { return heard.Called(step.call); }));
        EXPECT_EQ(heard.Call(step.call).frame_url, step.expected);
        EXPECT_TRUE(heard.Call(step.call).is_main_frame);
    }
}

// A page that calls without pause, with 20 KB each time, at a host that takes 1 ms per call: the calls
// waiting for the host stay bounded, refusals are logged at most once a second, and a navigation
// away is not held up by what waits.
TEST(PageTrust, AFloodOfCallsNeitherGrowsTheHostNorHoldsUpANavigation) {
    ASSERT_TRUE(oaktest::StartEngine());
    oaktest::HttpServer server;
    server.Route("/flood", {200, "text/html",
                            "<script>var big = 'x'.repeat(20000);"
                            "function flood() { (function go() {"
                            "  for (var i = 0; i < 100; ++i) executeCefFunction('flood', big);"
                            "  setTimeout(go, 0); })(); }</script>",
                            {}});
    server.Route("/calm", {200, "text/html", "<title>calm</title>", {}});
    oaktest::PageWindow window;
    CWebEnginePage* page = window.page();
    page->SetJavaScriptCallBack([&](const QString&, const QStringList&) {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 1) {
        }
        return 0;
    });
    ASSERT_TRUE(window.LoadAndWait(server.Url("/flood")));
    oaktest::LogCapture log;
    const double before = ResidentMegabytes();
    page->RunJavaScript("flood", {});
    double peak = 0;
    QElapsedTimer flooding;
    flooding.start();
    while (flooding.elapsed() < 8000) {
        oaktest::Spin(100);
        peak = std::max(peak, ResidentMegabytes() - before);
    }
    EXPECT_LT(peak, 100.0);
    // The page outran the host: it was told so, at most once a second.
    const size_t refusals = log.Matching("The page calls faster than the host takes its calls;").size();
    EXPECT_GE(refusals, 1u);
    EXPECT_LE(refusals, 9u);
    ASSERT_TRUE(window.LoadAndWait(server.Url("/calm")));
}
