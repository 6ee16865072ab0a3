#include <OakWebEngine/WebEnginePage.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <platform/UnbufferedFile.h>

#include "OakLog.h"

namespace OakWebEngine {
namespace {

// Cuts after the last byte that is not a newline; a text of nothing but newlines stays as it is.
void DropTrailingNewlines(std::string& text) {
    const std::size_t last = text.find_last_not_of('\n');
    if (last != std::string::npos) text.resize(last + 1);
}

// An open file with more than 0 bytes, positioned at its start, or null (and nothing left open).
std::FILE* OpenNonEmpty(const std::string& path, long& size) {
    std::FILE* file = platform::OpenSharedForReading(path);
    if (!file) return nullptr;
    std::fseek(file, 0, SEEK_END);
    size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (size > 0) return file;
    std::fclose(file);
    return nullptr;
}

// Same directory and base name, extension ".data"; empty when the path has no directory.
std::string DataSibling(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos) return std::string();
    const std::string directory = path.substr(0, separator);
    const std::string file_name = path.substr(separator + 1);
    const std::string base_name = file_name.substr(0, file_name.rfind('.'));
    return directory + "/" + base_name + ".data";
}

}  // namespace

bool CWebEnginePage::ReadFile(std::string& out, const std::string& path) {
    long size = 0;
    std::FILE* file = OpenNonEmpty(path, size);
    if (!file) {
        const std::string sibling = DataSibling(path);
        if (sibling.empty()) return false;
        file = OpenNonEmpty(sibling, size);
        if (!file) return false;
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    content.resize(std::fread(&content[0], 1, content.size(), file));
    std::fclose(file);
    DropTrailingNewlines(content);
    out = std::move(content);
    return true;
}

bool CWebEnginePage::WriteFile(const std::string& path, const std::string& data) {
    platform::UnbufferedFile file;
    if (!file.Open(path)) return false;
    std::uint64_t file_size = 0;
    if (!file.Size(file_size)) return false;
    const std::uint32_t current_size = static_cast<std::uint32_t>(file_size);

    std::string body = data;
    DropTrailingNewlines(body);

    // 512 bytes, or the larger unit a volume's direct I/O demands.
    const std::size_t unit = file.Alignment();
    std::size_t length = body.size() > current_size ? body.size() : current_size;
    if (length % unit != 0) length += unit - length % unit;
    if (length == 0) return false;

    platform::AlignedBuffer buffer(length, unit);
    if (!buffer.data()) return false;
    std::memset(buffer.data(), '\n', length);
    std::memcpy(buffer.data(), body.data(), body.size());
    return file.WriteAtStart(buffer);
}

bool CWebEnginePage::WriteLocalLog(const std::string& text) {
    OAK_LOG_MODULE(3, "LogFromWeb", "OakWebEngine::CWebEnginePage::WriteLocalLog", "web request print log===%s",
                   text.c_str());
    return true;
}

}  // namespace OakWebEngine
