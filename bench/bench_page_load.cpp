// From Load on a new page to its main frame's load end, against a bare QWebEngineView on the same
// page in the same process, and the host process's processor time over that span (every thread: the
// GUI thread, the engine's own, Chromium's browser threads and its in-process GPU thread). Runs
// alternate so both see the same warm Chromium.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "stats.h"

namespace {

double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Load {
    double elapsed_ms;
    double processor_ms;
};

// Runs the event loop until `done` is set or 20 s pass.
template <class Start>
Load TimeUntilDone(bool& done, Start start) {
    QElapsedTimer timer;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { if (done || timer.elapsed() > 20000) loop.quit(); });
    poll.start(0);
    const double processor = ProcessorMs();
    timer.start();
    start();
    loop.exec();
    return {timer.nsecsElapsed() / 1e6, ProcessorMs() - processor};
}

// Both clocks start before the page object exists: a new page's first load includes making it.
Load OakLoad(const QString& url) {
    std::unique_ptr<OakWebEngine::CWebEnginePage> page;
    bool done = false;
    return TimeUntilDone(done, [&] {
        page.reset(new OakWebEngine::CWebEnginePage(nullptr));
        QObject::connect(page.get(), &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&done] { done = true; });
        page->resize(800, 600);
        page->show();
        page->Load(url);
    });
}

Load PlainLoad(const QString& url) {
    std::unique_ptr<QWebEngineView> view;
    bool done = false;
    return TimeUntilDone(done, [&] {
        view.reset(new QWebEngineView());
        QObject::connect(view.get(), &QWebEngineView::loadFinished, [&done](bool) { done = true; });
        view->resize(800, 600);
        view->show();
        view->load(QUrl(url));
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_page_load FILE_URL [RUNS]\n");
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) return 1;
    OakLoad(url);
    PlainLoad(url);
    std::vector<double> oak, plain, oak_processor, plain_processor;
    for (int i = 0; i < runs; ++i) {
        const Load ours = OakLoad(url);
        const Load bare = PlainLoad(url);
        oak.push_back(ours.elapsed_ms);
        oak_processor.push_back(ours.processor_ms);
        plain.push_back(bare.elapsed_ms);
        plain_processor.push_back(bare.processor_ms);
    }
    PrintLowerIsBetter("load to load end (ms)", "%.1f", oak, plain);
    PrintLowerIsBetter("host processor time per load (ms)", "%.1f", oak_processor, plain_processor);
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return 0;
}
