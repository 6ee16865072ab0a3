// Private memory of a whole host (its process and every descendant) with 1, 10 and 50 pages open at once
// on a local page, each loaded: an OakWebEngine host against a plain Qt WebEngine host, alternately.
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host_process.h"
#include "process_memory.h"
#include "stats.h"

namespace {

// Chromium keeps allocating for a moment after the load end (compositor frames, caches): let it settle.
process_memory::TreeMemory HostMemory(const char* host, const QString& url, int pages, const QString& directory) {
    HostProcess process(host, {url, QString::number(pages)}, directory);
    if (process.StartAndWaitLoaded(120000) < 0) return {-1, -1, 0};
    QThread::msleep(2000);
    return process_memory::MeasureTree(process.pid());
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
        std::vector<double> oak_private, plain_private, oak_dirty, plain_dirty;
        int oak_processes = 0, plain_processes = 0;
        for (int i = 0; i < runs; ++i) {
            const process_memory::TreeMemory oak = HostMemory("bench_host_oak", url, pages, directory.path());
            const process_memory::TreeMemory plain = HostMemory("bench_host_plain", url, pages, directory.path());
            if (oak.private_mb < 0 || plain.private_mb < 0) return 1;
            oak_private.push_back(oak.private_mb);
            plain_private.push_back(plain.private_mb);
            oak_dirty.push_back(oak.dirty_mb);
            plain_dirty.push_back(plain.dirty_mb);
            oak_processes = oak.processes;
            plain_processes = plain.processes;
        }
        const QString count = QString::number(pages) + (pages == 1 ? " page" : " pages");
        PrintLowerIsBetter(QStringLiteral("private memory, %1 (MB; processes %2 vs %3)")
                               .arg(count).arg(oak_processes).arg(plain_processes).toStdString(),
                           "%.1f", oak_private, plain_private);
        PrintLowerIsBetter(QStringLiteral("private dirty + swap, %1 (MB)").arg(count).toStdString(), "%.1f", oak_dirty,
                           plain_dirty);
    }
    return 0;
}
