// Download throughput of a large attachment from loopback: through the library's handles, against a plain
// Qt WebEngine host downloading the same file in the same process. Runs alternate, each pair in the other
// order from the last, so both see the same Chromium and neither always runs right after the other.
//
// Everything lands on a tmpfs where there is one: Chromium writes each download to a temporary file
// (in TMPDIR), then fdatasyncs it twice, and on this machine's shared disk those calls took 0.35-0.49 s of
// a 1.5 s run, varying with whatever else writes to it. The library's private download directory sits in
// its cache, under the working directory, so it moves with it and the move stays a rename.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "loopback_server.h"
#include "plain_download.h"
#include "stats.h"

namespace {

// Runs the event loop from start() until `done`, or 60 s; returns the elapsed seconds.
template <class Start>
double SecondsUntil(const std::atomic<bool>& done, Start start) {
    QElapsedTimer timer;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done || timer.elapsed() > 60000) loop.quit();
    });
    poll.start(1);
    timer.start();
    start();
    loop.exec();
    return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    // Before Chromium starts: it reads TMPDIR once, and the library's cache path is relative.
    QTemporaryDir work(QFileInfo("/dev/shm").isWritable() ? "/dev/shm/bench-downloads-XXXXXX"
                                                            : QDir::current().filePath("bench-downloads-XXXXXX"));
    qputenv("TMPDIR", QFile::encodeName(work.path()));
    QDir::setCurrent(work.path());
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 256;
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
        if (handle->IsComplete()) oak_done = true;
    });
    std::atomic<bool> loaded{false};
    QObject::connect(&page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&] { loaded = true; });
    SecondsUntil(loaded, [&] { page.Load("data:text/html,<title>host</title>"); });

    QWebEngineView view;
    view.resize(800, 600);
    view.show();
    std::atomic<bool> plain_done{false};
    AcceptPlainDownloads(view.page()->profile(), work.path(), "big.bin", [&] { plain_done = true; });

    int url_number = 0;
    auto oak_run = [&] {
        QFile::remove(target);
        oak_done = false;
        const QString url = server.Url(QStringLiteral("/file%1").arg(++url_number));
        return SecondsUntil(oak_done, [&] { page.Load(url); });
    };
    auto plain_run = [&] {
        QFile::remove(target);
        plain_done = false;
        const QString url = server.Url(QStringLiteral("/file%1").arg(++url_number));
        return SecondsUntil(plain_done, [&] { view.load(QUrl(url)); });
    };
    oak_run();
    plain_run();
    std::vector<double> oak, plain;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            oak.push_back(oak_run());
            plain.push_back(plain_run());
        } else {
            plain.push_back(plain_run());
            oak.push_back(oak_run());
        }
    }
    const double mb = double(body->size()) / (1 << 20);
    const double oak_rate = mb / Median(oak), plain_rate = mb / Median(plain);
    PrintRow("download throughput (MB/s)", "%.1f", oak_rate, plain_rate, plain_rate / oak_rate, SpreadPercent(oak),
             SpreadPercent(plain));
    QFile::remove(target);
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return 0;
}
