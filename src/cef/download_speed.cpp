#include "download_speed.h"

namespace cefrt {

namespace {

const int64_t kWindowMs = 1000;

}  // namespace

void DownloadSpeed::Add(int64_t time_ms, int64_t bytes) {
    samples_.push_back({time_ms, bytes});
    // Keep the newest sample at or before the window's start, so the window spans a whole second when it can.
    while (samples_.size() > 2 && samples_[1].time_ms <= time_ms - kWindowMs) samples_.pop_front();
}

int64_t DownloadSpeed::BytesPerSecond() const {
    if (samples_.size() < 2) return 0;
    const int64_t elapsed = samples_.back().time_ms - samples_.front().time_ms;
    if (elapsed <= 0) return 0;
    return (samples_.back().bytes - samples_.front().bytes) * 1000 / elapsed;
}

}  // namespace cefrt
