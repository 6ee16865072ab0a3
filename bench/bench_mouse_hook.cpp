// The mouse hook's cost per message with 1, 10 and 100 live browsers, in instructions counted by
// callgrind inside the hook procedure alone (repeatable, unlike time).
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "stats.h"

namespace {

const int kMessages = 1000;

// Instructions inside the hook over one host run with `browsers` pages; -1 when the run failed.
double HookInstructions(int browsers) {
    QTemporaryDir dir;
    const QString out = dir.filePath("callgrind.out");
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start("valgrind", {"--tool=callgrind", "--instr-atstart=no", "--toggle-collect=OakWebEngine::MouseMessageHookProc*",
                            "--callgrind-out-file=" + out,
                            QCoreApplication::applicationDirPath() + "/mouse_hook_host", QString::number(browsers),
                            QString::number(kMessages)});
    if (!host.waitForFinished(-1) || host.exitCode() != 0) return -1;
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    // "summary" counts from the start, when nothing is instrumented yet; "totals" counts what was.
    const QRegularExpression totals("^totals: (\\d+)", QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = totals.match(QString::fromUtf8(file.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (QStandardPaths::findExecutable("valgrind").isEmpty()) {
        std::fprintf(stderr, "bench_mouse_hook: valgrind is missing\n");
        return 1;
    }
    const double one = HookInstructions(1) / kMessages;
    for (int browsers : {1, 10, 100}) {
        const double per_message = browsers == 1 ? one : HookInstructions(browsers) / kMessages;
        if (one <= 0 || per_message <= 0) {
            std::fprintf(stderr, "bench_mouse_hook: the host with %d browsers did not count its moves\n", browsers);
            return 1;
        }
        // Ours against ours: the goal compares against one browser, not another host. Instruction counts
        // repeat from run to run, so one sample each.
        const double ratio = per_message / one;
        PrintSameAgainstSame("mouse hook instructions per message, " + std::to_string(browsers) +
                                 " browsers against 1", "%.0f", per_message, one, {ratio, ratio, ratio});
    }
    return 0;
}
