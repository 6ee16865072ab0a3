#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ProcessEntry {
    unsigned long pid = 0;
    // Basename of the executable, full length (not the kernel's 15-character comm); empty when unknown.
    std::string exe_name;
    // 0 for the processes the kernel started, and when unknown.
    unsigned long parent_pid = 0;
};

// Times are counts of 100-ns units, as Windows FILETIMEs are.
struct ProcessTimes {
    std::int64_t kernel = 0;
    std::int64_t user = 0;
};

// Summed over all processors; kernel includes idle, as GetSystemTimes reports it.
struct SystemTimes {
    std::int64_t idle = 0;
    std::int64_t kernel = 0;
    std::int64_t user = 0;
};

struct PhysicalMemory {
    std::uint64_t total_bytes = 0;
    std::uint64_t available_bytes = 0;
};

// The machine's process and memory facts. Replaceable so a test can stand in a machine it cannot make.
class ProcessInfoSource {
public:
    virtual ~ProcessInfoSource() = default;

    // Every process with its parent, in ascending id order; false when the process list cannot be read.
    virtual bool ListProcesses(std::vector<ProcessEntry>& processes) = 0;
    // CPU time the process has used so far, all its threads together.
    virtual bool GetProcessTimes(unsigned long pid, ProcessTimes& times) = 0;
    virtual bool GetSystemTimes(SystemTimes& times) = 0;
    // Private memory the process has committed: private pages, resident or swapped out.
    virtual bool GetCommittedBytes(unsigned long pid, std::uint64_t& bytes) = 0;
    virtual bool GetPhysicalMemory(PhysicalMemory& memory) = 0;
    // Wall clock in 100-ns units since the Unix epoch.
    virtual std::int64_t WallClock() = 0;
    // Online processors, at least 1.
    virtual int ProcessorCount() = 0;
};

// Visible outside the library that links this layer in, so that a test's replacement reaches the
// library's own copy of the source rather than a second one in the test binary.
#define PLATFORM_SOURCE_API __attribute__((visibility("default")))

// The process-wide source; the /proc one unless a test replaced it.
PLATFORM_SOURCE_API ProcessInfoSource& ProcessInfo();
// nullptr restores the /proc source. The caller keeps ownership and must outlive its use.
PLATFORM_SOURCE_API void SetProcessInfoSource(ProcessInfoSource* source);

}  // namespace platform
