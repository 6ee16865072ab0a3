#include "ui_thread.h"

#include <chrono>

namespace cefrt {

namespace {

// Callbacks come in bursts (a page reply, a load's events): waking a sleeping thread costs more.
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
                // A reply often follows within microseconds: look again briefly before sleeping.
                lock.unlock();
                const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
                while (std::chrono::steady_clock::now() < until) {
                    if (pending_.load(std::memory_order_acquire)) break;
                    std::this_thread::yield();
                }
                lock.lock();
            }
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;  // stopping and drained
            task = std::move(tasks_.front());
            tasks_.pop_front();
            pending_.store(!tasks_.empty(), std::memory_order_release);
        }
        task();
    }
}

}  // namespace cefrt
