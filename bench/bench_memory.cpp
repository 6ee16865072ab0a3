// Private memory of a whole host (its process and every descendant) with 1, 10 and 50 pages open at once
// on a local page, each loaded: an OakWebEngine host against a plain Qt WebEngine host, alternately.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host_process.h"
#include "process_memory.h"

namespace {

struct Sample {
    double megabytes;
    int processes;
};

// Chromium keeps allocating for a moment after the load end (compositor frames, caches): let it settle.
Sample HostMemory(const char* host, const QString& url, int pages, const QString& directory) {
    HostProcess process(host, {url, QString::number(pages)}, directory);
    if (process.StartAndWaitLoaded(120000) < 0) return {-1, 0};
    QThread::msleep(2000);
    Sample sample{};
    sample.megabytes = process_memory::TreePrivateMegabytes(process.pid(), &sample.processes);
    return sample;
}

Sample Median(std::vector<Sample> samples) {
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.megabytes < b.megabytes; });
    return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_memory FILE_URL [RUNS]\n");
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    QTemporaryDir directory;
    HostMemory("bench_host_oak", url, 1, directory.path());
    HostMemory("bench_host_plain", url, 1, directory.path());
    for (int pages : {1, 10, 50}) {
        std::vector<Sample> oak, plain;
        for (int i = 0; i < runs; ++i) {
            oak.push_back(HostMemory("bench_host_oak", url, pages, directory.path()));
            plain.push_back(HostMemory("bench_host_plain", url, pages, directory.path()));
            if (oak.back().megabytes < 0 || plain.back().megabytes < 0) return 1;
        }
        const Sample o = Median(oak), p = Median(plain);
        std::printf("private memory, %d pages (MB; processes %d vs %d)\t%.1f\t%.1f\t%.3f\n", pages, o.processes,
                    p.processes, o.megabytes, p.megabytes, o.megabytes / p.megabytes);
    }
    return 0;
}
