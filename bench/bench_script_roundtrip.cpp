// Sequential round trips host → page → host, in one of our pages against a plain Qt WebEngine host on
// QWebChannel, both loaded side by side and measured in alternating blocks: the page answering through
// the bridge, and a call whose return value comes back (runJavaScript's callback on the plain host): a
// number, and a record of nested objects, lists and dates, which our host carries as a copy.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QVariantMap>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "stats.h"

namespace {

void WaitFor(const bool& flag) {
    QElapsedTimer timer;
    timer.start();
    while (!flag && timer.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The record that record(i) returns: 40 entries with a date and a list each, under a few fields.
const char kRecordScript[] =
    "function record(i){var items=[];for(var k=0;k<40;++k)items.push({id:k,name:'item '+k,"
    "at:new Date(1700000000000+k),tags:['a','b',k],price:k+0.5});"
    "return {id:Number(i),title:'record',items:items,meta:{owner:'bench',made:new Date(0)}}}";

// Our page: ping(i) answers through executeCefFunction, echo(i) returns i, record(i) a record with id i.
class OakHost {
public:
    OakHost() {
        page.resize(400, 300);
        page.show();
        page.SetJavaScriptCallBack([this](const QString&, const QStringList& params) {
            answered = params.value(0).toInt();
            return 0;
        });
        bool loaded = false;
        QObject::connect(&page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&loaded] { loaded = true; });
        page.Load(QString("data:text/html,<title>rt</title><script>function ping(i){executeCefFunction('pong', i)}"
                          "function echo(i){return Number(i)}") + kRecordScript + "</script>");
        WaitFor(loaded);
    }
    OakWebEngine::CWebEnginePage page;
    int answered = -1;
};

class PlainReceiver : public QObject {
    Q_OBJECT
public:
    int answered = -1;
public slots:
    void pong(int i) { answered = i; }
};

// A bare view: ping(i) answers through QWebChannel, echo(i) returns i, record(i) the same record.
class PlainHost {
public:
    PlainHost() {
        view.resize(400, 300);
        view.show();
        channel.registerObject("host", &receiver);
        view.page()->setWebChannel(&channel);
        QFile file(":/qtwebchannel/qwebchannel.js");
        file.open(QIODevice::ReadOnly);
        QWebEngineScript script;
        script.setSourceCode(QString::fromUtf8(file.readAll()) +
                             "new QWebChannel(qt.webChannelTransport, function(c){window.host=c.objects.host;});"
                             "function ping(i){host.pong(i)} function echo(i){return Number(i)}" + kRecordScript);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        view.page()->scripts().insert(script);
        bool loaded = false;
        QObject::connect(&view, &QWebEngineView::loadFinished, [&loaded](bool) { loaded = true; });
        view.load(QUrl("data:text/html,<title>rt</title>"));
        WaitFor(loaded);
    }
    QWebEngineView view;
    QWebChannel channel;
    PlainReceiver receiver;
    int& answered = receiver.answered;
};

// One kind of round trip: how each host starts trip i; its answer must set the host's `answered` to i.
struct RoundTrip {
    std::string figure;
    std::function<void(OakHost&, int)> oak;
    std::function<void(PlainHost&, int)> plain;
};

const std::vector<RoundTrip>& RoundTrips() {
    static const std::vector<RoundTrip> trips = {
        {"bridge round trip",
         [](OakHost& host, int i) { host.page.RunJavaScript("ping", {QString::number(i)}); },
         [](PlainHost& host, int i) { host.view.page()->runJavaScript(QString("ping(%1)").arg(i)); }},
        {"result round trip",
         [](OakHost& host, int i) {
             host.page.RunJavaScript("echo", {QString::number(i)}, [&host](const QVariant& value) { host.answered = value.toInt(); });
         },
         [](PlainHost& host, int i) {
             host.view.page()->runJavaScript(QString("echo('%1')").arg(i),
                                             [&host](const QVariant& value) { host.answered = value.toInt(); });
         }},
        {"record result round trip",
         [](OakHost& host, int i) {
             host.page.RunJavaScript("record", {QString::number(i)}, [&host](const QVariant& value) {
                 host.answered = value.toMap().value("id").toInt();
             });
         },
         [](PlainHost& host, int i) {
             host.view.page()->runJavaScript(QString("record('%1')").arg(i), [&host](const QVariant& value) {
                 host.answered = value.toMap().value("id").toInt();
             });
         }},
    };
    return trips;
}

// Milliseconds of each of `count` sequential trips, appended to `samples`; false when one never came back.
template <class Host>
bool Measure(Host& host, const std::function<void(Host&, int)>& send, int count, std::vector<double>& samples,
             double& seconds) {
    QElapsedTimer total, one, limit;
    total.start();
    limit.start();
    for (int i = 0; i < count; ++i) {
        host.answered = -1;
        one.start();
        send(host, i);
        while (host.answered != i) {
            if (limit.elapsed() > 20000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        samples.push_back(one.nsecsElapsed() / 1e6);
    }
    seconds += total.nsecsElapsed() / 1e9;
    return true;
}

void PrintP99(const std::string& figure, std::vector<double> oak, std::vector<double> plain) {
    std::sort(oak.begin(), oak.end());
    std::sort(plain.begin(), plain.end());
    const double o = oak[size_t(oak.size() * 0.99)], p = plain[size_t(plain.size() * 0.99)];
    PrintRow(figure, "%.3f", o, p, o / p, kNoSpread, kNoSpread);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int blocks = 4;
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) return 1;
    int code = 0;
    {
        OakHost oak_host;
        PlainHost plain_host;
        for (const RoundTrip& trip : RoundTrips()) {
            std::vector<double> oak, plain, warm_up;
            double oak_seconds = 0, plain_seconds = 0, unused = 0;
            // The plain channel connects asynchronously: the warm-up waits until answers come.
            bool ok = Measure(oak_host, trip.oak, 200, warm_up, unused) &&
                      Measure(plain_host, trip.plain, 200, warm_up, unused);
            for (int block = 0; ok && block < blocks; ++block)
                ok = Measure(oak_host, trip.oak, count / blocks, oak, oak_seconds) &&
                     Measure(plain_host, trip.plain, count / blocks, plain, plain_seconds);
            if (!ok) {
                std::fprintf(stderr, "bench_script_roundtrip: %s: an answer never came\n", trip.figure.c_str());
                code = 1;
                break;
            }
            PrintLowerIsBetter(trip.figure + " median (ms)", "%.3f", oak, plain);
            PrintP99(trip.figure + " p99 (ms)", oak, plain);
            const double oak_rate = oak.size() / oak_seconds, plain_rate = plain.size() / plain_seconds;
            PrintRow(trip.figure + "s per second", "%.0f", oak_rate, plain_rate, plain_rate / oak_rate, kNoSpread,
                     kNoSpread);
        }
    }
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return code;
}

#include "bench_script_roundtrip.moc"
