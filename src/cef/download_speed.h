#pragma once

#include <cstdint>
#include <deque>

namespace cefrt {

// Bytes per second over the last second or so of byte counts.
class DownloadSpeed {
public:
    void Add(int64_t time_ms, int64_t bytes);
    void Reset() { samples_.clear(); }
    int64_t BytesPerSecond() const;

private:
    struct Sample {
        int64_t time_ms;
        int64_t bytes;
    };
    std::deque<Sample> samples_;
};

}  // namespace cefrt
