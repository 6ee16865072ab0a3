#pragma once

#include <functional>
#include <string>

#define OAKBASE_EXPORT __attribute__((visibility("default")))

namespace Oak {
namespace Base {
namespace details {

// printf-style log sink; safe for concurrent callers.
OAKBASE_EXPORT void VrexFormatLog(int level, const char* module, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace details

// Receives every formatted line (without time stamp) in addition to the configured destinations.
using LogListener = std::function<void(int level, const std::string& module, const std::string& line)>;
OAKBASE_EXPORT void SetLogListener(LogListener listener);

// True when a line of `level` goes anywhere (the file, standard error, a listener), so that a caller
// can skip making a line nobody gets; always true when the host defines VrexFormatLog itself.
OAKBASE_EXPORT bool WritesLogLevel(int level);

}  // namespace Base
}  // namespace Oak
