// From process start to the first page's load end, as whole processes: an OakWebEngine host against a
// plain Qt WebEngine host on the same local page, started alternately, median of each.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host_process.h"
#include "stats.h"

namespace {

double StartToLoadEnd(const char* host, const QString& url, const QString& directory) {
    HostProcess process(host, {url}, directory);
    return process.StartAndWaitLoaded(30000);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup FILE_URL [RUNS]\n");
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    QTemporaryDir directory;
    // The first runs fill the disk cache and create the profiles; they are not counted.
    StartToLoadEnd("bench_host_oak", url, directory.path());
    StartToLoadEnd("bench_host_plain", url, directory.path());
    std::vector<double> oak, plain;
    for (int i = 0; i < runs; ++i) {
        oak.push_back(StartToLoadEnd("bench_host_oak", url, directory.path()));
        plain.push_back(StartToLoadEnd("bench_host_plain", url, directory.path()));
    }
    if (std::count(oak.begin(), oak.end(), -1.0) || std::count(plain.begin(), plain.end(), -1.0)) return 1;
    PrintLowerIsBetter("process start to first load end (ms)", "%.1f", oak, plain);
    return 0;
}
