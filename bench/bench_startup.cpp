// From process start to the first page's load end, as whole processes: an OakWebEngine host against a
// bare and a careful Qt WebEngine host on the same local page, started in turn (the order rotating each
// round), median of each.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host_process.h"
#include "stats.h"

namespace {

const char* const kHosts[] = {"bench_host_oak", "bench_host_plain", "bench_host_careful"};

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
    for (const char* host : kHosts) StartToLoadEnd(host, url, directory.path());
    std::vector<double> samples[3];
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < 3; ++k) {
            const int host = (i + k) % 3;
            const double ms = StartToLoadEnd(kHosts[host], url, directory.path());
            if (ms < 0) return 1;
            samples[host].push_back(ms);
        }
    PrintLowerIsBetter("process start to first load end (ms)", "%.1f", samples[0], samples[1], samples[2]);
    return 0;
}
