#include <platform/UnbufferedFile.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::size_t kSectorSize = 512;

bool IsPowerOfTwo(std::size_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// The alignment direct I/O on this file demands, or 0 when it offers none worth having.
std::size_t DirectAlignment(int fd) {
    struct statx info {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &info) == 0 && (info.stx_mask & STATX_DIOALIGN)) {
        if (info.stx_dio_offset_align == 0) return 0;
        return std::max<std::size_t>(info.stx_dio_offset_align, info.stx_dio_mem_align);
    }
    // tmpfs takes O_DIRECT, but its pages stay in memory all the same: there is nothing to bypass.
    struct statfs volume {};
    if (fstatfs(fd, &volume) == 0 && volume.f_type == TMPFS_MAGIC) return 0;
    // The file system does not say what it needs: its block size is always enough.
    struct stat status {};
    if (fstat(fd, &status) == 0 && IsPowerOfTwo(static_cast<std::size_t>(status.st_blksize)))
        return static_cast<std::size_t>(status.st_blksize);
    return kSectorSize;
}

}  // namespace

AlignedBuffer::AlignedBuffer(std::size_t size, std::size_t alignment) {
    void* memory = nullptr;
    if (posix_memalign(&memory, alignment, size) == 0) {
        data_ = static_cast<char*>(memory);
        size_ = size;
    }
}

AlignedBuffer::~AlignedBuffer() {
    std::free(data_);
}

UnbufferedFile::~UnbufferedFile() {
    if (fd_ >= 0) close(fd_);
}

bool UnbufferedFile::Open(const std::string& path) {
    if (fd_ >= 0) return false;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_DIRECT | O_CLOEXEC, 0666);
    bool direct = fd >= 0;
    // File systems without direct I/O (ramfs, some FUSE ones) refuse the flag with EINVAL.
    if (fd < 0 && errno == EINVAL) fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // Not shared: a second holder is refused at once rather than made to wait.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    std::size_t alignment = kSectorSize;
    if (direct) {
        const std::size_t needed = DirectAlignment(fd);
        if (needed == 0) {
            const int flags = fcntl(fd, F_GETFL);
            direct = !(flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_DIRECT) == 0);
        }
        if (direct) alignment = std::max(kSectorSize, needed);
    }
    fd_ = fd;
    direct_ = direct;
    alignment_ = alignment;
    return true;
}

bool UnbufferedFile::Size(std::uint64_t& size) const {
    struct stat status {};
    if (fd_ < 0 || fstat(fd_, &status) != 0) return false;
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

bool UnbufferedFile::WriteAtStart(const AlignedBuffer& buffer) {
    if (fd_ < 0 || !buffer.data()) return false;
    if (pwrite(fd_, buffer.data(), buffer.size(), 0) < 0) return false;
    // What bypassing the cache gives for free, a buffered write has to ask for.
    return direct_ || fdatasync(fd_) == 0;
}

std::FILE* OpenSharedForReading(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file) return nullptr;
    struct stat status {};
    const int fd = fileno(file);
    if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode) || flock(fd, LOCK_SH | LOCK_NB) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

}  // namespace platform
