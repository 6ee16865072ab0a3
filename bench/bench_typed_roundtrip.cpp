// Sequential typed round trips page → host → page: the page calls a host function and awaits its
// answer, in one of our pages (callCefFunction) against a plain Qt WebEngine host whose QWebChannel slot
// returns the value, and against the careful peer, whose slot answers in the application world and whose
// page hears the answer by a DOM event. The pages are loaded side by side and measured in alternating
// blocks; the page times its own trips, in groups (performance.now() is coarse), and each sample is one
// group's mean.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "careful_peer.h"
#include "event_wait.h"
#include "stats.h"

namespace {

const int kTripsPerSample = 20;

bool WaitFor(const bool& flag) {
    QElapsedTimer timer;
    timer.start();
    while (!flag && timer.elapsed() < 60000) WaitForEvents();
    return flag;
}

// trips(n, first): n sequential calls of echo with a small record, each awaited; the milliseconds of each
// group of kTripsPerSample, comma-separated. `call` is how the page calls the host.
QString TripsScript(const QString& call) {
    return QStringLiteral(
               "async function trips(n, first) {"
               "  var times = [], start = performance.now();"
               "  for (var i = 0; i < n; ++i) {"
               "    var value = {id: Number(first) + i, name: 'note', tags: ['a', 'b']};"
               "    var back = await %1;"
               "    if (back.id !== value.id) throw new Error('wrong answer');"
               "    if ((i + 1) % %2 === 0) { var now = performance.now(); times.push((now - start) / %2); start = "
               "now; }"
               "  }"
               "  return times.join(',');"
               "}")
        .arg(call)
        .arg(kTripsPerSample);
}

class OakHost {
public:
    OakHost() {
        page.resize(400, 300);
        page.show();
        page.RegisterJavaScriptFunction(
            "echo", [](const QVariantList& args, const OakWebEngine::StructJavaScriptCall&) { return args.value(0); });
        bool loaded = false;
        QObject::connect(&page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&loaded] { loaded = true; });
        page.Load("data:text/html," +
                  QString::fromLatin1(QUrl::toPercentEncoding(
                      "<title>rt</title><script>" + TripsScript("callCefFunction('echo', value)") + "</script>")));
        WaitFor(loaded);
    }
    void Run(int n, int first, const std::function<void(const QVariant&)>& done) {
        page.RunJavaScript("trips", {QString::number(n), QString::number(first)}, done);
    }
    OakWebEngine::CWebEnginePage page;
};

// Qt hands a script's Promise over as an empty map: a page of the Qt hosts reports its times here instead.
class TimesReceiver : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void finished(const QString& times) {
        if (done) std::exchange(done, nullptr)(times);
    }
    std::function<void(const QVariant&)> done;
};

class PlainReceiver : public TimesReceiver {
    Q_OBJECT
public:
    Q_INVOKABLE QVariant echo(const QVariant& value) { return value; }
};

class PlainHost {
public:
    PlainHost() {
        channel.registerObject("host", &receiver);
        view.page()->setWebChannel(&channel);
        QWebEngineScript script;
        script.setSourceCode(
            careful_peer::WebChannelSource() +
            "window.hostReady = new Promise(function (ready) {"
            "  new QWebChannel(qt.webChannelTransport, function (c) { window.host = c.objects.host; ready(); });"
            "});" +
            TripsScript("new Promise(function (answer) { host.echo(value, answer); })"));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        view.page()->scripts().insert(script);
        careful_peer::ShowAndLoad(view);
    }
    void Run(int n, int first, const std::function<void(const QVariant&)>& done) {
        receiver.done = done;
        view.page()->runJavaScript(
            QString("hostReady.then(function () { return trips(%1, %2); }).then(function (t) { host.finished(t); })")
                .arg(n)
                .arg(first));
    }
    QWebEngineView view;
    QWebChannel channel;
    PlainReceiver receiver;
};

class CarefulReceiver : public TimesReceiver {
    Q_OBJECT
public:
    // The call's JSON text in, the answer's out: the application world hands it to the page.
    Q_INVOKABLE QString echo(const QString& call) { return call; }
};

// The careful peer with answers: the page's typedCall(value) sends {id, value} to the application world
// by a DOM event, whose channel calls the slot; the answer comes back to the page by another event.
class CarefulHost {
public:
    CarefulHost() {
        view.setPage(page = new QWebEnginePage(CarefulProfile(), &view));
        channel.registerObject("host", &receiver);
        page->setWebChannel(&channel, QWebEngineScript::ApplicationWorld);
        const QString bridge =
            careful_peer::WebChannelSource() +
            "(function(){'use strict';var host=null,waiting=[];"
            "function send(d){host.echo(d,function(a){document.dispatchEvent("
            "new CustomEvent('careful-answer',{detail:a}));});}"
            "document.addEventListener('careful-typed',function(e){if(typeof e.detail!=='string')return;"
            "if(host)send(e.detail);else waiting.push(e.detail);},true);"
            "document.addEventListener('careful-done',function(e){if(host)host.finished(String(e.detail));},true);"
            "new QWebChannel(qt.webChannelTransport,function(c){host=c.objects.host;"
            "waiting.forEach(send);waiting=[];});})();";
        const QString api =
            "(function(){'use strict';var next=0,pending=new Map(),parse=JSON.parse,stringify=JSON.stringify;"
            "document.addEventListener('careful-answer',function(e){var a=parse(e.detail),r=pending.get(a.id);"
            "if(r){pending.delete(a.id);r(a.value);}},true);"
            "window.typedCall=function(value){return new Promise(function(resolve){var id=++next;"
            "pending.set(id,resolve);document.dispatchEvent(new CustomEvent('careful-typed',"
            "{detail:stringify({id:id,value:value})}));});};})();" +
            TripsScript("typedCall(value)");
        page->scripts().insert(careful_peer::DocumentScript("careful-bridge", bridge, QWebEngineScript::ApplicationWorld));
        page->scripts().insert(careful_peer::DocumentScript("careful-api", api, QWebEngineScript::MainWorld));
        careful_peer::ShowAndLoad(view);
    }
    void Run(int n, int first, const std::function<void(const QVariant&)>& done) {
        receiver.done = done;
        page->runJavaScript(QString("trips(%1, %2).then(function (t) {"
                                    "  document.dispatchEvent(new CustomEvent('careful-done', {detail: t})); })")
                                .arg(n)
                                .arg(first));
    }
    QWebEngineView view;
    QWebEnginePage* page = nullptr;
    QWebChannel channel;
    CarefulReceiver receiver;
};

// One block of n trips on `host`; its samples appended, and the block's wall time added to `seconds`.
template <class Host>
bool Block(Host& host, int n, int first, std::vector<double>& samples, double& seconds) {
    bool done = false;
    QString times;
    QElapsedTimer timer;
    timer.start();
    host.Run(n, first, [&](const QVariant& value) {
        times = value.toString();
        done = true;
    });
    if (!WaitFor(done) || times.isEmpty()) return false;
    seconds += timer.nsecsElapsed() / 1e9;
    for (const QString& time : times.split(',')) samples.push_back(time.toDouble());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 4000;
    const int blocks = 8;
    const int per_block = count / blocks / kTripsPerSample * kTripsPerSample;
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) return 1;
    int code = 0;
    {
        // A second page of ours, measured the same way, shows the method's own spread (the A/A row).
        OakHost oak_host, oak_again;
        PlainHost plain_host;
        CarefulHost careful_host;
        std::vector<double> oak, again, plain, careful, warm_up, oak_blocks, again_blocks;
        double oak_seconds = 0, again_seconds = 0, plain_seconds = 0, careful_seconds = 0, unused = 0;
        bool ok = Block(oak_host, 200, 0, warm_up, unused) && Block(oak_again, 200, 0, warm_up, unused) &&
                  Block(plain_host, 200, 0, warm_up, unused) && Block(careful_host, 200, 0, warm_up, unused);
        for (int block = 0; ok && block < blocks; ++block) {
            const size_t oak_from = oak.size(), again_from = again.size();
            ok = Block(oak_host, per_block, block * per_block, oak, oak_seconds) &&
                 Block(plain_host, per_block, block * per_block, plain, plain_seconds) &&
                 Block(careful_host, per_block, block * per_block, careful, careful_seconds) &&
                 Block(oak_again, per_block, block * per_block, again, again_seconds);
            if (!ok) break;
            oak_blocks.push_back(Median(std::vector<double>(oak.begin() + long(oak_from), oak.end())));
            again_blocks.push_back(Median(std::vector<double>(again.begin() + long(again_from), again.end())));
        }
        if (ok) {
            PrintLowerIsBetter("typed round trip median (ms)", "%.3f", oak, plain, careful);
            PrintSameAgainstSame("typed round trip, median (ms)", "%.3f", Median(oak), Median(again),
                                 PairedRatios(PairRatios(oak_blocks, again_blocks)));
            const double trips = blocks * per_block;
            PrintRow("typed round trips per second", "%.0f", Better::kHigher, {trips / oak_seconds, kNoSpread},
                     {trips / plain_seconds, kNoSpread}, {trips / careful_seconds, kNoSpread});
        } else {
            std::fprintf(stderr, "bench_typed_roundtrip: a block of trips never finished\n");
            code = 1;
        }
    }
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return code;
}

#include "bench_typed_roundtrip.moc"
