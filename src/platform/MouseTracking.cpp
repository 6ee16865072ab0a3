/*
 * Emulates Windows' mouse hover and leave tracking: a window asks for a notification, and pointer
 * reports or a timer decide when it is due. Track, Move and Leave update the requests under mutex_
 * and collect due messages in a local vector; the timer thread does the same for hovers. Messages
 * go to the sink only after mutex_ is released, under the separate sink_mutex_. A message uses up
 * what it answers, so a window must ask again for the next one.
 */
#include <platform/MouseTracking.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Allowed distance from the anchor on each axis: with the anchor at x = 100, 98 to 102 keep the
// hover deadline and 103 restarts it.
constexpr long kHoverSquareHalf = 2;  // Windows' default hover rectangle is 4 x 4 pixels

struct Request {
    DWORD flags = 0;
    DWORD hover_ms = 0;
    POINT anchor;
    Clock::time_point hover_at;
};

class Tracker {
public:
    bool Track(const TRACKMOUSEEVENT& event) {
        std::vector<MSG> out;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const bool over = pointer_window_ == event.hwndTrack;
            Request& request = requests_[event.hwndTrack];
            // Flags add to a pending request, so asking for a leave keeps an earlier hover; asking
            // for a hover again restarts its rest.
            request.flags |= event.dwFlags & (TME_HOVER | TME_LEAVE);
            if (event.dwFlags & TME_HOVER) {
                request.hover_ms = event.dwHoverTime;
                request.anchor = pointer_;
                request.hover_at = Clock::now() + std::chrono::milliseconds(event.dwHoverTime);
            }
            // A leave asked for while the pointer is elsewhere is due at once. End erases the
            // entry, with any hover just set, so `request` must not be used after this.
            if ((event.dwFlags & TME_LEAVE) && !over) End(event.hwndTrack, WM_MOUSELEAVE, out);
            if (!timer_.joinable()) timer_ = std::thread([this] { RunTimer(); });
        }
        wake_.notify_all();
        Send(out);
        return true;
    }

    void Move(WindowHandle window, POINT screen, DWORD time, bool inside) {
        std::vector<MSG> out;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            last_time_ = time;
            last_time_at_ = Clock::now();
            pointer_ = screen;
            // An outside report from one window must not clear another window that the pointer has
            // since entered.
            if (inside) {
                pointer_window_ = window;
            } else if (pointer_window_ == window) {
                pointer_window_ = 0;
            }
            auto it = requests_.find(window);
            if (it != requests_.end()) {
                Request& request = it->second;
                if (!inside && (request.flags & TME_LEAVE)) {
                    End(window, WM_MOUSELEAVE, out);
                } else if (std::labs(screen.x - request.anchor.x) > kHoverSquareHalf ||
                           std::labs(screen.y - request.anchor.y) > kHoverSquareHalf) {
                    // Moving out of the hover square starts the rest anew.
                    request.anchor = screen;
                    request.hover_at = last_time_at_ + std::chrono::milliseconds(request.hover_ms);
                }
            }
        }
        wake_.notify_all();
        Send(out);
    }

    // The timer needs no wake-up here: if it was waiting for the erased request, it just rescans
    // at the old deadline.
    void Leave(WindowHandle window, POINT screen) {
        std::vector<MSG> out;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pointer_ = screen;
            if (pointer_window_ == window) pointer_window_ = 0;
            auto it = requests_.find(window);
            if (it != requests_.end() && (it->second.flags & TME_LEAVE)) End(window, WM_MOUSELEAVE, out);
        }
        Send(out);
    }

    void SetSink(std::function<void(const MSG&)> sink) {
        // Waits for a delivery in progress, so the old sink is no longer running once this
        // returns.
        std::lock_guard<std::mutex> lock(sink_mutex_);
        sink_ = std::move(sink);
    }

private:
    // Under mutex_: the message that ends the window's request (a leave ends it all, a hover only itself).
    void End(WindowHandle window, unsigned int message, std::vector<MSG>& out) {
        MSG msg;
        msg.hwnd = window;
        msg.message = message;
        msg.pt = pointer_;
        // The window system's clock: the last input's time plus what has passed since.
        msg.time = last_time_ + DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          Clock::now() - last_time_at_).count());
        out.push_back(msg);
        // The window must have an entry in requests_: the iterator is used unchecked.
        auto it = requests_.find(window);
        if (message == WM_MOUSEHOVER) it->second.flags &= ~DWORD(TME_HOVER);
        if (message == WM_MOUSELEAVE || it->second.flags == 0) requests_.erase(it);
    }

    void Send(const std::vector<MSG>& messages) {
        if (messages.empty()) return;
        // The sink runs with this mutex held, so it must not replace the sink or make a call that
        // itself delivers a message: that would lock the mutex twice on one thread.
        std::lock_guard<std::mutex> lock(sink_mutex_);
        for (const MSG& msg : messages)
            if (sink_) sink_(msg);
    }

    void RunTimer() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            Clock::time_point next = Clock::time_point::max();
            std::vector<MSG> out;
            const Clock::time_point now = Clock::now();
            for (auto it = requests_.begin(); it != requests_.end();) {
                const WindowHandle window = it->first;
                const Request& request = it->second;
                ++it;  // End() may erase the request
                if (!(request.flags & TME_HOVER)) continue;
                if (request.hover_at <= now) {
                    // A due hover whose window lacks the pointer stays armed but sets no deadline;
                    // a later Move wakes this thread to look again.
                    if (pointer_window_ == window) End(window, WM_MOUSEHOVER, out);
                } else if (request.hover_at < next) {
                    next = request.hover_at;
                }
            }
            if (!out.empty()) {
                lock.unlock();
                Send(out);
                lock.lock();
                // Requests may have changed while mutex_ was free, so scan again before waiting.
                continue;
            }
            if (next == Clock::time_point::max())
                wake_.wait(lock);
            else
                wake_.wait_until(lock, next);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<WindowHandle, Request> requests_;
    WindowHandle pointer_window_ = 0;
    POINT pointer_;
    DWORD last_time_ = 0;
    Clock::time_point last_time_at_ = Clock::now();
    std::thread timer_;
    std::mutex sink_mutex_;
    std::function<void(const MSG&)> sink_;
};

// Never destroyed: its timer thread runs for the life of the process.
Tracker& tracker() {
    static Tracker* instance = new Tracker();
    return *instance;
}

}  // namespace

bool TrackMouseEvent(TRACKMOUSEEVENT* event) {
    if (!event || !event->hwndTrack) return false;
    return tracker().Track(*event);
}

void NotePointerMove(WindowHandle window, POINT screen, DWORD time, bool inside) {
    tracker().Move(window, screen, time, inside);
}

void NotePointerLeave(WindowHandle window, POINT screen) {
    tracker().Leave(window, screen);
}

void SetTrackingMessageSink(std::function<void(const MSG&)> sink) {
    tracker().SetSink(std::move(sink));
}

}  // namespace platform
