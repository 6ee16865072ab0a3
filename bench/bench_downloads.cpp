// Download throughput of a large attachment from loopback: through the library's handles, against a bare
// and a careful Qt WebEngine host downloading the same file in the same process, and the host's processor
// time per megabyte. The kinds take turns, the order rotating each round and turning round every other one,
// so all see the same Chromium and none always runs right after another; ours runs twice a round for the
// A/A row, whose ratio is the median of the rounds' own ratios.
//
// Everything lands on a tmpfs where there is one: Chromium writes each download to a temporary file
// (in TMPDIR), then fdatasyncs it twice, and on this machine's shared disk those calls took 0.35-0.49 s of
// a 1.5 s run, varying with whatever else writes to it. The library's private download directory sits in
// its cache, under the working directory, so it moves with it and the move stays a rename.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineView>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "careful_peer.h"
#include "event_wait.h"
#include "load_timer.h"
#include "loopback_server.h"
#include "plain_download.h"
#include "stats.h"

namespace {

struct Run {
    double seconds, processor_ms;
};

// Handles events from start() until `done`, or 60 s.
template <class Start>
Run Until(const std::atomic<bool>& done, Start start) {
    QElapsedTimer timer;
    const double processor = ProcessorMs();
    timer.start();
    start();
    WaitUntil([&done] { return done.load(); }, 60000);
    return {timer.nsecsElapsed() / 1e9, ProcessorMs() - processor};
}

}  // namespace

int main(int argc, char** argv) {
    // Before Chromium starts: it reads TMPDIR once, and the library's cache path is relative.
    QTemporaryDir work(QFileInfo("/dev/shm").isWritable() ? "/dev/shm/bench-downloads-XXXXXX"
                                                            : QDir::current().filePath("bench-downloads-XXXXXX"));
    qputenv("TMPDIR", QFile::encodeName(work.path()));
    QDir::setCurrent(work.path());
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 1024;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) return 1;
    const auto body = std::make_shared<const std::string>(size_t(megabytes) << 20, 'x');
    LoopbackServer server([body](const std::string&) {
        LoopbackServer::Response response;
        response.body = body;
        response.extra_headers = "Content-Disposition: attachment; filename=\"big.bin\"\r\nCache-Control: no-store\r\n";
        return response;
    });
    const QString target = work.filePath("big.bin");

    OakWebEngine::CWebEnginePage page;
    page.resize(800, 600);
    page.show();
    std::atomic<bool> oak_done{false};
    page.RegisterBeforeDownload([&](std::shared_ptr<OakWebEngine::CCallBackBeforeDownloadInterface> handle) {
        handle->StartDownload(target);
    });
    page.RegisterDownloadUpdated([&](std::shared_ptr<OakWebEngine::CCallBackDownloadUpdatedInterface> handle) {
        // The engine's UI thread: the GUI thread hears of it by an event, as a host's would.
        if (handle->IsComplete()) {
            oak_done = true;
            WakeGuiThread();
        }
    });
    std::atomic<bool> loaded{false};
    QObject::connect(&page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&] { loaded = true; });
    Until(loaded, [&] { page.Load("data:text/html,<title>host</title>"); });

    QWebEngineView view;
    view.resize(800, 600);
    view.show();
    std::atomic<bool> bare_done{false};
    AcceptPlainDownloads(view.page()->profile(), work.path(), "big.bin", [&] { bare_done = true; });
    CarefulView careful;
    careful.resize(800, 600);
    careful.show();
    std::atomic<bool> careful_done{false};
    AcceptPlainDownloads(careful.page()->profile(), work.path(), "big.bin", [&] { careful_done = true; });

    int url_number = 0;
    auto run = [&](std::atomic<bool>& done, const std::function<void(const QString&)>& load) {
        QFile::remove(target);
        // What the last download left to finish (its file's move, its profile's records) ends before the
        // clock starts, whichever host made it.
        IdleFor(300);
        done = false;
        const QString url = server.Url(QStringLiteral("/file%1").arg(++url_number));
        return Until(done, [&] { load(url); });
    };
    const std::function<Run()> kinds[] = {
        [&] { return run(oak_done, [&](const QString& url) { page.Load(url); }); },
        [&] { return run(oak_done, [&](const QString& url) { page.Load(url); }); },
        [&] { return run(bare_done, [&](const QString& url) { view.load(QUrl(url)); }); },
        [&] { return run(careful_done, [&](const QString& url) { careful.load(QUrl(url)); }); },
    };
    const int count = 4;
    for (const auto& kind : kinds) kind();
    const double mb = double(body->size()) / (1 << 20);
    std::vector<double> seconds[count], rates[count], processor_per_mb[count];
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < count; ++k) {
            // A download runs slower right after one of the same profile: the order turns the other way
            // every other round, so that ours and ours again follow each other equally often.
            const int start = i / 2;
            const int kind = i % 2 == 0 ? (start + k) % count : (start + count - k) % count;
            const Run one = kinds[kind]();
            seconds[kind].push_back(one.seconds);
            rates[kind].push_back(mb / one.seconds);
            processor_per_mb[kind].push_back(one.processor_ms / mb);
        }
    const std::string size = std::to_string(megabytes) + " MB";
    PrintRow("download throughput, " + size + " (MB/s)", "%.1f", Better::kHigher, MedianOf(rates[0]),
             MedianOf(rates[2]), MedianOf(rates[3]));
    PrintSameAgainstSame("download time, " + size + " (s)", "%.3f", Median(seconds[0]), Median(seconds[1]),
                         PairedRatios(PairRatios(seconds[0], seconds[1])));
    PrintLowerIsBetter("download host processor time (ms per MB)", "%.2f", processor_per_mb[0], processor_per_mb[2],
                       processor_per_mb[3]);
    PrintSameAgainstSame("download host processor time (ms per MB)", "%.2f", Median(processor_per_mb[0]),
                         Median(processor_per_mb[1]),
                         PairedRatios(PairRatios(processor_per_mb[0], processor_per_mb[1])));
    QFile::remove(target);
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return 0;
}
