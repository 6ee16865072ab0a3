// A span's wall-clock time and the host process's processor time over it (every thread: the GUI thread,
// the engine's own, Chromium's browser threads and its in-process GPU thread).
#pragma once

#include <QElapsedTimer>

#include <ctime>
#include <vector>

#include "event_wait.h"

inline double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Load {
    double elapsed_ms;
    double processor_ms;
};

// The two figures of many loads.
struct LoadSamples {
    void Add(const Load& load) {
        elapsed_ms.push_back(load.elapsed_ms);
        processor_ms.push_back(load.processor_ms);
    }
    std::vector<double> elapsed_ms, processor_ms;
};

// Handles events from start() until `done` is set or 20 s pass.
template <class Start>
inline Load TimeUntilDone(const bool& done, Start start) {
    QElapsedTimer timer;
    const double processor = ProcessorMs();
    timer.start();
    start();
    WaitUntil([&done] { return done; }, 20000);
    return {timer.nsecsElapsed() / 1e6, ProcessorMs() - processor};
}
