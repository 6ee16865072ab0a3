// Sequential round trips host → page → host: RunJavaScript of a function that answers with
// executeCefFunction, against a plain Qt WebEngine host doing the same over QWebChannel; and calls whose
// return value comes back (RunJavaScript with a callback), against runJavaScript with a callback.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

namespace {

const char* kOakPage =
    "data:text/html,<title>rt</title><script>function ping(i){executeCefFunction('pong', i)}"
    "function echo(i){return Number(i)}</script>";

struct Figures {
    double median_ms, p99_ms, calls_per_second;
};

// Runs `count` round trips; `send(i)` starts one and `answered` must become i when it comes back.
Figures Measure(int count, const std::function<void(int)>& send, const int& answered) {
    std::vector<double> samples;
    QElapsedTimer total, one;
    total.start();
    for (int i = 0; i < count; ++i) {
        one.start();
        send(i);
        while (answered != i) QCoreApplication::processEvents(QEventLoop::AllEvents);
        samples.push_back(one.nsecsElapsed() / 1e6);
    }
    const double seconds = total.nsecsElapsed() / 1e9;
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[size_t(samples.size() * 0.99)], count / seconds};
}

void WaitFor(const bool& flag) {
    QElapsedTimer timer;
    timer.start();
    while (!flag && timer.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class PlainHost : public QObject {
    Q_OBJECT
public:
    int answered = -1;
public slots:
    void pong(int i) { answered = i; }
};

Figures MeasureOak(int count) {
    OakWebEngine::CWebEnginePage page;
    page.resize(400, 300);
    page.show();
    int answered = -1;
    page.SetJavaScriptCallBack([&answered](const QString&, const QStringList& params) {
        answered = params.value(0).toInt();
        return 0;
    });
    bool loaded = false;
    QObject::connect(&page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&loaded] { loaded = true; });
    page.Load(kOakPage);
    WaitFor(loaded);
    Measure(200, [&page](int i) { page.RunJavaScript("ping", {QString::number(i)}); }, answered);
    answered = -1;
    return Measure(count, [&page](int i) { page.RunJavaScript("ping", {QString::number(i)}); }, answered);
}

Figures MeasureOakResults(int count) {
    OakWebEngine::CWebEnginePage page;
    page.resize(400, 300);
    page.show();
    bool loaded = false;
    QObject::connect(&page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&loaded] { loaded = true; });
    page.Load(kOakPage);
    WaitFor(loaded);
    int answered = -1;
    auto send = [&page, &answered](int i) {
        page.RunJavaScript("echo", {QString::number(i)}, [&answered](const QVariant& value) { answered = value.toInt(); });
    };
    Measure(200, send, answered);
    answered = -1;
    return Measure(count, send, answered);
}

Figures MeasurePlainResults(int count) {
    QWebEngineView view;
    view.resize(400, 300);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&loaded](bool) { loaded = true; });
    view.load(QUrl("data:text/html,<title>rt</title><script>function echo(i){return Number(i)}</script>"));
    WaitFor(loaded);
    QWebEnginePage* page = view.page();
    int answered = -1;
    auto send = [page, &answered](int i) {
        page->runJavaScript(QString("echo('%1')").arg(i), [&answered](const QVariant& value) { answered = value.toInt(); });
    };
    Measure(200, send, answered);
    answered = -1;
    return Measure(count, send, answered);
}

Figures MeasurePlain(int count) {
    QWebEngineView view;
    view.resize(400, 300);
    view.show();
    PlainHost host;
    QWebChannel channel;
    channel.registerObject("host", &host);
    view.page()->setWebChannel(&channel);
    QFile file(":/qtwebchannel/qwebchannel.js");
    file.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setSourceCode(QString::fromUtf8(file.readAll()) +
                         "new QWebChannel(qt.webChannelTransport, function(c){window.host=c.objects.host;});"
                         "function ping(i){host.pong(i)}");
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    view.page()->scripts().insert(script);
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&loaded](bool) { loaded = true; });
    view.load(QUrl("data:text/html,<title>rt</title>"));
    WaitFor(loaded);
    QWebEnginePage* page = view.page();
    // The channel connects asynchronously: warm up until answers come.
    Measure(200, [page](int i) { page->runJavaScript(QString("ping(%1)").arg(i)); }, host.answered);
    host.answered = -1;
    return Measure(count, [page](int i) { page->runJavaScript(QString("ping(%1)").arg(i)); }, host.answered);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) return 1;
    const Figures oak = MeasureOak(count);
    const Figures plain = MeasurePlain(count);
    const Figures oak_results = MeasureOakResults(count);
    const Figures plain_results = MeasurePlainResults(count);
    std::printf("round trip median (ms)\t%.3f\t%.3f\t%.3f\n", oak.median_ms, plain.median_ms, oak.median_ms / plain.median_ms);
    std::printf("round trip p99 (ms)\t%.3f\t%.3f\t%.3f\n", oak.p99_ms, plain.p99_ms, oak.p99_ms / plain.p99_ms);
    std::printf("round trips per second\t%.0f\t%.0f\t%.3f\n", oak.calls_per_second, plain.calls_per_second,
                plain.calls_per_second / oak.calls_per_second);
    std::printf("result round trip median (ms)\t%.3f\t%.3f\t%.3f\n", oak_results.median_ms, plain_results.median_ms,
                oak_results.median_ms / plain_results.median_ms);
    std::printf("result round trip p99 (ms)\t%.3f\t%.3f\t%.3f\n", oak_results.p99_ms, plain_results.p99_ms,
                oak_results.p99_ms / plain_results.p99_ms);
    std::printf("result round trips per second\t%.0f\t%.0f\t%.3f\n", oak_results.calls_per_second,
                plain_results.calls_per_second, plain_results.calls_per_second / oak_results.calls_per_second);
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return 0;
}

#include "bench_script_roundtrip.moc"
