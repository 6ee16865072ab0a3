// A whole plain Qt WebEngine host process (bare QWebEngineViews) for the start-up and memory benchmarks.
#include "qt_view_host.h"

int main(int argc, char** argv) {
    bench_host::AllowRunningAsRoot();
    QApplication app(argc, argv);
    return bench_host::RunViews<QWebEngineView>(app, argc, argv);
}
