// From Load on a new page to its main frame's load end, against a bare QWebEngineView on the same
// page in the same process. Runs alternate so both see the same warm Chromium.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <vector>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "stats.h"

namespace {

// Runs the event loop until `done` is set or 20 s pass; returns the elapsed milliseconds.
template <class Start>
double TimeUntilDone(bool& done, Start start) {
    QElapsedTimer timer;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { if (done || timer.elapsed() > 20000) loop.quit(); });
    poll.start(0);
    timer.start();
    start();
    loop.exec();
    return timer.nsecsElapsed() / 1e6;
}

// Both clocks start before the page object exists: a new page's first load includes making it.
double OakLoad(const QString& url) {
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

double PlainLoad(const QString& url) {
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
    std::vector<double> oak, plain;
    for (int i = 0; i < runs; ++i) {
        oak.push_back(OakLoad(url));
        plain.push_back(PlainLoad(url));
    }
    PrintLowerIsBetter("load to load end (ms)", "%.1f", oak, plain);
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return 0;
}
