#include "ui_thread.h"

#include <algorithm>
#include <chrono>

namespace cefrt {

namespace {

// Waking a sleeping thread costs tens of microseconds, so the thread looks for its next task a while
// before it sleeps. That pays when tasks follow each other closely (a page calling the host in a row);
// when they come far apart (a page's load events), each look only burns a processor for its length.
constexpr std::chrono::microseconds kSpinBeforeSleep{200};

}  // namespace

UiThread::~UiThread() {
    Stop();
}

void UiThread::Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) return;
    running_ = true;
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
    id_ = thread_.get_id();
}

void UiThread::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_ || stopping_) return;
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    tasks_.clear();
}

bool UiThread::Post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_ || stopping_) return false;
        tasks_.push_back(std::move(task));
        pending_.store(true, std::memory_order_release);
    }
    wake_.notify_one();
    return true;
}

bool UiThread::IsCurrent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ && std::this_thread::get_id() == id_;
}

bool UiThread::IsRunning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ && !stopping_;
}

void UiThread::Run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (tasks_.empty() && !stopping_) {
                const auto idle = std::chrono::steady_clock::now();
                // Two waits in a row that a look would not have ended stop the looking until one would.
                if (far_gaps_ < 2) {
                    lock.unlock();
                    const auto until = idle + kSpinBeforeSleep;
                    while (std::chrono::steady_clock::now() < until) {
                        if (pending_.load(std::memory_order_acquire)) break;
                        std::this_thread::yield();
                    }
                    lock.lock();
                }
                wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
                const bool far = std::chrono::steady_clock::now() - idle > kSpinBeforeSleep;
                far_gaps_ = far ? std::min(far_gaps_ + 1, 2) : 0;
            }
            if (tasks_.empty()) return;  // stopping and drained
            task = std::move(tasks_.front());
            tasks_.pop_front();
            pending_.store(!tasks_.empty(), std::memory_order_release);
        }
        task();
    }
}

}  // namespace cefrt
