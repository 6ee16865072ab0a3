/*
 * Answers questions about processes, processor time and memory from Linux's /proc, with times in
 * units of 100 ns and sizes in bytes. ProcSource reads each file whole, then parses the text with
 * string streams, so a process that vanishes midway shows up as missing fields rather than an
 * exception. ProcessInfo() hands out this source unless SetProcessInfoSource has put another in
 * its place. Nothing is cached between queries except the length of a clock tick.
 */
#include <platform/ProcessInfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::int64_t kUnitsPerSecond = 10'000'000;

std::int64_t UnitsPerTick() {
    static const std::int64_t units = [] {
        const long ticks = sysconf(_SC_CLK_TCK);
        // At 100 ticks per second, one tick is 10,000,000 / 100 = 100,000 units.
        return kUnitsPerSecond / (ticks > 0 ? ticks : 100);
    }();
    return units;
}

std::string ProcPath(unsigned long pid, const char* entry) {
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

// The whole file, or what could be read of it. A process reaped between the open and a read makes the
// read fail (ESRCH): the file then reads as cut short. Streams would throw from the read instead.
std::string ReadProcFile(const std::string& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (;;) {
        // Reads until end of file instead of asking for the size first, since /proc files
        // generally report a size of 0.
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
        else if (got < 0 && errno == EINTR) continue;
        else break;
    }
    close(fd);
    return text;
}

std::string Basename(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExecutableName(unsigned long pid) {
    char target[PATH_MAX];
    const ssize_t length = readlink(ProcPath(pid, "exe").c_str(), target, sizeof(target));
    // readlink adds no terminator and cuts a long target silently, so a result that fills the
    // buffer may be incomplete and is not used.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof(target)) {
        std::string path(target, static_cast<std::size_t>(length));
        // A renderer whose binary was rebuilt while it runs is still that executable.
        static const std::string deleted = " (deleted)";
        if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
            path.resize(path.size() - deleted.size());
        return Basename(path);
    }
    // Without access to exe (another user's process) the command line still names it.
    std::string first = ReadProcFile(ProcPath(pid, "cmdline"));
    // Arguments end in NUL, but a process may have rewritten its command line as one string with
    // spaces. Either way "/opt/app/tool --x" gives "tool"; an empty file gives an empty name, as
    // both searches return npos.
    first = first.substr(0, std::min(first.find('\0'), first.find(' ')));
    return Basename(first);
}

// The fields of /proc/PID/stat after the command name, which may itself hold spaces and parentheses.
std::istringstream StatFields(unsigned long pid) {
    const std::string stat = ReadProcFile(ProcPath(pid, "stat"));
    // Searching from the end finds the parenthesis that closes the name: "7 (a) b) S 1" leaves " S
    // 1".
    const std::size_t name_end = stat.rfind(')');
    return std::istringstream(name_end == std::string::npos ? std::string() : stat.substr(name_end + 1));
}

unsigned long ParentId(unsigned long pid) {
    std::istringstream fields = StatFields(pid);
    std::string state;
    unsigned long parent = 0;
    // State and parent are the first two fields after the name; 0 means the parent could not be
    // read.
    return fields >> state >> parent ? parent : 0;
}

bool ParseUnsigned(const char* text, unsigned long& value) {
    // strtoul would accept leading spaces and a sign, so the first character must be a digit.
    // "123" passes; "", "-1" and "12a" do not. `value` may be changed even when the result is
    // false.
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    value = std::strtoul(text, &end, 10);
    return *end == '\0';
}

// Lines of the form "Key:   123 kB"; other lines (the rollup's address range) are passed over.
template <typename Visit>
void ForEachKibField(std::istream& in, Visit visit) {
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t kib = 0;
        // The key keeps its colon, so visitors compare with "MemTotal:", not "MemTotal".
        if (fields >> key >> kib) visit(key, kib);
    }
}

class ProcSource : public ProcessInfoSource {
public:
    bool ListProcesses(std::vector<ProcessEntry>& processes) override {
        DIR* proc = opendir("/proc");
        if (!proc) return false;
        processes.clear();
        while (const dirent* entry = readdir(proc)) {
            unsigned long pid = 0;
            if (ParseUnsigned(entry->d_name, pid)) processes.push_back({pid, std::string()});
        }
        closedir(proc);
        std::sort(processes.begin(), processes.end(),
                  [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
        // Details are read after the listing, so a process that has ended by now stays in the
        // list, with an empty name and parent 0 if nothing could be read.
        for (ProcessEntry& process : processes) {
            process.exe_name = ExecutableName(process.pid);
            process.parent_pid = ParentId(process.pid);
        }
        return true;
    }

    bool GetProcessTimes(unsigned long pid, ProcessTimes& times) override {
        std::istringstream fields = StatFields(pid);
        std::string skipped;
        // Field numbers count from 1 and StatFields starts at field 3, so skipping eleven fields
        // leaves utime (14) and stime (15) next.
        for (int field = 3; field < 14; ++field) fields >> skipped;  // state .. cmajflt
        std::int64_t utime = 0, stime = 0;
        if (!(fields >> utime >> stime)) return false;
        times.kernel = stime * UnitsPerTick();
        times.user = utime * UnitsPerTick();
        return true;
    }

    bool GetSystemTimes(SystemTimes& times) override {
        std::istringstream file(ReadProcFile("/proc/stat"));
        std::string label;
        std::int64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0;
        if (!(file >> label >> user >> nice >> system >> idle >> iowait >> irq >> softirq) || label != "cpu")
            return false;
        // Guest time is already part of user time; steal time is the hypervisor's, not this machine's.
        times.idle = (idle + iowait) * UnitsPerTick();
        // Kernel time includes idle time, as in Windows' GetSystemTimes, so busy time is kernel +
        // user - idle. With user 30, system 10 and idle 60 ticks, kernel is 70 and busy is 70 + 30
        // - 60 = 40.
        times.kernel = (system + irq + softirq + idle + iowait) * UnitsPerTick();
        times.user = (user + nice) * UnitsPerTick();
        return true;
    }

    bool GetCommittedBytes(unsigned long pid, std::uint64_t& bytes) override {
        std::istringstream file(ReadProcFile(ProcPath(pid, "smaps_rollup")));
        std::uint64_t sum = 0;
        int found = 0;
        ForEachKibField(file, [&](const std::string& key, std::uint64_t kib) {
            if (key == "Private_Clean:" || key == "Private_Dirty:" || key == "Swap:") {
                sum += kib;
                ++found;
            }
        });
        // Kernel threads and processes we may not inspect have no rollup.
        if (found != 3) return false;
        // KiB to bytes: 1000 clean, 3000 dirty and 96 swapped make 4096 KiB, or 4,194,304 bytes.
        bytes = sum << 10;
        return true;
    }

    bool GetPhysicalMemory(PhysicalMemory& memory) override {
        std::istringstream file(ReadProcFile("/proc/meminfo"));
        bool total = false, available = false;
        ForEachKibField(file, [&](const std::string& key, std::uint64_t kib) {
            if (key == "MemTotal:") {
                memory.total_bytes = kib << 10;
                total = true;
            } else if (key == "MemAvailable:") {
                memory.available_bytes = kib << 10;
                available = true;
            }
        });
        // Both values are required; on false, `memory` may already hold one of them.
        return total && available;
    }

    std::int64_t WallClock() override {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // Counted from the Unix epoch: 2 s and 500,000,000 ns give 20,000,000 + 5,000,000 =
        // 25,000,000 units.
        return static_cast<std::int64_t>(now.tv_sec) * kUnitsPerSecond + now.tv_nsec / 100;
    }

    int ProcessorCount() override {
        const long count = sysconf(_SC_NPROCESSORS_ONLN);
        // Falls back to 1, so the count is always positive.
        return count > 0 ? static_cast<int>(count) : 1;
    }
};

ProcSource& DefaultSource() {
    static ProcSource source;
    return source;
}

// Not owned: a replacement must outlive its installation and any reference ProcessInfo() returned
// to it.
std::atomic<ProcessInfoSource*> replaced_source{nullptr};

}  // namespace

ProcessInfoSource& ProcessInfo() {
    ProcessInfoSource* source = replaced_source.load();
    return source ? *source : DefaultSource();
}

void SetProcessInfoSource(ProcessInfoSource* source) {
    replaced_source.store(source);
}

}  // namespace platform
