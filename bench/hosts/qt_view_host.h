// The body of the hosts made of QWebEngineViews (bare or careful): one view per page, tiled as ours are.
#pragma once

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <memory>
#include <vector>

#include <unistd.h>

#include "host_protocol.h"

namespace bench_host {

// Chromium refuses its sandbox as root; the library's host makes the same choice. Before the application.
inline void AllowRunningAsRoot() {
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

template <class View>
int RunViews(QApplication& app, int argc, char** argv) {
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) return 2;
    LoadReporter reporter(arguments.pages);
    QuitWhenInputCloses(app);
    std::vector<std::unique_ptr<View>> views;
    for (int i = 0; i < arguments.pages; ++i) {
        views.emplace_back(new View());
        View* view = views.back().get();
        QObject::connect(view, &QWebEngineView::loadFinished, [&reporter, view](bool) { reporter.Loaded(view); });
        view->setGeometry(WindowPlace(i));
        view->show();
        view->load(QUrl(arguments.url));
    }
    const int code = app.exec();
    views.clear();
    return code;
}

}  // namespace bench_host
