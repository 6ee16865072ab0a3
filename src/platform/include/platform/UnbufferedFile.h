#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// Memory aligned as direct I/O needs it; data() is null when the allocation failed.
class AlignedBuffer {
public:
    AlignedBuffer(std::size_t size, std::size_t alignment);
    ~AlignedBuffer();
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;

    char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// A file held for reading and writing without sharing: while it is held, another UnbufferedFile or
// OpenSharedForReading of the same file fails. Writes bypass the page cache where the file system
// allows it; elsewhere they are written normally and synced to the device.
class UnbufferedFile {
public:
    UnbufferedFile() = default;
    ~UnbufferedFile();
    UnbufferedFile(const UnbufferedFile&) = delete;
    UnbufferedFile& operator=(const UnbufferedFile&) = delete;

    // Creates the file when it is missing and keeps an existing file's content.
    bool Open(const std::string& path);
    bool Size(std::uint64_t& size) const;
    // Write lengths and buffer addresses must be multiples of this; at least 512.
    std::size_t Alignment() const { return alignment_; }
    // The whole buffer at offset 0, in one write.
    bool WriteAtStart(const AlignedBuffer& buffer);

private:
    int fd_ = -1;
    bool direct_ = false;
    std::size_t alignment_ = 512;
};

// fopen(path, "rb") that shares with readers only: it fails while an UnbufferedFile holds the file.
std::FILE* OpenSharedForReading(const std::string& path);

}  // namespace platform
