#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace cefrt {

// The runtime's UI thread: runs posted tasks in order; every client callback runs here.
class UiThread {
public:
    ~UiThread();
    void Start();
    // Runs the tasks already posted, then joins the thread. Called on the thread itself (from a task), it
    // drops the tasks still queued instead and lets the thread end after the running one.
    void Stop();
    bool Post(std::function<void()> task);
    bool IsCurrent() const;
    bool IsRunning() const;

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::thread thread_;
    std::thread::id id_;
    bool running_ = false;
    bool stopping_ = false;
    std::atomic<bool> pending_{false};
    int far_gaps_ = 0;  // waits in a row, up to two, that outlasted the look before sleeping; UI thread only
};

}  // namespace cefrt
