#include "cefrt/log_line.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include <OakBase/VrexFormatLog.h>

namespace cefrt {

namespace {

void AppendEscape(std::string& out, const char* format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

// The escape of the character that starts at text[i] and its length in bytes, or "" for a character
// that stays as it is.
std::string Escape(const std::string& text, std::size_t i, std::size_t* length) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    const unsigned char third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
    std::string out;
    *length = 1;
    if (c == '\n') out = "\\n";
    else if (c == '\r') out = "\\r";
    else if (c == '\t') out = "\\t";
    else if (c < 0x20 || c == 0x7F) AppendEscape(out, "\\x%02X", c);
    else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
        // C1 controls, NEL and CSI among them.
        AppendEscape(out, "\\u%04X", next);
        *length = 2;
    } else if (c == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9)) {
        AppendEscape(out, "\\u%04X", 0x2000u + third - 0x80u);
        *length = 3;
    }
    return out;
}

// Bytes of the UTF-8 sequence that `lead` starts.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// `text`, the first bytes of a text of `total` bytes, escaped and cut after `limit` bytes.
std::string Fit(const std::string& text, std::size_t total, std::size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit));
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = 1;
        std::string piece = Escape(text, i, &length);
        if (piece.empty()) {
            length = SequenceLength(static_cast<unsigned char>(text[i]));
            if (i + length > text.size()) break;  // a character the bounded copy cut in two
            piece = text.substr(i, length);
        }
        if (out.size() + piece.size() > limit) break;
        out += piece;
        i += length;
    }
    if (i < total) out += "...[cut, " + std::to_string(total) + " bytes in all]";
    return out;
}

}  // namespace

bool LogWanted(int level) {
    return ::Oak::Base::WritesLogLevel(level);
}

std::string OneLogLine(const std::string& utf8, std::size_t limit) {
    return Fit(utf8, utf8.size(), limit);
}

void WriteLogLine(int level, const char* module, const char* function, const char* file, int line,
                  const char* format, ...) {
    // Formatted into a bounded buffer: of a huge message only the start is ever copied.
    std::vector<char> buffer(kLogMessageLimit + 1);
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (length < 0) return;
    const std::string message(buffer.data(), std::min(std::size_t(length), kLogMessageLimit));
    const std::string text = Fit(message, std::size_t(length), kLogMessageLimit);
    ::Oak::Base::details::VrexFormatLog(level, module, "[%s]%s[%s(%d)]", function, text.c_str(), file, line);
}

}  // namespace cefrt
