// Sequential round trips in one of our pages against a bare Qt WebEngine host on QWebChannel (its channel
// in the page's world) and a careful one (its channel in the application world), all loaded side by side:
// host → page → host with the page answering through the bridge; a call whose return value comes back
// (runJavaScript's callback on the Qt hosts): a number, and a record of nested objects, lists and dates,
// which our host carries as a copy; and page → host → page, timed in the page. A second page of ours
// runs beside the first for the A/A rows. The kinds take turns in short blocks, the order rotating each
// block, so a drift of the machine's speed reaches all alike; the A/A ratio is the median of the blocks'
// ratios.
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVariantMap>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "careful_peer.h"
#include "event_wait.h"
#include "stats.h"

namespace {

bool WaitFor(const bool& flag) {
    QElapsedTimer timer;
    timer.start();
    while (!flag && timer.elapsed() < 20000) WaitForEvents();
    return flag;
}

// The page's side, the same in every host but for CALL, the function that reaches the host: record(i)
// returns a record of 40 entries with a date and a list each; pageTrips(n) makes n trips page → host →
// page, each answered by the host running pong(i), and reports their total milliseconds as 'times'.
QString PageScript(const QString& call) {
    return QString(
               "function record(i){var items=[];for(var k=0;k<40;++k)items.push({id:k,name:'item '+k,"
               "at:new Date(1700000000000+k),tags:['a','b',k],price:k+0.5});"
               "return {id:Number(i),title:'record',items:items,meta:{owner:'bench',made:new Date(0)}}}"
               "function echo(i){return Number(i)}"
               "function ping(i){CALL('pong',Number(i))}"
               "var trip={n:0,i:0,start:0};"
               "function pageTrips(n){trip={n:Number(n),i:0,start:performance.now()};CALL('ping',0)}"
               "function pong(i){if(Number(i)!==trip.i)return;"
               "if(++trip.i===trip.n){CALL('times',String(performance.now()-trip.start));return}"
               "CALL('ping',trip.i)}")
        .replace("CALL", call);
}

// One host: how it starts each kind of trip. A host→page trip ends when `answered` turns i; the page's
// trips end when `page_ms` is set.
class Host {
public:
    virtual ~Host() = default;
    virtual void Ping(int i) = 0;
    virtual void Echo(int i) = 0;
    virtual void Record(int i) = 0;
    virtual void PageTrips(int n) = 0;
    int answered = -1;
    double page_ms = -1;

protected:
    // What every host does with the page's calls: answer pings with pong, take the others' values.
    void PageCalled(const QString& name, const QString& value) {
        if (name == "pong") answered = value.toInt();
        else if (name == "ping") Pong(value.toInt());
        else if (name == "times") page_ms = value.toDouble();
    }
    virtual void Pong(int i) = 0;
};

class OakHost : public Host {
public:
    OakHost() {
        page_.resize(400, 300);
        page_.show();
        page_.SetJavaScriptCallBack([this](const QString& name, const QStringList& params) {
            PageCalled(name, params.value(0));
            return 0;
        });
        bool loaded = false;
        QObject::connect(&page_, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&loaded] { loaded = true; });
        page_.Load("data:text/html,<title>rt</title><script>" + PageScript("executeCefFunction") + "</script>");
        WaitFor(loaded);
    }
    void Ping(int i) override { page_.RunJavaScript("ping", {QString::number(i)}); }
    void Echo(int i) override {
        page_.RunJavaScript("echo", {QString::number(i)}, [this](const QVariant& value) { answered = value.toInt(); });
    }
    void Record(int i) override {
        page_.RunJavaScript("record", {QString::number(i)},
                            [this](const QVariant& value) { answered = value.toMap().value("id").toInt(); });
    }
    void PageTrips(int n) override { page_.RunJavaScript("pageTrips", {QString::number(n)}); }

private:
    void Pong(int i) override { page_.RunJavaScript("pong", {QString::number(i)}); }
    OakWebEngine::CWebEnginePage page_;
};

// The Qt hosts run the page's functions the same way; they differ in how the page reaches them.
class ViewHost : public Host {
public:
    void Ping(int i) override { page()->runJavaScript(QString("ping(%1)").arg(i)); }
    void Echo(int i) override {
        page()->runJavaScript(QString("echo('%1')").arg(i),
                              [this](const QVariant& value) { answered = value.toInt(); });
    }
    void Record(int i) override {
        page()->runJavaScript(QString("record('%1')").arg(i),
                              [this](const QVariant& value) { answered = value.toMap().value("id").toInt(); });
    }
    void PageTrips(int n) override { page()->runJavaScript(QString("pageTrips(%1)").arg(n)); }

protected:
    // Loads the host's view with the page's side (its script in the page's world) once it is set up.
    void Start(QWebEngineView& view, const QString& page_script) {
        loaded_view_ = &view;
        view.page()->scripts().insert(
            careful_peer::DocumentScript("bench-page", page_script, QWebEngineScript::MainWorld));
        careful_peer::ShowAndLoad(view);
    }
    void Pong(int i) override { page()->runJavaScript(QString("pong(%1)").arg(i)); }

private:
    QWebEnginePage* page() { return loaded_view_->page(); }
    QWebEngineView* loaded_view_ = nullptr;
};

class BareReceiver : public QObject {
    Q_OBJECT
public:
    std::function<void(const QString&, const QString&)> called;
public slots:
    void call(const QString& name, const QVariant& value) { called(name, value.toString()); }
};

// A bare view: its channel and qwebchannel.js in the page's own world.
class BareHost : public ViewHost {
public:
    BareHost() {
        receiver_.called = [this](const QString& name, const QString& value) { PageCalled(name, value); };
        channel_.registerObject("host", &receiver_);
        view_.page()->setWebChannel(&channel_);
        Start(view_, careful_peer::WebChannelSource() +
                         "new QWebChannel(qt.webChannelTransport, function(c){window.host=c.objects.host;});" +
                         PageScript("host.call"));
    }

private:
    QWebEngineView view_;
    QWebChannel channel_;
    BareReceiver receiver_;
};

// The careful view: the page calls hostCall(name, value), which reaches the host object as JSON text.
class CarefulHost : public ViewHost {
public:
    CarefulHost() {
        view_.host().on_call = [this](const QString& args) {
            const QJsonArray call = QJsonDocument::fromJson(args.toUtf8()).array();
            PageCalled(call.at(0).toString(), call.at(1).toVariant().toString());
        };
        Start(view_, PageScript("hostCall"));
    }

private:
    CarefulView view_;
};

enum Trip { kBridge, kResult, kRecord, kPageInitiated };

struct TripInfo {
    std::string figure;
    Trip trip;
};

const TripInfo kTrips[] = {
    {"host → page → host (bridge)", kBridge},
    {"host → page → host (result)", kResult},
    {"host → page → host (record result)", kRecord},
    {"page → host → page, timed in the page", kPageInitiated},
};

// Milliseconds per trip over one block of `count` sequential trips, appended to `samples` (one a trip,
// or the block's mean where the page times them); false when an answer never came.
bool Block(Host& host, Trip trip, int count, std::vector<double>& samples, double& seconds) {
    QElapsedTimer total, one;
    total.start();
    if (trip == kPageInitiated) {
        host.page_ms = -1;
        host.PageTrips(count);
        while (host.page_ms < 0) {
            if (total.elapsed() > 20000) return false;
            WaitForEvents();
        }
        samples.push_back(host.page_ms / count);
        seconds += total.nsecsElapsed() / 1e9;
        return true;
    }
    for (int i = 0; i < count; ++i) {
        host.answered = -1;
        one.start();
        if (trip == kBridge) host.Ping(i);
        else if (trip == kResult) host.Echo(i);
        else host.Record(i);
        while (host.answered != i) {
            if (total.elapsed() > 20000) return false;
            WaitForEvents();
        }
        samples.push_back(one.nsecsElapsed() / 1e6);
    }
    seconds += total.nsecsElapsed() / 1e9;
    return true;
}

double P99(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[size_t(samples.size() * 0.99)];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 4000;
    const int blocks = 40, per_block = std::max(1, count / blocks);
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) return 1;
    int code = 0;
    {
        std::unique_ptr<Host> hosts[] = {std::make_unique<OakHost>(), std::make_unique<OakHost>(),
                                         std::make_unique<BareHost>(), std::make_unique<CarefulHost>()};
        const int kinds = 4;
        for (const TripInfo& trip : kTrips) {
            std::vector<double> samples[kinds], block_medians[kinds], warm_up;
            double seconds[kinds] = {}, unused = 0;
            bool ok = true;
            for (int kind = 0; ok && kind < kinds; ++kind)
                ok = Block(*hosts[kind], trip.trip, 200, warm_up, unused);
            for (int block = 0; ok && block < blocks; ++block)
                for (int k = 0; ok && k < kinds; ++k) {
                    const int kind = (block + k) % kinds;
                    std::vector<double> one_block;
                    ok = Block(*hosts[kind], trip.trip, per_block, one_block, seconds[kind]);
                    if (ok) block_medians[kind].push_back(Median(one_block));
                    samples[kind].insert(samples[kind].end(), one_block.begin(), one_block.end());
                }
            if (!ok) {
                std::fprintf(stderr, "bench_script_roundtrip: %s: an answer never came\n", trip.figure.c_str());
                code = 1;
                break;
            }
            // The page times a whole block: its rows are the blocks' means.
            const std::vector<double>* figures = trip.trip == kPageInitiated ? block_medians : samples;
            PrintLowerIsBetter(trip.figure + ", median (ms)", "%.4f", figures[0], figures[2], figures[3]);
            PrintSameAgainstSame(trip.figure + ", median (ms)", "%.4f", Median(figures[0]), Median(figures[1]),
                                 PairedRatios(PairRatios(block_medians[0], block_medians[1])));
            if (trip.trip == kPageInitiated) continue;
            PrintRow(trip.figure + ", p99 (ms)", "%.3f", Better::kLower, {P99(samples[0])}, {P99(samples[2])},
                     {P99(samples[3])});
            const auto rate = [&](int kind) { return Figure{samples[kind].size() / seconds[kind]}; };
            PrintRow(trip.figure + ", trips per second", "%.0f", Better::kHigher, rate(0), rate(2), rate(3));
        }
    }
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return code;
}

#include "bench_script_roundtrip.moc"
