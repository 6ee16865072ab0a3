// The /proc facts against what the kernel says through other doors: wait4's rusage, sysinfo, the clock.
#include <gtest/gtest.h>

#include <platform/ProcessInfo.h>

#include "OakTest.h"
#include "RunningCopy.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One unit is 100 ns, so a microsecond is 10 units.
constexpr std::int64_t kUnitsPerSecond = 10'000'000;

using oaktest::RunningCopy;

// A forked child that does `work`, reports through a pipe, then waits to be killed.
class Child {
public:
    // The parent blocks in read until the child's byte arrives, and the child writes it only after
    // `work` returns. A ready child has therefore finished its work and is idle.
    template <typename Work>
    explicit Child(Work work) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            work();
            const char ready = 1;
            if (write(fds[1], &ready, 1) != 1) _exit(1);
            // The child must not leave this constructor, or it would run the rest of the test a
            // second time. The loop covers a pause that a handled signal ends.
            for (;;) pause();
        }
        // With the parent's write end closed, a child that exits early leaves the pipe without a
        // writer: read returns 0 and ready_ stays false instead of the parent hanging.
        close(fds[1]);
        char ready = 0;
        ready_ = pid_ > 0 && read(fds[0], &ready, 1) == 1;
        close(fds[0]);
    }
    ~Child() {
        if (pid_ > 0) Reap();
    }
    pid_t pid() const { return pid_; }
    bool ready() const { return ready_; }
    // Kills the child and answers the processor time the kernel accounted to it, in 100-ns units.
    std::int64_t Reap() {
        // Needs a child not yet reaped: pid_ is -1 after a reap or a failed fork, and kill(-1)
        // would signal every process this user may signal. The destructor checks for that.
        kill(pid_, SIGKILL);
        rusage usage{};
        wait4(pid_, nullptr, 0, &usage);
        pid_ = -1;
        // For example, 0 s and 300,000 us give 3,000,000 units.
        auto units = [](const timeval& t) { return std::int64_t(t.tv_sec) * kUnitsPerSecond + t.tv_usec * 10; };
        return units(usage.ru_utime) + units(usage.ru_stime);
    }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Counts the processor time of the whole calling process, its threads together. Time spent asleep
// adds nothing, so a loop on it measures work done, not time passed.
std::int64_t ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class PlatformProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/oak-platform-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The pointer leads into `list` and is good only until that list is refilled or destroyed;
    // null means the pid is not there.
    const platform::ProcessEntry* Find(const std::vector<platform::ProcessEntry>& list, unsigned long pid) {
        auto it = std::find_if(list.begin(), list.end(), [pid](const auto& e) { return e.pid == pid; });
        return it == list.end() ? nullptr : &*it;
    }

    fs::path dir_;
    platform::ProcessInfoSource& source_ = platform::ProcessInfo();
};

TEST_F(PlatformProcess, WalkNamesEachProcessByItsWholeExecutableNameAndItsParent) {
    struct Case {
        std::string name;
        bool delete_binary;
    };
    const std::vector<Case> cases = {
        {"OakWebEngineProcess", false},            // longer than the kernel's 15-character comm
        {"oakwebengineprocess", false},            // names keep their case
        {"name with spaces.bin", false},
        {"RebuiltWhileRunning", true},             // the kernel marks the link " (deleted)"
    };
    std::vector<std::unique_ptr<RunningCopy>> copies;
    for (const Case& c : cases) {
        // The last argument differs from each case's name, so an answer built from it would fail
        // the comparisons.
        copies.push_back(std::make_unique<RunningCopy>(dir_, c.name, "decoy-argv0"));
        ASSERT_GT(copies.back()->pid(), 0) << c.name;
    }
    std::vector<platform::ProcessEntry> list;
    // Each exec has completed once the walk finds the copy under its own name.
    ASSERT_TRUE(oaktest::WaitUntil([&] {
        if (!source_.ListProcesses(list)) return false;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const platform::ProcessEntry* entry = Find(list, copies[i]->pid());
            if (!entry || entry->exe_name != cases[i].name) return false;
        }
        return true;
    }, 5000));
    // Removed only after the walk has seen each copy running, so the exec no longer needs the
    // file. The second walk must still answer the plain name, without the kernel's mark.
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].delete_binary) fs::remove(copies[i]->path());

    ASSERT_TRUE(source_.ListProcesses(list));
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const platform::ProcessEntry* entry = Find(list, copies[i]->pid());
        ASSERT_NE(entry, nullptr) << cases[i].name;
        EXPECT_EQ(entry->exe_name, cases[i].name);
        EXPECT_EQ(entry->parent_pid, static_cast<unsigned long>(getpid()));
    }
    const platform::ProcessEntry* self = Find(list, getpid());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->exe_name, "test_platform_process");
    EXPECT_EQ(self->parent_pid, static_cast<unsigned long>(getppid()));
}

// A process reaped between the open and the read of its /proc files makes the read fail: the walk and
// the figures then leave that process out, and never throw into the host. Each round reads one child
// without pause while it is killed and reaped, so that some reads straddle the reaping.
TEST_F(PlatformProcess, FiguresOfAProcessThatEndsWhileTheyAreReadFailQuietly) {
    for (int round = 0; round < 100; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            for (;;) pause();
        }
        ASSERT_GT(child, 0);
        // Atomic because the reader polls it while this thread sets it. `thrown` needs no such
        // care: it is read only after join.
        std::atomic<bool> reaped{false};
        std::string thrown;
        std::thread reader([&] {
            platform::ProcessTimes times;
            std::uint64_t bytes = 0;
            std::vector<platform::ProcessEntry> list;
            // An exception that left the thread's function would end the whole test program, so
            // its text is carried out instead. The calls' results are ignored, since either answer
            // can be right during the race.
            try {
                while (!reaped) {
                    source_.GetProcessTimes(static_cast<unsigned long>(child), times);
                    source_.GetCommittedBytes(static_cast<unsigned long>(child), bytes);
                }
                source_.ListProcesses(list);
            } catch (const std::exception& error) {
                thrown = error.what();
            }
        });
        usleep(200);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // Set only after waitpid, so the reader keeps asking while the child is alive, dead but
        // unreaped, and gone.
        reaped = true;
        reader.join();
        ASSERT_EQ(thrown, "") << "round " << round;
    }
}

TEST_F(PlatformProcess, ProcessTimesAgreeWithTheTimeWait4Reports) {
    Child child([] {
        const std::int64_t end = ThreadCpuNanoseconds() + 300'000'000;
        while (ThreadCpuNanoseconds() < end) {
        }
    });
    ASSERT_TRUE(child.ready());
    platform::ProcessTimes times;
    // Read while the child still exists but is paused, so its account has stopped growing; after
    // Reap there would be no /proc entry to read.
    ASSERT_TRUE(source_.GetProcessTimes(child.pid(), times));
    const std::int64_t accounted = child.Reap();
    EXPECT_GE(accounted, 3 * kUnitsPerSecond / 10);
    // Both are read from the kernel's tick-grained account: allow two ticks.
    EXPECT_NEAR(double(times.kernel + times.user), double(accounted), 0.02 * kUnitsPerSecond);
}

TEST_F(PlatformProcess, SystemTimesCoverEveryProcessorAndKernelIncludesIdle) {
    platform::SystemTimes first, second;
    // The wall clock is read outside both samples, so its interval encloses theirs. Over 0.4 s on
    // 8 processors the capacity is about 32,000,000 units, and the sum must lie between 24,000,000
    // and 33,600,000.
    const std::int64_t wall1 = source_.WallClock();
    ASSERT_TRUE(source_.GetSystemTimes(first));
    usleep(400 * 1000);
    ASSERT_TRUE(source_.GetSystemTimes(second));
    const std::int64_t wall2 = source_.WallClock();

    const double elapsed = double(second.kernel + second.user - first.kernel - first.user);
    const double capacity = double(wall2 - wall1) * source_.ProcessorCount();
    EXPECT_GT(elapsed, 0.75 * capacity);
    EXPECT_LT(elapsed, 1.05 * capacity);
    // Idle time is counted inside kernel time, so it cannot grow by more than kernel time does.
    EXPECT_LE(second.idle - first.idle, second.kernel - first.kernel);
}

TEST_F(PlatformProcess, CommittedBytesAreThePrivateMemoryAProcessTouched) {
    constexpr std::size_t kTouched = 64u << 20;
    Child child([] {
        void* memory = mmap(nullptr, kTouched, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) _exit(1);
        // Untouched anonymous pages take up no memory of their own; writing to each one makes the
        // 64 MiB, 67,108,864 bytes, count.
        std::memset(memory, 0x5a, kTouched);
    });
    ASSERT_TRUE(child.ready());
    std::uint64_t bytes = 0;
    ASSERT_TRUE(source_.GetCommittedBytes(child.pid(), bytes));
    // Pages still shared with this process after fork are not the child's own.
    EXPECT_NEAR(double(bytes), double(kTouched), 0.1 * kTouched);
}

TEST_F(PlatformProcess, PhysicalMemoryAgreesWithSysinfo) {
    platform::PhysicalMemory memory;
    ASSERT_TRUE(source_.GetPhysicalMemory(memory));
    // The `struct` is required because a function of the same name hides the type.
    struct sysinfo info {};
    ASSERT_EQ(sysinfo(&info), 0);
    // totalram counts blocks of mem_unit bytes; it is widened before the product so that a 32-bit
    // long cannot overflow.
    EXPECT_EQ(memory.total_bytes, std::uint64_t(info.totalram) * info.mem_unit);
    EXPECT_GT(memory.available_bytes, 0u);
    EXPECT_LE(memory.available_bytes, memory.total_bytes);
}

TEST_F(PlatformProcess, WallClockAndProcessorCount) {
    // std::time drops the fraction of a second, so the two may differ by almost a second even when
    // they agree; two are allowed.
    EXPECT_NEAR(double(source_.WallClock()), double(std::time(nullptr)) * kUnitsPerSecond, 2.0 * kUnitsPerSecond);

    std::ifstream stat("/proc/stat");
    int online = 0;
    // Counts the "cpu0", "cpu1" lines and skips the total, whose fourth character is a space. The
    // size test comes before line[3] is read.
    for (std::string line; std::getline(stat, line);)
        if (line.rfind("cpu", 0) == 0 && line.size() > 3 && line[3] != ' ') ++online;
    EXPECT_EQ(source_.ProcessorCount(), online);
}

}  // namespace
