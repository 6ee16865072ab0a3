#pragma once

#include <string>

namespace OakWebEngine {

// Reads "Enable:<v>;Port:<n>;" items; true when both values were collected.
bool ParseDebugPortConfig(const std::string& token, bool& enable, int& port);

// The first whitespace-delimited token of the file, or "" when it cannot be read.
std::string ReadDebugPortConfigToken(const std::string& path);

}  // namespace OakWebEngine
