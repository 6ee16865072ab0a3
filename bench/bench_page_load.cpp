// From Load on a new page to its main frame's load end, then a later load of the same page in it, against
// a bare and a careful QWebEngineView on the same page in the same process, and the host process's
// processor time over the first (every thread: the GUI thread, the engine's own, Chromium's browser
// threads and its in-process GPU thread). The kinds take turns, the order rotating each round, so all see
// the same warm Chromium.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "careful_peer.h"
#include "load_timer.h"
#include "stats.h"

namespace {

struct Loads {
    Load first, later;
};

// Both clocks start before the page object exists: a new page's first load includes making it.
Loads OakLoads(const QString& url) {
    std::unique_ptr<OakWebEngine::CWebEnginePage> page;
    bool done = false;
    const Load first = TimeUntilDone(done, [&] {
        page.reset(new OakWebEngine::CWebEnginePage(nullptr));
        QObject::connect(page.get(), &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&done] { done = true; });
        page->resize(800, 600);
        page->show();
        page->Load(url);
    });
    done = false;
    return {first, TimeUntilDone(done, [&] { page->Load(url); })};
}

template <class View>
Loads ViewLoads(const QString& url) {
    std::unique_ptr<View> view;
    bool done = false;
    const Load first = TimeUntilDone(done, [&] {
        view.reset(new View());
        QObject::connect(view.get(), &QWebEngineView::loadFinished, [&done](bool) { done = true; });
        view->resize(800, 600);
        view->show();
        view->load(QUrl(url));
    });
    done = false;
    return {first, TimeUntilDone(done, [&] { view->load(QUrl(url)); })};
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
    const std::function<Loads(const QString&)> kinds[] = {OakLoads, ViewLoads<QWebEngineView>, ViewLoads<CarefulView>};
    for (const auto& kind : kinds) kind(url);
    LoadSamples first[3], later[3];
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < 3; ++k) {
            const int kind = (i + k) % 3;
            const Loads loads = kinds[kind](url);
            first[kind].Add(loads.first);
            later[kind].Add(loads.later);
        }
    PrintLowerIsBetter("first load of a new page (ms)", "%.1f", first[0].elapsed_ms, first[1].elapsed_ms,
                       first[2].elapsed_ms);
    PrintLowerIsBetter("later load of the same page (ms)", "%.1f", later[0].elapsed_ms, later[1].elapsed_ms,
                       later[2].elapsed_ms);
    PrintLowerIsBetter("host processor time per first load (ms)", "%.1f", first[0].processor_ms,
                       first[1].processor_ms, first[2].processor_ms);
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return 0;
}
