#pragma once

#include <string>

#include <QString>

namespace OakWebEngine {

// Text from a page made fit for one log line: line breaks and other control characters become escapes
// (\n, \r, \xNN, \uNNNN), so a page cannot start a line of its own. Done here rather than in the sink
// because a host may supply its own sink, and lines of the library's own keep their form.
std::string OneLogLine(const std::string& utf8);
std::string OneLogLine(const QString& text);

}  // namespace OakWebEngine
