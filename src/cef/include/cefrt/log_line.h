#pragma once

#include <cstddef>
#include <string>

namespace cefrt {

// The longest message a log line carries, in bytes after escaping; the rest is cut with a marker.
inline constexpr std::size_t kLogMessageLimit = 4096;

// Every log line of the library and the runtime goes through here to the log sink, shaped as the sink
// expects: "[function]" + message + "[file(line)]". The formatted message may hold page text, so it is
// made fit for one line here rather than in the sink, which a host may replace: C0 and C1 controls, DEL
// and the line and paragraph separators become escapes (\n, \r, \t, \xNN, \uNNNN), and a message longer
// than kLogMessageLimit is cut with a marker that says how long it was.
void WriteLogLine(int level, const char* module, const char* function, const char* file, int line,
                  const char* format, ...) __attribute__((format(printf, 6, 7)));

// The same for one text: escaped, and cut after `limit` bytes with the marker.
std::string OneLogLine(const std::string& utf8, std::size_t limit = kLogMessageLimit);

// Whether a line of `level` goes anywhere; a line that does not is not made, nor are its arguments.
bool LogWanted(int level);

}  // namespace cefrt

// A line of the runtime or the library, with the calling source file and line.
#define CEFRT_LOG_MODULE(level, module, function, message, ...)                                                 \
    (::cefrt::LogWanted(level)                                                                                 \
         ? ::cefrt::WriteLogLine((level), (module), (function), __FILE_NAME__, __LINE__, message, ##__VA_ARGS__) \
         : void())
