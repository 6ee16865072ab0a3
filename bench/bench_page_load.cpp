// From Load on a new page to its main frame's load end, then later loads of the same page in it (a block,
// the page's figure their median), against a bare and a careful QWebEngineView on the same page in the
// same process, and the host process's processor time over the first (every thread: the GUI thread, the
// engine's own, Chromium's browser threads and its in-process GPU thread). The kinds take turns, the order
// rotating each round, so all see the same warm Chromium; ours runs twice a round for the A/A rows, whose
// ratio is the median of the rounds' own ratios.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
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

// Later loads a page makes after its first; the first of them, right behind the first load, sees what that
// load left behind and varies the most.
const int kLaterLoads = 5;

// The median of a block of later loads.
template <class Reload>
Load LaterLoads(bool& done, Reload reload) {
    LoadSamples block;
    for (int i = 0; i < kLaterLoads; ++i) {
        done = false;
        block.Add(TimeUntilDone(done, reload));
    }
    return {Median(block.elapsed_ms), Median(block.processor_ms), 0, 0};
}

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
    return {first, LaterLoads(done, [&] { page->Load(url); })};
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
    return {first, LaterLoads(done, [&] { view->load(QUrl(url)); })};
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
    const std::function<Loads(const QString&)> kinds[] = {OakLoads, ViewLoads<QWebEngineView>, ViewLoads<CarefulView>,
                                                          OakLoads};
    const int count = 4;
    for (const auto& kind : kinds) kind(url);
    LoadSamples first[count], later[count];
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < count; ++k) {
            const int kind = (i + k) % count;
            const Loads loads = kinds[kind](url);
            first[kind].Add(loads.first);
            later[kind].Add(loads.later);
        }
    const std::string first_figure = "first load of a new page (ms)";
    const std::string later_figure = "later load of the same page, median of " + std::to_string(kLaterLoads) + " (ms)";
    PrintLowerIsBetter(first_figure, "%.1f", first[0].elapsed_ms, first[1].elapsed_ms, first[2].elapsed_ms);
    PrintSameAgainstSame(first_figure, "%.1f", Median(first[0].elapsed_ms), Median(first[3].elapsed_ms),
                         PairedRatios(PairRatios(first[0].elapsed_ms, first[3].elapsed_ms)));
    PrintLowerIsBetter(later_figure, "%.1f", later[0].elapsed_ms, later[1].elapsed_ms, later[2].elapsed_ms);
    PrintSameAgainstSame(later_figure, "%.1f", Median(later[0].elapsed_ms), Median(later[3].elapsed_ms),
                         PairedRatios(PairRatios(later[0].elapsed_ms, later[3].elapsed_ms)));
    PrintLowerIsBetter("host processor time per first load (ms)", "%.1f", first[0].processor_ms,
                       first[1].processor_ms, first[2].processor_ms);
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return 0;
}
