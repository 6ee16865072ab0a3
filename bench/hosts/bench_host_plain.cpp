// A whole plain Qt WebEngine host process (bare QWebEngineViews) for the start-up and memory benchmarks.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <memory>
#include <vector>

#include <unistd.h>

#include "host_protocol.h"

int main(int argc, char** argv) {
    // Chromium refuses its sandbox as root; the library's host makes the same choice.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    bench_host::Arguments arguments;
    if (!bench_host::ParseArguments(argc, argv, arguments)) return 2;
    bench_host::LoadReporter reporter(arguments.pages);
    bench_host::QuitWhenInputCloses(app);
    std::vector<std::unique_ptr<QWebEngineView>> views;
    for (int i = 0; i < arguments.pages; ++i) {
        views.emplace_back(new QWebEngineView());
        QWebEngineView* view = views.back().get();
        QObject::connect(view, &QWebEngineView::loadFinished, [&reporter, view](bool) { reporter.Loaded(view); });
        view->setGeometry(bench_host::WindowPlace(i));
        view->show();
        view->load(QUrl(arguments.url));
    }
    const int code = app.exec();
    views.clear();
    return code;
}
