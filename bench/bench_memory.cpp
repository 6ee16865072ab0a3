// Private memory of a whole host (its process and every descendant) with 1, 10 and 50 pages open at once
// on a local page, each loaded: an OakWebEngine host against a bare and a careful Qt WebEngine host,
// started in turn with the order rotating each round. The figure is private dirty + swap (clean file pages
// count as private or shared depending on what else on the machine maps the same library), the least of
// the samples: what a host cannot do without. The bare and careful hosts get the library's own Chromium
// switches; at 10 pages a second row shows them with none.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "host_process.h"
#include "process_memory.h"
#include "stats.h"

namespace {

// The switches the library gives Chromium on a screen without high-DPI scaling.
const char kOurSwitches[] =
    "--disable-pdf-extension=1 --high-dpi-support=1 --disable-desktop-notifications=1 "
    "--force-device-scale-factor=1 --process-per-site=1";

enum Kind { kOurs, kOursAgain, kBare, kCareful, kBareOwnSwitches, kCarefulOwnSwitches };

struct Host {
    const char* program;
    const char* switches;
};

Host HostOf(Kind kind) {
    switch (kind) {
    case kOurs:
    case kOursAgain: return {"bench_host_oak", ""};
    case kBare: return {"bench_host_plain", kOurSwitches};
    case kCareful: return {"bench_host_careful", kOurSwitches};
    case kBareOwnSwitches: return {"bench_host_plain", ""};
    case kCarefulOwnSwitches: return {"bench_host_careful", ""};
    }
    return {};
}

// Chromium keeps allocating for a moment after the load end (compositor frames, caches): let it settle.
// The next host starts once every process of this one has ended: one that found the library's cache
// still held would store in a directory of its own, with fresh databases.
process_memory::TreeMemory HostMemory(Kind kind, const QString& url, int pages, const QString& directory) {
    const Host host = HostOf(kind);
    HostProcess process(host.program, {url, QString::number(pages)}, directory, host.switches);
    if (process.StartAndWaitLoaded(120000) < 0) return {-1, -1, 0};
    QThread::msleep(1000);
    const QList<pid_t> tree = process_memory::ProcessTree(process.pid());
    const process_memory::TreeMemory memory = process_memory::MeasureTree(process.pid());
    process.Finish();
    QElapsedTimer waited;
    waited.start();
    for (pid_t pid : tree)
        while (process_memory::Running(pid) && waited.elapsed() < 10000) QThread::msleep(10);
    return memory;
}

struct Samples {
    std::vector<double> dirty_mb;
    int processes = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_memory FILE_URL [RUNS]\n");
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    QTemporaryDir directory;
    for (Kind kind : {kOurs, kBare, kCareful}) HostMemory(kind, url, 1, directory.path());
    const std::map<int, std::vector<Kind>> kinds = {
        {1, {kOurs, kOursAgain, kBare, kCareful}},
        {10, {kOurs, kBare, kCareful, kBareOwnSwitches, kCarefulOwnSwitches}},
        {50, {kOurs, kBare, kCareful}},
    };
    for (const auto& [pages, measured] : kinds) {
        std::map<Kind, Samples> samples;
        for (int i = 0; i < runs; ++i)
            for (size_t k = 0; k < measured.size(); ++k) {
                const Kind kind = measured[(i + k) % measured.size()];
                const process_memory::TreeMemory memory = HostMemory(kind, url, pages, directory.path());
                if (memory.dirty_mb < 0) return 1;
                samples[kind].dirty_mb.push_back(memory.dirty_mb);
                samples[kind].processes = memory.processes;
            }
        const auto least = [&samples](Kind kind) { return Figure{Minimum(samples[kind].dirty_mb)}; };
        const QString count = QString::number(pages) + (pages == 1 ? " page" : " pages");
        const QString figure = QStringLiteral("private dirty + swap, %1, least of %2 (MB; processes %3/%4/%5)")
                                   .arg(count).arg(runs).arg(samples[kOurs].processes)
                                   .arg(samples[kBare].processes).arg(samples[kCareful].processes);
        PrintRow(figure.toStdString(), "%.1f", Better::kLower, least(kOurs), least(kBare), least(kCareful));
        if (samples.count(kBareOwnSwitches))
            PrintRow(QStringLiteral("private dirty + swap, %1, least of %2, theirs without our switches "
                                    "(MB; processes %3/%4/%5)")
                         .arg(count).arg(runs).arg(samples[kOurs].processes)
                         .arg(samples[kBareOwnSwitches].processes).arg(samples[kCarefulOwnSwitches].processes)
                         .toStdString(),
                     "%.1f", Better::kLower, least(kOurs), least(kBareOwnSwitches), least(kCarefulOwnSwitches));
        if (samples.count(kOursAgain)) {
            const double a = least(kOurs).value, b = least(kOursAgain).value;
            const PairedRatio pairs = PairedRatios(PairRatios(samples[kOurs].dirty_mb, samples[kOursAgain].dirty_mb));
            PrintSameAgainstSame(QStringLiteral("private dirty + swap, %1, least of %2 (MB; ratio of the least, "
                                                "interval of the pairs)").arg(count).arg(runs).toStdString(),
                                 "%.1f", a, b, {a / b, pairs.low, pairs.high});
        }
    }
    return 0;
}
