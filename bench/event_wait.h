// How the benchmarks wait for the engine: asleep until an event comes, as a host's event loop does. A
// wait that polls keeps a processor busy that the engine's own threads need, and costs a host that runs
// a thread more (ours, with its UI thread) more than a bare one.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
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

// Handles events until `done()` holds or `timeout_ms` pass; whether it holds. Whatever makes it hold off
// the GUI thread must also post the GUI thread an event (WakeGuiThread), or the wait sees it only at the
// next heartbeat.
template <class Done>
inline bool WaitUntil(Done done, int timeout_ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeout_ms) WaitForEvents();
    return done();
}

// Handles events, asleep between them, for `ms`.
inline void IdleFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    QTimer::singleShot(ms, [] {});
    while (timer.elapsed() < ms) WaitForEvents();
}

// Wakes a WaitUntil on the GUI thread from any thread.
inline void WakeGuiThread() { QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection); }
