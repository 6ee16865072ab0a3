// The page's CPU and memory figures against the kernel's own account, with real processes and pages.
// Tests run in file order: the ones before the engine starts see no subprocess of this host's own.
#include <gtest/gtest.h>

#include <sched.h>

#include "OakTest.h"
#include "RunningCopy.h"

#include <platform/ProcessInfo.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kSubprocess = "OakWebEngineProcess";
const char kRenamedRendererVariable[] = "OAK_RESMON_RENDERER_NAME";

std::vector<unsigned long> ProcessesNamed(const std::string& name) {
    std::vector<platform::ProcessEntry> list;
    platform::ProcessInfo().ListProcesses(list);
    std::vector<unsigned long> pids;
    for (const platform::ProcessEntry& entry : list)
        if (entry.exe_name == name) pids.push_back(entry.pid);
    return pids;
}

// The parent the kernel names in /proc/PID/stat; 0 when the process is gone.
unsigned long ParentOf(unsigned long pid) {
    // getline, not a stream iterator: a read that fails because the process was just reaped must read
    // as nothing, not throw.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The name in parentheses may itself hold spaces or ')', so parsing starts after the last one:
    // '12 (a) b) S 7' gives state S and parent 7. For an empty line rfind gives npos, npos + 1
    // wraps to 0, the extraction fails and parent stays 0.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string state;
    unsigned long parent = 0;
    fields >> state >> parent;
    return parent;
}

bool DescendsFrom(unsigned long pid, unsigned long ancestor) {
    // Climbs from parent to parent until 0, which is the parent of init and also what a vanished
    // process reads as. A process is not its own descendant.
    for (unsigned long parent = ParentOf(pid); parent != 0; parent = ParentOf(parent))
        if (parent == ancestor) return true;
    return false;
}

// The subprocesses of the host `host`, by default this one.
std::vector<unsigned long> SubprocessesOf(unsigned long host = static_cast<unsigned long>(getpid())) {
    std::vector<unsigned long> pids;
    for (unsigned long pid : ProcessesNamed(kSubprocess))
        if (DescendsFrom(pid, host)) pids.push_back(pid);
    return pids;
}

// Private_Clean + Private_Dirty + Swap as the kernel reports them, in KiB.
std::uint64_t PrivateKib(unsigned long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::uint64_t sum = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t kib = 0;
        // The first line of smaps_rollup is an address range followed by a permission field, which
        // is no number, so it fails the extraction and is skipped. An unreadable file gives 0.
        if ((fields >> key >> kib) && (key == "Private_Clean:" || key == "Private_Dirty:" || key == "Swap:"))
            sum += kib;
    }
    return sum;
}

std::int64_t MeminfoKib(const std::string& key) {
    std::ifstream in("/proc/meminfo");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name;
        std::int64_t kib = 0;
        if ((fields >> name >> kib) && name == key + ":") return kib;
    }
    return -1;
}

int Processors() {
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

// The figure a share of one 50 ms window moves by when the kernel's 10 ms tick falls in or out of it.
double TickShare() {
    // On 4 processors one tick is 20 percent of a processor's window and so 5 percent of the
    // machine.
    return 100.0 * 0.010 / 0.050 / Processors();
}

using oaktest::RunningCopy;

// A page without a browser: the figures use no state of it.
class PageOnly : public ::testing::Test {
protected:
    OakWebEngine::CWebEnginePage page_;
};

class WithoutEngine : public PageOnly {};

void ExpectSubprocessFiguresUntouched(OakWebEngine::CWebEnginePage& page) {
    // No share or amount is negative, so a -7 that survives proves that the call did not write to
    // its output.
    int cpu = -7, used = -7, total = -7;
    page.GetOakWebEngineProcessCpuInfo(cpu);
    page.GetOakWebEngineProcessMemInfo(used, total);
    EXPECT_EQ(cpu, -7);
    EXPECT_EQ(used, -7);
    EXPECT_EQ(total, -7);
}

TEST_F(WithoutEngine, SubprocessFiguresLeaveTheirOutputsWhenNoneRuns) {
    ExpectSubprocessFiguresUntouched(page_);
}

TEST_F(WithoutEngine, ChildProcessCountsByItsExactName) {
    struct Case {
        std::string name;
        bool counted;
    };
    // The full name has 19 characters and comm keeps 15, so matching against comm could not tell
    // the first name here from the last.
    const std::vector<Case> cases = {
        {"OakWebEngineProcess", true},
        {"oakWebEngineProcess", false},
        {"OakWebEngineProcess.exe", false},
        {"OakWebEnginePro", false},  // what the kernel's comm shows for the real one
    };
    char pattern[] = "/tmp/oak-resmon-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop: a counted process still running would give the next
        // names figures where they expect none.
        RunningCopy copy(dir, c.name);
        ASSERT_TRUE(oaktest::WaitUntil([&] {
            for (unsigned long pid : ProcessesNamed(c.name))
                if (pid == static_cast<unsigned long>(copy.pid())) return true;
            return false;
        }, 2000));

        int cpu = -7, used = -7, total = -7;
        QElapsedTimer timer;
        timer.start();
        page_.GetOakWebEngineProcessCpuInfo(cpu);
        const qint64 elapsed = timer.elapsed();
        page_.GetOakWebEngineProcessMemInfo(used, total);
        if (c.counted) {
            // The share comes from two readings 50 ms apart, so the call cannot be quicker.
            EXPECT_GE(elapsed, 50);
            EXPECT_EQ(cpu, 0);  // sleep does not run
            EXPECT_NEAR(used, double(PrivateKib(copy.pid())), 0.1 * PrivateKib(copy.pid()));
            EXPECT_EQ(total, MeminfoKib("MemTotal"));
        } else {
            EXPECT_EQ(cpu, -7);
            EXPECT_EQ(used, -7);
            EXPECT_EQ(total, -7);
        }
    }
    fs::remove_all(dir);
}

// Runs only in the child process that RenamedRendererIsNotCounted starts, with its own engine.
TEST(RenamedRendererChild, DISABLED_FindsNothing) {
    const char* name = std::getenv(kRenamedRendererVariable);
    ASSERT_NE(name, nullptr);
    // Set before the engine starts. The check for a process of that name further down proves that
    // it took effect; without it, untouched figures could just mean that no renderer ran.
    OakWebEngine::COakWebEngine::Instance()->SetRenderProcessName(QString::fromUtf8(name));
    ASSERT_TRUE(oaktest::StartEngine());
    oaktest::PageWindow window;
    ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("resmon_page.html")));
    ASSERT_FALSE(ProcessesNamed(name).empty()) << "the renderer does not run under " << name;

    int cpu = -7, used = -7, total = -7;
    window.page()->GetOakWebEngineProcessCpuInfo(cpu);
    window.page()->GetOakWebEngineProcessMemInfo(used, total);
    EXPECT_EQ(cpu, -7);
    EXPECT_EQ(used, -7);
    EXPECT_EQ(total, -7);
}

TEST_F(WithoutEngine, RenamedRendererIsNotCounted) {
    const QString bin = QCoreApplication::applicationDirPath();
    const std::string name = "OakRenamedRenderer";
    const fs::path renamed = fs::path(bin.toStdString()) / name;
    // A link left by an interrupted run would make create_hard_link throw.
    fs::remove(renamed);
    ASSERT_TRUE(fs::exists(fs::path(bin.toStdString()) / kSubprocess));
    fs::create_hard_link(fs::path(bin.toStdString()) / kSubprocess, renamed);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kRenamedRendererVariable, QString::fromStdString(name));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this test program again with only the disabled test, since the name has to be set
    // before an engine starts and this suite's tests expect none in this process.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=RenamedRendererChild.DISABLED_FindsNothing"});
    const bool finished = child.waitForFinished(120000);
    const QString output = QString::fromUtf8(child.readAll());
    // Removed ahead of the assertions, because a failed ASSERT leaves the test at once.
    fs::remove(renamed);

    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // gtest can end with 0 when the filter matches nothing, so the summary line has to show that
    // the one test ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Another host on the machine with a page loaded: the engine probe, started through a shell that exits
// at once and leaves it to init, so that it is no descendant of this process.
class OtherHost {
public:
    explicit OtherHost(const QString& url) {
        char pattern[] = "/tmp/oak-other-host-XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir_ = pattern;
        std::string shell = "/bin/sh", option = "-c";
        // With sh -c the arguments after the script start at $0: the probe, then the directory as
        // $1 and the page as $2. The probe runs in the background, so the shell writes its pid and
        // exits while the probe goes on.
        std::string script = "cd \"$1\" || exit 1; \"$0\" --load \"$2\" --hold 120000 >out 2>&1 & echo $! >pid";
        std::string probe = (QCoreApplication::applicationDirPath() + "/oak_engine_probe").toStdString();
        std::string dir = dir_.string(), page = url.toStdString();
        char* argv[] = {shell.data(), option.data(), script.data(), probe.data(), dir.data(), page.data(), nullptr};
        pid_t starter = -1;
        if (posix_spawn(&starter, shell.c_str(), nullptr, nullptr, argv, environ) != 0) return;
        // Once the shell has ended, the pid file is written and the probe has lost its parent.
        // Without a readable pid file pid_ stays 0, which the test checks.
        waitpid(starter, nullptr, 0);
        std::ifstream(dir_ / "pid") >> pid_;
    }
    ~OtherHost() {
        // Collected before the kill: afterwards the subprocesses can no longer be traced to the
        // host through its pid.
        const std::vector<unsigned long> subprocesses = Subprocesses();
        if (pid_ > 0) kill(pid_, SIGKILL);
        // Its subprocesses follow it once they notice.
        oaktest::WaitUntil([&] {
            const std::vector<unsigned long> running = ProcessesNamed(kSubprocess);
            for (unsigned long pid : subprocesses)
                if (std::find(running.begin(), running.end(), pid) != running.end()) return false;
            return true;
        });
        fs::remove_all(dir_);
    }
    bool Loaded() const {
        std::ifstream out(dir_ / "out");
        const std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
        return text.find("LOADED") != std::string::npos;
    }
    unsigned long pid() const { return pid_; }
    std::vector<unsigned long> Subprocesses() const { return pid_ > 0 ? SubprocessesOf(pid_) : std::vector<unsigned long>(); }

private:
    fs::path dir_;
    unsigned long pid_ = 0;
};

TEST_F(WithoutEngine, AnotherHostsSubprocessesAreNotCounted) {
    OtherHost other(oaktest::DataUrl("resmon_busy.html"));
    // These checks give the last line its meaning: another host runs, outside this process's tree,
    // with a loaded page and subprocesses of the counted name.
    ASSERT_GT(other.pid(), 0u);
    ASSERT_FALSE(DescendsFrom(other.pid(), getpid()));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return other.Loaded(); }, 60000));
    ASSERT_FALSE(other.Subprocesses().empty());
    ExpectSubprocessFiguresUntouched(page_);
}

class Machine : public PageOnly {};

TEST_F(Machine, CpuLoadOverHalfASecond) {
    const int processors = Processors();
    // Load half the processors this process may run on, which may be fewer than the machine's.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int usable = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : processors;
    // An example with 8 processors of which 4 are allowed: the second pass runs 2 threads, and the
    // floor checked below is 100 * 2 / 8 - 3 = 22 percent.
    for (const int busy : {0, std::max(1, usable / 2)}) {
        SCOPED_TRACE(busy);
        std::atomic<bool> stop{false};
        std::vector<std::thread> load;
        for (int i = 0; i < busy; ++i)
            load.emplace_back([&stop] {
                while (!stop.load(std::memory_order_relaxed)) {
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

        platform::SystemTimes before, after;
        platform::ProcessInfo().GetSystemTimes(before);
        int cpu = -7;
        QElapsedTimer timer;
        timer.start();
        // EXPECT, not ASSERT: leaving here would destroy running threads that are not joined,
        // which ends the program.
        EXPECT_TRUE(page_.GetSystemCpuInfo(cpu));
        const qint64 elapsed = timer.elapsed();
        platform::ProcessInfo().GetSystemTimes(after);
        stop = true;
        for (std::thread& thread : load) thread.join();

        EXPECT_GE(elapsed, 500);
        // The kernel's counters over a window just enclosing the call's own.
        const double all = double(after.kernel + after.user - before.kernel - before.user);
        // kernel includes idle time, so kernel + user is all the time that passed and idle is
        // taken off once. With all = 1000 and idle = 500 the figure is 50.
        const double kernel_figure = 100.0 * (all - double(after.idle - before.idle)) / all;
        EXPECT_NEAR(cpu, kernel_figure, 3.0);
        EXPECT_GE(cpu, 100.0 * busy / processors - 3.0);
        EXPECT_LE(cpu, 100);
    }
}

TEST_F(Machine, MemoryAgreesWithMeminfo) {
    int used = -7, total = -7;
    EXPECT_TRUE(page_.GetSystemMemInfo(used, total));
    EXPECT_EQ(total, MeminfoKib("MemTotal"));
    // Other processes allocate and free between the two reads.
    EXPECT_NEAR(used, double(MeminfoKib("MemTotal") - MeminfoKib("MemAvailable")), 64 * 1024);
}

// A machine this one cannot be: clocks that stand still or go back, exact byte counts, idle processors.
class FakeMachine : public platform::ProcessInfoSource {
public:
    // The count is read in the initializer, before the fake installs itself; afterwards
    // platform::ProcessInfo() would ask the fake.
    FakeMachine() : processors_(platform::ProcessInfo().ProcessorCount()) { platform::SetProcessInfoSource(this); }
    ~FakeMachine() override { platform::SetProcessInfoSource(nullptr); }

    // The default parent is this process, so an added process counts as a descendant unless a test
    // says otherwise.
    void AddProcess(unsigned long pid, const std::string& name, unsigned long parent = getpid()) {
        processes_.push_back({pid, name, parent});
    }
    // Each reading takes one entry off the queue of its pid, so a share needs two: the first and
    // second sample. A nullopt takes its turn as well.
    std::map<unsigned long, std::deque<std::optional<platform::ProcessTimes>>> times;  // nullopt: unreadable
    std::map<unsigned long, std::uint64_t> committed;                                 // missing: unreadable
    // Readings of the clock in order. The last one stays and repeats, and a test that reads the
    // clock has to supply at least one.
    std::deque<std::int64_t> walls;
    std::deque<platform::SystemTimes> system;
    platform::PhysicalMemory memory{8ull << 30, 3ull << 30};

    bool ListProcesses(std::vector<platform::ProcessEntry>& processes) override {
        processes = processes_;
        return true;
    }
    bool GetProcessTimes(unsigned long pid, platform::ProcessTimes& out) override {
        auto& queue = times[pid];
        if (queue.empty()) return false;
        const std::optional<platform::ProcessTimes> next = queue.front();
        queue.pop_front();
        if (next) out = *next;
        return next.has_value();
    }
    bool GetSystemTimes(platform::SystemTimes& out) override {
        if (system.empty()) return false;
        out = system.front();
        system.pop_front();
        return true;
    }
    bool GetCommittedBytes(unsigned long pid, std::uint64_t& bytes) override {
        auto it = committed.find(pid);
        if (it == committed.end()) return false;
        bytes = it->second;
        return true;
    }
    bool GetPhysicalMemory(platform::PhysicalMemory& out) override {
        out = memory;
        return true;
    }
    std::int64_t WallClock() override {
        const std::int64_t now = walls.front();
        if (walls.size() > 1) walls.pop_front();
        return now;
    }
    // The count is kept for the life of the process, so the fake reports the real one.
    int ProcessorCount() override { return processors_; }

private:
    int processors_;
    std::vector<platform::ProcessEntry> processes_;
};

class Arithmetic : public PageOnly {};

TEST_F(Arithmetic, SubprocessCpuShare) {
    // The fake reports the real number of processors, so the times are scaled by it and the
    // expected shares hold on any machine.
    const std::int64_t n = Processors();
    using T = std::optional<platform::ProcessTimes>;
    auto user = [](std::int64_t units) { return T(platform::ProcessTimes{0, units}); };
    // first and second are the two time readings of the process, wall1 and wall2 those of the
    // clock. For example 62450 * n units in 500000 give 100 * 62450 / 500000 = 12.49, which rounds
    // to 12.
    struct Sample {
        const char* name;
        T first, second;
        std::int64_t wall1, wall2;
        int share;
    };
    // 62500 * n units over a 500000-unit window: 12.5 percent of the machine.
    const std::vector<Sample> samples = {
        {"half a percent rounds up", user(0), user(62500 * n), 0, 500000, 13},
        {"just under rounds down", user(0), user(62450 * n), 0, 500000, 12},
        {"kernel and user both count", user(0), T(platform::ProcessTimes{31250 * n, 31250 * n}), 0, 500000, 13},
        {"clock stood still", user(0), user(62500 * n), 1000, 1000, 0},
        {"clock set back", user(0), user(62500 * n), 1000, 500, 0},
        {"unreadable at first", std::nullopt, user(62500 * n), 0, 500000, 0},
        {"unreadable at second", user(0), std::nullopt, 0, 500000, 0},
        {"time ran backwards", user(100000 * n), user(0), 0, 500000, 0},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        FakeMachine machine;
        machine.AddProcess(10, kSubprocess);
        machine.AddProcess(11, "Other");
        machine.times[10] = {s.first, s.second};
        // Uses the whole machine for the window; if it were counted, it would add 100 to a share.
        machine.times[11] = {user(0), user(500000 * n)};
        machine.walls = {s.wall1, s.wall2};
        int cpu = -7;
        page_.GetOakWebEngineProcessCpuInfo(cpu);
        EXPECT_EQ(cpu, s.share);
    }

    FakeMachine machine;
    for (unsigned long pid : {20ul, 21ul, 22ul}) machine.AddProcess(pid, kSubprocess);
    machine.times[20] = {user(0), user(62500 * n)};
    machine.times[21] = {user(0), user(62500 * n)};
    machine.times[22] = {user(0), user(62500 * n)};
    // Two clock readings for each process in turn. The first two give 12.5, each rounded to 13
    // before they are added; the third clock goes back and gives 0. So 13 + 13 + 0 = 26, where
    // rounding the sum would give 25.
    machine.walls = {0, 500000, 500000, 1000000, 1000000, 900000};
    int cpu = -7;
    page_.GetOakWebEngineProcessCpuInfo(cpu);
    EXPECT_EQ(cpu, 26);
}

TEST_F(Arithmetic, SubprocessMemoryInKiB) {
    FakeMachine machine;
    for (unsigned long pid : {1ul, 2ul, 3ul}) machine.AddProcess(pid, kSubprocess);
    machine.AddProcess(4, "Other");
    // The bytes are added before they become KiB: 1535 / 1024 is just under 1.5 and gives 1, while
    // converting process by process would give 0 or 2, depending on the rounding. The process
    // without an entry adds nothing and does not stop the sum.
    machine.committed = {{1, 1000}, {2, 535}, {4, 1ull << 30}};  // 3 cannot be measured
    int used = -7, total = -7;
    page_.GetOakWebEngineProcessMemInfo(used, total);
    EXPECT_EQ(used, 1);  // 1535 bytes
    EXPECT_EQ(total, 8 << 20);
}

// A process counts when this process is among its ancestors, however far up.
TEST_F(Arithmetic, OnlyThisHostsDescendantsCount) {
    const unsigned long self = getpid();
    FakeMachine machine;
    machine.AddProcess(1, "init", 0);
    machine.AddProcess(self, "host", 1);
    machine.AddProcess(40, kSubprocess);            // a child
    machine.AddProcess(41, kSubprocess, 40);        // a grandchild
    machine.AddProcess(50, "other-host", 1);
    machine.AddProcess(51, kSubprocess, 50);        // another host's
    machine.AddProcess(52, kSubprocess, 1);         // left to init
    // 60 and 61 name each other as parent, so a walk upwards has to end without reaching 0.
    machine.AddProcess(60, kSubprocess, 61);        // a loop in a list read while processes changed
    machine.AddProcess(61, kSubprocess, 60);
    machine.AddProcess(70, kSubprocess, 99);        // the parent is gone
    // Each size is a different power of two, so the sum names the processes in it: 3 is 1 + 2, the
    // child and the grandchild. Counting the other host's would give 7.
    machine.committed = {{40, 1 << 10}, {41, 2 << 10}, {51, 4 << 10}, {52, 8 << 10},
                         {60, 16 << 10}, {61, 32 << 10}, {70, 64 << 10}};
    int used = -7, total = -7;
    page_.GetOakWebEngineProcessMemInfo(used, total);
    EXPECT_EQ(used, 3);

    // Installed over the first fake, which is still alive; from here on the calls are answered by
    // this one. With no descendant in its list the outputs stay as they are.
    FakeMachine strangers;
    strangers.AddProcess(self, "host", 1);
    strangers.AddProcess(51, kSubprocess, 50);
    strangers.committed = {{51, 4 << 10}};
    used = -7;
    total = -7;
    page_.GetOakWebEngineProcessMemInfo(used, total);
    EXPECT_EQ(used, -7);
    EXPECT_EQ(total, -7);
}

TEST_F(Arithmetic, MachineCpuLoad) {
    struct Case {
        const char* name;
        platform::SystemTimes first, second;  // idle, kernel (idle included), user
        int cpu;
    };
    // All the time that passed is kernel + user. In the second case that is 1000 with 998 idle:
    // 0.2 percent shows as 1 and not as 0. In the last two it is 0 or negative, so no share can be
    // formed and the figure is 0.
    const std::vector<Case> cases = {
        {"idle", {0, 0, 0}, {1000, 1000, 0}, 0},
        {"0.2 percent", {0, 0, 0}, {998, 900, 100}, 1},
        {"half busy", {0, 0, 0}, {500, 600, 400}, 50},
        {"all busy", {0, 0, 0}, {0, 300, 700}, 100},
        {"no time advanced", {5, 5, 5}, {5, 5, 5}, 0},
        {"counters went back", {10, 10, 10}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        machine.system = {c.first, c.second};
        int cpu = -7;
        EXPECT_TRUE(page_.GetSystemCpuInfo(cpu));
        EXPECT_EQ(cpu, c.cpu);
    }
}

// CPU time the engine's subprocesses have used so far, by process.
std::map<unsigned long, std::int64_t> SubprocessTimes() {
    std::map<unsigned long, std::int64_t> used;
    for (unsigned long pid : SubprocessesOf()) {
        platform::ProcessTimes times;
        if (platform::ProcessInfo().GetProcessTimes(pid, times)) used[pid] = times.kernel + times.user;
    }
    return used;
}

// Chromium's subprocesses start with the first browser, not with the engine.
TEST_F(WithoutEngine, StartedEngineRunsNoSubprocessBeforeAPage) {
    // gtest runs the tests of a suite together, so this one comes after the WithoutEngine tests
    // above and before Machine, Arithmetic and WithPages. It has to stay the last of its suite,
    // since those above expect to run before an engine starts.
    ASSERT_TRUE(oaktest::StartEngine());
    oaktest::Spin(1000);  // a subprocess would start now; only its absence shows, so look a while
    ExpectSubprocessFiguresUntouched(page_);
}

class WithPages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(oaktest::StartEngine()); }
};

TEST_F(WithPages, ThreePagesOnThreeSites) {
    oaktest::HttpServer server;
    oaktest::HttpServer::Response page;
    page.body = "<!doctype html><title>served</title><p>served</p>";
    server.Route("/page", page);
    const QString urls[] = {server.Url("/page"),
                            QStringLiteral("http://localhost:%1/page").arg(server.Port()),
                            oaktest::DataUrl("resmon_page.html")};
    // Holds every window until the end, so that the processes of all three pages run during the
    // readings.
    std::vector<std::unique_ptr<oaktest::PageWindow>> windows;
    for (const QString& url : urls) {
        windows.push_back(std::make_unique<oaktest::PageWindow>(400, 300));
        ASSERT_TRUE(windows.back()->LoadAndWait(url)) << url.toStdString();
    }
    oaktest::Spin(1000);  // the pages' processes run a while, so their figures are the machine's
    OakWebEngine::CWebEnginePage* any = windows.front()->page();

    int cpu = -7;
    QElapsedTimer timer;
    timer.start();
    any->GetOakWebEngineProcessCpuInfo(cpu);
    // Processes are measured one after another at 50 ms each, and three sites need at least three.
    EXPECT_GE(timer.elapsed(), 150);
    EXPECT_GE(cpu, 0);

    int used = -7, total = -7;
    any->GetOakWebEngineProcessMemInfo(used, total);
    std::uint64_t kernel_kib = 0;
    for (unsigned long pid : SubprocessesOf()) kernel_kib += PrivateKib(pid);
    EXPECT_NEAR(used, double(kernel_kib), 0.1 * kernel_kib);
    EXPECT_EQ(total, MeminfoKib("MemTotal"));

    int system_used = -7, system_total = -7;
    EXPECT_TRUE(any->GetSystemMemInfo(system_used, system_total));
    EXPECT_EQ(total, system_total);
}

TEST_F(WithPages, BusyPageShowsOneProcessorsShare) {
    oaktest::PageWindow window(400, 300);
    ASSERT_TRUE(window.LoadAndWait(oaktest::DataUrl("resmon_busy.html")));
    oaktest::Spin(500);  // the page's busy loop gets going before the figures are read

    platform::ProcessInfoSource& kernel = platform::ProcessInfo();
    // The times are read just outside the clock readings, which themselves enclose the call, so
    // the two figures cover nearly the same window.
    const std::map<unsigned long, std::int64_t> before = SubprocessTimes();
    const std::int64_t wall1 = kernel.WallClock();
    int cpu = -7;
    window.page()->GetOakWebEngineProcessCpuInfo(cpu);
    const std::int64_t wall2 = kernel.WallClock();
    const std::map<unsigned long, std::int64_t> after = SubprocessTimes();

    std::int64_t used = 0;
    for (const auto& [pid, time] : after) {
        // A process that started in between has no earlier value to subtract and is left out.
        auto it = before.find(pid);
        if (it != before.end()) used += time - it->second;
    }
    const double processors = Processors();
    const double kernel_figure = 100.0 * double(used) / double(wall2 - wall1) / processors;
    // Allows one tick at each end of the window and 1 for rounding: on 4 processors 2 * 5 + 1 =
    // 11.
    EXPECT_NEAR(cpu, kernel_figure, 2 * TickShare() + 1);
    // One busy loop is worth 25 percent on 4 processors; half of that, 12.5, is enough here.
    EXPECT_GE(cpu, 0.5 * 100.0 / processors);
}

}  // namespace
