// A span's wall-clock time and processor time over it: the host process's (every thread: the GUI thread,
// the engine's own, Chromium's browser threads and its in-process GPU thread) and, when asked for, the
// GUI thread's alone and that of the host with every process under it (renderers among them).
#pragma once

#include <QElapsedTimer>

#include <ctime>
#include <vector>

#include "event_wait.h"
#include "thread_times.h"

inline double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Load {
    double elapsed_ms;
    double processor_ms;
    double gui_ms;
    double tree_ms;
};

// The figures of many loads.
struct LoadSamples {
    void Add(const Load& load) {
        elapsed_ms.push_back(load.elapsed_ms);
        processor_ms.push_back(load.processor_ms);
        gui_ms.push_back(load.gui_ms);
        tree_ms.push_back(load.tree_ms);
    }
    std::vector<double> elapsed_ms, processor_ms, gui_ms, tree_ms;
};

// Handles events from start() until `done` is set or 20 s pass. With `threads`, the GUI thread's and the
// process tree's figures too; /proc is walked before the clocks start and after they stop, and only then,
// since a walk over every thread of the tree costs far more than reading the process's own clock.
template <class Start>
inline Load TimeUntilDone(const bool& done, Start start, bool threads = false) {
    QElapsedTimer timer;
    const double tree = threads ? ProcessTreeMs() : 0;
    const double gui = threads ? GuiThreadMs() : 0;
    const double processor = ProcessorMs();
    timer.start();
    start();
    WaitUntil([&done] { return done; }, 20000);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    const double processor_spent = ProcessorMs() - processor;
    if (!threads) return {elapsed, processor_spent, 0, 0};
    const double gui_spent = GuiThreadMs() - gui;
    return {elapsed, processor_spent, gui_spent, ProcessTreeMs() - tree};
}
