#include <OakBase/VrexFormatLog.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

// Destinations come from the environment, read once:
//   OAK_LOG_FILE   append lines to this file
//   OAK_LOG_LEVEL  minimum level written to the file and stderr (default: everything to the file,
//                  4 and above to stderr)
//   OAK_LOG_STDERR "0" turns the stderr copy off (default on)
// The listener always gets every line.
namespace {

struct Sink {
    std::mutex mutex;
    FILE* file = nullptr;
    int file_level = 0;
    // Refusals and failures only: a host's own stderr stays readable.
    int stderr_level = 4;
    bool to_stderr = true;
    Oak::Base::LogListener listener;
    // The lowest level that goes anywhere: what the destinations take, or any level while a listener
    // or a host's own sink hears every line.
    std::atomic<int> lowest_written{INT_MAX};

    Sink() {
        if (const char* level = std::getenv("OAK_LOG_LEVEL")) file_level = stderr_level = std::atoi(level);
        if (const char* err = std::getenv("OAK_LOG_STDERR")) to_stderr = std::strcmp(err, "0") != 0;
        if (const char* path = std::getenv("OAK_LOG_FILE")) {
            if (*path) file = std::fopen(path, "a");
        }
        UpdateLowest();
    }
    // Called with the mutex held, or before the sink is shared.
    void UpdateLowest() {
        int lowest = INT_MAX;
        if (listener || SinkReplaced()) lowest = INT_MIN;
        if (file) lowest = std::min(lowest, file_level);
        if (to_stderr) lowest = std::min(lowest, stderr_level);
        lowest_written.store(lowest, std::memory_order_relaxed);
    }
    // A host that defines VrexFormatLog itself gets every line, whatever it does with them.
    static bool SinkReplaced() {
        Dl_info used{};
        Dl_info own{};
        if (!dladdr(reinterpret_cast<void*>(&Oak::Base::details::VrexFormatLog), &used) ||
            !dladdr(reinterpret_cast<void*>(&Sink::SinkReplaced), &own))
            return true;
        return used.dli_fbase != own.dli_fbase;
    }
    ~Sink() {
        if (file) std::fclose(file);
    }
};

Sink& sink() {
    static Sink* instance = new Sink();  // never destroyed: logging stays valid during static destruction
    return *instance;
}

std::string timeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
    return buffer;
}

std::string formatLine(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return std::string();
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

}  // namespace

namespace Oak {
namespace Base {
namespace details {

void VrexFormatLog(int level, const char* module, const char* format, ...) {
    if (!format || !WritesLogLevel(level)) return;
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    const std::string moduleName = module ? module : "";

    Sink& s = sink();
    LogListener listener;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        listener = s.listener;
        const bool to_file = s.file && level >= s.file_level;
        const bool to_stderr = s.to_stderr && level >= s.stderr_level;
        if (to_file || to_stderr) {
            const std::string full = timeStamp() + " [" + std::to_string(level) + "] [" + moduleName + "] " + line + "\n";
            if (to_file) {
                std::fputs(full.c_str(), s.file);
                std::fflush(s.file);
            }
            if (to_stderr) std::fputs(full.c_str(), stderr);
        }
    }
    if (listener) listener(level, moduleName, line);
}

}  // namespace details

void SetLogListener(LogListener listener) {
    Sink& s = sink();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.listener = std::move(listener);
    s.UpdateLowest();
}

bool WritesLogLevel(int level) {
    return level >= sink().lowest_written.load(std::memory_order_relaxed);
}

}  // namespace Base
}  // namespace Oak
