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
#include <memory>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "load_timer.h"
#include "stats.h"

namespace {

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
    LoadSamples oak, plain;
    for (int i = 0; i < runs; ++i) {
        oak.Add(OakLoad(url));
        plain.Add(PlainLoad(url));
    }
    PrintLowerIsBetter("load to load end (ms)", "%.1f", oak.elapsed_ms, plain.elapsed_ms);
    PrintLowerIsBetter("host processor time per load (ms)", "%.1f", oak.processor_ms, plain.processor_ms);
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return 0;
}
