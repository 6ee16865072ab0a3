// How the benchmarks wait for the engine: asleep until an event comes, as a host's event loop does. A
// wait that polls keeps a processor busy that the engine's own threads need, and costs a host that runs
// a thread more (ours, with its UI thread) more than a bare one.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

inline void WaitForEvents() {
    // Wakes the wait now and then, so that callers see their deadlines pass when no answer comes.
    static QTimer* const heartbeat = [] {
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->start(100);
        return timer;
    }();
    Q_UNUSED(heartbeat);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
