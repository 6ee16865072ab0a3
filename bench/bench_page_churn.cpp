// Pages per second through a whole life: create, load a small local page to its load end, destroy;
// against bare and careful QWebEngineViews in the same process. Rounds take turns, the order rotating
// each time, so all see the same warm Chromium.
#include <QApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "careful_peer.h"
#include "event_wait.h"
#include "stats.h"

namespace {

bool WaitFor(const bool& done) { return WaitUntil([&done] { return done; }, 20000); }

// One page's whole life; the next starts as soon as this one is deleted, as a host closing tabs would.
bool OakLife(const QString& url) {
    bool done = false;
    std::unique_ptr<OakWebEngine::CWebEnginePage> page(new OakWebEngine::CWebEnginePage(nullptr));
    QObject::connect(page.get(), &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&done] { done = true; });
    page->resize(400, 300);
    page->show();
    page->Load(url);
    return WaitFor(done);
}

template <class View>
bool ViewLife(const QString& url) {
    bool done = false;
    std::unique_ptr<View> view(new View());
    QObject::connect(view.get(), &QWebEngineView::loadFinished, [&done](bool) { done = true; });
    view->resize(400, 300);
    view->show();
    view->load(QUrl(url));
    return WaitFor(done);
}

// Pages per second over `pages` lives, or 0 when one never loaded.
template <class Life>
double Rate(int pages, Life life) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < pages; ++i)
        if (!life()) return 0;
    return pages / (timer.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_page_churn FILE_URL [ROUNDS] [PAGES_PER_ROUND]\n");
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    const int pages = argc > 3 ? std::atoi(argv[3]) : 20;
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) return 1;
    const std::function<bool()> lives[] = {[&url] { return OakLife(url); },
                                           [&url] { return ViewLife<QWebEngineView>(url); },
                                           [&url] { return ViewLife<CarefulView>(url); }};
    for (const auto& life : lives) Rate(pages, life);
    std::vector<double> rates[3];
    for (int i = 0; i < rounds; ++i)
        for (int k = 0; k < 3; ++k) {
            const int kind = (i + k) % 3;
            rates[kind].push_back(Rate(pages, lives[kind]));
        }
    PrintRow("pages created, loaded, destroyed (per s)", "%.1f", Better::kHigher, MedianOf(rates[0]),
             MedianOf(rates[1]), MedianOf(rates[2]));
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return 0;
}
