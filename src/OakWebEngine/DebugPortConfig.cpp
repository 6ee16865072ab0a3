#include "DebugPortConfig.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace OakWebEngine {

namespace {

// A decimal floating-point number followed by nothing but white space.
bool PassesNumberTest(const std::string& value) {
    // strtod also takes hex, inf and nan: require a decimal digit up front.
    size_t first = value.find_first_not_of(" \t\n\v\f\r");
    if (first != std::string::npos && (value[first] == '+' || value[first] == '-')) ++first;
    if (first != std::string::npos && value[first] == '.') ++first;
    if (first >= value.size() || !std::isdigit(static_cast<unsigned char>(value[first]))) return false;
    if (value.find_first_of("xX") != std::string::npos) return false;
    const char* begin = value.c_str();
    char* end = nullptr;
    std::strtod(begin, &end);
    if (end == begin) return false;
    for (; *end; ++end)
        if (!std::isspace(static_cast<unsigned char>(*end))) return false;
    return true;
}

// The leading base-10 integer; false when there is none or it does not fit an int.
bool ToInt(const std::string& value, int& out) {
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
    out = static_cast<int>(number);
    return true;
}

}  // namespace

bool ParseDebugPortConfig(const std::string& token, bool& enable, int& port) {
    std::string rest = token;
    int collected = 0;
    while (collected < 2) {
        const size_t end = rest.find(';');
        if (end == std::string::npos) break;
        const std::string item = rest.substr(0, end);
        const size_t colon = item.find(':');
        if (colon == std::string::npos) break;
        const std::string key = item.substr(0, colon);
        const std::string value = item.substr(colon + 1);
        if (key == "Enable") {
            enable = value != "0";
            ++collected;
        } else if (key == "Port" && PassesNumberTest(value)) {
            // A number that no int can hold is skipped like any unknown item.
            int converted = 0;
            if (ToInt(value, converted)) {
                port = converted;
                ++collected;
            }
        }
        rest.erase(0, end + 1);
    }
    return collected == 2;
}

std::string ReadDebugPortConfigToken(const std::string& path) {
    std::ifstream file(path);
    std::string token;
    if (file) file >> token;
    return token;
}

}  // namespace OakWebEngine
