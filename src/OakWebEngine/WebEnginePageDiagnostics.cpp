/*
 * Reports process ids, CPU load and memory, for the engine's subprocesses or for the whole system,
 * from what platform::ProcessInfo() supplies. The subprocess figures start from one shared step: a
 * process list narrowed to entries that carry the right executable name and descend from this
 * process. CPU load comes from two samples of accumulated time, whose difference is set against
 * the time that passed. The calling thread sleeps between them, 50 ms for each subprocess or 500
 * ms for the system. When no subprocess is found, the subprocess figures leave their output
 * arguments untouched.
 */
#include <OakWebEngine/WebEnginePage.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <unordered_map>

#include <unistd.h>

#include <platform/ProcessInfo.h>

namespace OakWebEngine {
namespace {

// Found by executable name, not by the configured render-process name.
char kSubprocessName[] = "OakWebEngineProcess";

// Filled on the first subprocess CPU request and kept for the life of the process.
std::atomic<int> processor_count{-1};

int ProcessorCount() {
    int count = processor_count.load();
    if (count == -1) {
        count = platform::ProcessInfo().ProcessorCount();
        // CPU times are divided by this count, so it must never be 0.
        if (count < 1) count = 1;
        processor_count.store(count);
    }
    return count;
}

// Whether `pid` is a descendant of this process. The walk stops after as many steps as there are
// processes, since a list read while processes come and go may hold a loop.
bool IsOwnDescendant(unsigned long pid, const std::unordered_map<unsigned long, unsigned long>& parents) {
    const unsigned long self = static_cast<unsigned long>(getpid());
    for (std::size_t steps = 0; steps < parents.size(); ++steps) {
        const auto it = parents.find(pid);
        if (it == parents.end() || it->second == 0) return false;
        pid = it->second;
        // Compared after the step up, so the walk begins with the parent. With this process as 10
        // and the chain 30, 20, 10, the second step returns true.
        if (pid == self) return true;
    }
    return false;
}

}  // namespace

// Only this host's own subprocesses: another host's carry the same name.
void CWebEnginePage::GetProcessIdByProcessName(char* name, std::vector<unsigned long long>& ids) {
    ids.clear();
    std::vector<platform::ProcessEntry> processes;
    if (!platform::ProcessInfo().ListProcesses(processes)) return;
    std::unordered_map<unsigned long, unsigned long> parents;
    // The map must be complete before the search: an ancestor may stand later in the list, and it
    // need not carry the searched name.
    for (const platform::ProcessEntry& process : processes) parents[process.pid] = process.parent_pid;
    for (const platform::ProcessEntry& process : processes)
        if (std::strcmp(process.exe_name.c_str(), name) == 0 && IsOwnDescendant(process.pid, parents))
            ids.push_back(process.pid);
}

void CWebEnginePage::GetAllProcessIds(std::vector<unsigned long long>& ids) {
    ids.clear();
    std::vector<platform::ProcessEntry> processes;
    if (!platform::ProcessInfo().ListProcesses(processes)) return;
    for (const platform::ProcessEntry& process : processes) ids.push_back(process.pid);
}

void CWebEnginePage::GetOakWebEngineProcessCpuInfo(int& cpu) {
    std::vector<unsigned long long> ids;
    GetProcessIdByProcessName(kSubprocessName, ids);
    if (ids.empty()) return;
    const std::int64_t processors = ProcessorCount();
    platform::ProcessInfoSource& source = platform::ProcessInfo();

    int total = 0;
    for (const unsigned long long id : ids) {
        platform::ProcessTimes times;
        const std::int64_t wall1 = source.WallClock();
        // A process whose times can't be read, as when it has ended since it was listed, adds
        // nothing to the total.
        if (!source.GetProcessTimes(id, times)) continue;
        // Dividing by the processor count makes 100 mean that all processors are busy: one of 4
        // fully used gives 25.
        const std::int64_t t1 = (times.kernel + times.user) / processors;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::int64_t wall2 = source.WallClock();
        if (!source.GetProcessTimes(id, times)) continue;
        const std::int64_t t2 = (times.kernel + times.user) / processors;

        const std::int64_t dt = t2 - t1;
        const std::int64_t dw = wall2 - wall1;
        // The clock was set back or stood still: this window measured nothing.
        if (dw <= 0) continue;
        // Adding dw / 2 rounds to the nearest percent: dt 3 and dw 8 give (300 + 4) / 8 = 38. The
        // processes are sampled in turn, so the total adds up windows that do not overlap.
        total += static_cast<int>((dt * 100 + dw / 2) / dw);
    }
    cpu = total < 0 ? 0 : total;
}

void CWebEnginePage::GetOakWebEngineProcessMemInfo(int& used, int& total) {
    std::vector<unsigned long long> ids;
    GetProcessIdByProcessName(kSubprocessName, ids);
    if (ids.empty()) return;
    platform::ProcessInfoSource& source = platform::ProcessInfo();

    std::uint64_t sum = 0;
    for (const unsigned long long id : ids) {
        std::uint64_t bytes = 0;
        if (source.GetCommittedBytes(id, bytes)) sum += bytes;
    }
    // Shifted from bytes to KiB before the cast, so that an int suffices for anything below 2 TiB:
    // 3145728 bytes become 3072.
    used = static_cast<int>(sum >> 10);

    platform::PhysicalMemory memory;
    source.GetPhysicalMemory(memory);
    total = static_cast<int>(memory.total_bytes >> 10);
}

bool CWebEnginePage::GetSystemCpuInfo(int& cpu) {
    platform::ProcessInfoSource& source = platform::ProcessInfo();
    platform::SystemTimes first, second;
    source.GetSystemTimes(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    source.GetSystemTimes(second);

    const std::int64_t dk = second.kernel - first.kernel;
    const std::int64_t du = second.user - first.user;
    const std::int64_t di = second.idle - first.idle;
    // With no time counted between the samples there is nothing to divide by, and the load is
    // given as 0.
    if (dk + du <= 0) {
        cpu = 0;
        return true;
    }
    // Idle time is taken off the sum of kernel and user, so kernel time is expected to include it.
    // The result is rounded up: dk 150, du 50 and di 147 leave 53 of 200, which is 26.5 and
    // becomes 27.
    cpu = static_cast<int>(std::ceil(100.0 * static_cast<double>(dk + du - di) / static_cast<double>(dk + du)));
    return true;
}

bool CWebEnginePage::GetSystemMemInfo(int& used, int& total) {
    platform::PhysicalMemory memory;
    platform::ProcessInfo().GetPhysicalMemory(memory);
    used = static_cast<int>((memory.total_bytes - memory.available_bytes) >> 10);
    total = static_cast<int>(memory.total_bytes >> 10);
    return true;
}

}  // namespace OakWebEngine
