// A whole careful-peer host process for the start-up and memory benchmarks.
#include "../careful_peer.h"
#include "qt_view_host.h"

int main(int argc, char** argv) {
    bench_host::AllowRunningAsRoot();
    QApplication app(argc, argv);
    return bench_host::RunViews<CarefulView>(app, argc, argv);
}
