// Real web applications served from loopback: from Load() until the application says it is ready (its
// title turns "ready ..."), in one of our pages against a bare and a careful QWebEngineView, a new page
// each run, made and shown inside the clock; the kinds take turns, the order rotating each round.
// The directory holds the apps' pages, their npm packages and the PDF, as bench/run lays them out.
#include <QApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "careful_peer.h"
#include "event_wait.h"
#include "loopback_server.h"
#include "stats.h"

namespace {

struct App {
    const char* figure;
    const char* path;
};

const App kApps[] = {
    {"Chart.js line and bar charts, Load() to ready (ms)", "/chart.html"},
    {"pdf.js, 24-page PDF rendered, Load() to ready (ms)", "/pdf.html"},
};

// What the page's title says once it is done; an "error: ..." title ends the wait too.
struct Readiness {
    bool done = false;
    QString failure;
    void Title(const QString& title) {
        if (title.startsWith("ready")) done = true;
        if (title.startsWith("error")) failure = title;
        done = done || !failure.isEmpty();
    }
};

// Runs the event loop from start() until ready or 60 s; the elapsed milliseconds, or -1 on failure.
template <class Start>
double MillisecondsUntilReady(Readiness& readiness, Start start) {
    QElapsedTimer timer;
    timer.start();
    start();
    WaitUntil([&readiness] { return readiness.done; }, 60000);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!readiness.done || !readiness.failure.isEmpty()) {
        std::fprintf(stderr, "bench_apps: %s\n", qPrintable(readiness.failure.isEmpty() ? "timed out" : readiness.failure));
        return -1;
    }
    return ms;
}

double OakRun(const QString& url) {
    std::unique_ptr<OakWebEngine::CWebEnginePage> page;
    Readiness readiness;
    return MillisecondsUntilReady(readiness, [&] {
        page.reset(new OakWebEngine::CWebEnginePage(nullptr));
        QObject::connect(page.get(), &OakWebEngine::CWebEnginePage::SignalTitleChange,
                         [&readiness](const QString& title) { readiness.Title(title); });
        page->resize(800, 600);
        page->show();
        page->Load(url);
    });
}

template <class View>
double ViewRun(const QString& url) {
    std::unique_ptr<View> view;
    Readiness readiness;
    return MillisecondsUntilReady(readiness, [&] {
        view.reset(new View());
        QObject::connect(view.get(), &QWebEngineView::titleChanged,
                         [&readiness](const QString& title) { readiness.Title(title); });
        view->resize(800, 600);
        view->show();
        view->load(QUrl(url));
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_apps APPS_DIR [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) return 1;
    int code = 0;
    {
        LoopbackServer server(LoopbackServer::Files(argv[1]));
        for (const App& web_app : kApps) {
            const QString url = server.Url(web_app.path);
            double (*const kinds[])(const QString&) = {OakRun, ViewRun<QWebEngineView>, ViewRun<CarefulView>};
            std::vector<double> samples[3];
            for (int i = -1; code == 0 && i < runs; ++i)
                for (int k = 0; code == 0 && k < 3; ++k) {
                    // The first round is not counted.
                    const int kind = (i + 1 + k) % 3;
                    const double ms = kinds[kind](url);
                    if (ms < 0) code = 1;
                    else if (i >= 0) samples[kind].push_back(ms);
                }
            if (code != 0) break;
            PrintLowerIsBetter(web_app.figure, "%.1f", samples[0], samples[1], samples[2]);
        }
    }
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return code;
}
