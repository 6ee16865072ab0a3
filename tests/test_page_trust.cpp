// A hostile page, or a hostile frame in it, can call the host and nothing more: it cannot make the host
// see a load, address, title or error event that the engine did not produce.
#include <gtest/gtest.h>

#include <QFile>

#include "OakTest.h"

using OakWebEngine::CWebEnginePage;

namespace {

// Resident memory of this process in MB.
double ResidentMegabytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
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
                                  "<script>" + flood + kForgeries +
                                      "window.addEventListener('message', function (e) {"
                                      "  if (e.data && e.data.forgeNow) forgeAll(window.top, 'frameDone');"
                                      "});"
                                      "window.addEventListener('load', function () { executeCefFunction('frameReady'); });"
                                      "</script>",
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
    oaktest::Spin(500);
    events = Events();
    oaktest::LogCapture log;
    const double before = ResidentMegabytes();

    page->RunJavaScript("forge", {});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return calls.contains("pageDone") && calls.contains("frameDone"); }, 60000))
        << calls.join(' ').toStdString();
    oaktest::Spin(1000);

    EXPECT_EQ(events.Total(), 0) << "starts " << events.starts << " ends " << events.ends << " errors "
                                 << events.errors << " addresses " << events.addresses.join(' ').toStdString();
    EXPECT_FALSE(calls.contains("reached:transport"));
    // Calls come through executeCefFunction only: a forged relay makes none.
    EXPECT_FALSE(calls.contains("claimsTop"));
    EXPECT_FALSE(log.Matching("A frame reported an address outside its own origin; dropped.url:https://bank.example/login").empty());
    EXPECT_LT(ResidentMegabytes() - before, 40.0);
}
