// ReadFile, WriteFile and WriteLocalLog on real files, on each volume kind the machine has.
#include <gtest/gtest.h>

#include "OakTest.h"

#include <platform/UnbufferedFile.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the page's file helpers on real directories and judges them by the raw bytes on disk, which
// Put and Slurp write and read through plain streams. FileHelpers takes a Volume from Volumes(),
// works in a fresh directory under its root and scales the expected file sizes to the volume's
// unit. FileHelpersOnWorkingDirectory runs once, for bare file names, a file another writer holds
// (Holder forks a process for that) and the text of a log line.
struct Volume {
    std::string name;
    fs::path root;
    std::size_t unit;  // the write unit the volume's direct I/O demands, 512 at least
};

// The ext4 volume the tests run on, tmpfs, and any "dir:unit" pairs in OAK_TEST_FILE_VOLUMES
// (a ramfs mount or an ext4 loop device with 4096-byte sectors, say).
std::vector<Volume> Volumes() {
    std::vector<Volume> volumes = {{"WorkingDirectory", fs::current_path(), 512}, {"Tmpfs", "/dev/shm", 512}};
    if (const char* extra = std::getenv("OAK_TEST_FILE_VOLUMES")) {
        std::stringstream list(extra);
        for (std::string item; std::getline(list, item, ',');) {
            // The last colon splits the item, so the path may hold colons itself: "/mnt/a:b:4096"
            // gives the root "/mnt/a:b" and the unit 4096. An item without a colon is skipped.
            const std::size_t colon = item.rfind(':');
            if (colon == std::string::npos) continue;
            // The name ends up in the test's name, where GoogleTest wants it unique and made of
            // letters, digits and underscores. Two volumes are in the list already, so the first
            // extra one is Extra2.
            volumes.push_back({"Extra" + std::to_string(volumes.size()), item.substr(0, colon),
                               std::stoul(item.substr(colon + 1))});
        }
    }
    return volumes;
}

// GoogleTest finds this by argument-dependent lookup and prints a failing test's parameter with
// it, in place of the struct's raw bytes.
void PrintTo(const Volume& volume, std::ostream* os) {
    *os << volume.root << " (" << volume.unit << "-byte units)";
}

// A file that cannot be opened gives an empty string, so a test that must tell a missing file from
// an empty one checks that it exists first.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the content has left its buffer
// before a helper opens the file. An existing file is replaced.
void Put(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The division drops the remainder: 600 with unit 512 gives 1111 / 512 = 2 units, so 1024; 0 stays
// 0; 1024 with unit 4096 gives 4096.
std::size_t RoundUp(std::size_t size, std::size_t unit) {
    return (size + unit - 1) / unit * unit;
}

class FileHelpers : public ::testing::TestWithParam<Volume> {
protected:
    void SetUp() override {
        // mkdtemp() writes the directory's final name over the X's, so it needs a buffer it may
        // change; dir_ takes the name only once the directory exists.
        std::string pattern = (GetParam().root / "oak-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    OakWebEngine::CWebEnginePage page_;
};

TEST_P(FileHelpers, WriteThenReadBack) {
    struct Case {
        const char* name;
        bool exists;
        std::string before;
        std::string data;
        bool written;
        std::string body;       // what the file starts with
        std::size_t size_512;   // its length on a volume with 512-byte units; newlines fill the rest
        bool read;
        std::string read_back;  // empty: the file's whole content, as it is nothing but newlines
    };
    const std::vector<Case> cases = {
        {"abc and two newlines", false, "", "abc\n\n", true, "abc", 512, true, "abc"},
        {"one byte over 600", true, std::string(600, 'x'), "y", true, "y", 1024, true, "y"},
        {"never shortens", true, std::string(1024, 'x'), "short\n", true, "short", 1024, true, "short"},
        {"empty to missing", false, "", "", false, "", 0, false, ""},
        {"two newlines", false, "", "\n\n", true, "\n\n", 512, true, ""},
        {"no final newline", false, "", "line one\nline two", true, "line one\nline two", 512, true,
         "line one\nline two"},
        {"bytes, not text", false, "", std::string("a\0\r\nb\n", 6), true, std::string("a\0\r\nb", 5), 512, true,
         std::string("a\0\r\nb", 5)},
        {"longer than a unit", false, "", std::string(700, 'z'), true, std::string(700, 'z'), 1024, true,
         std::string(700, 'z')},
    };
    const std::size_t unit = GetParam().unit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / (std::string(c.name) + ".txt");
        if (c.exists) Put(path, c.before);

        EXPECT_EQ(page_.WriteFile(path.string(), c.data), c.written);
        // Even the refused write of empty data leaves a file behind: "empty to missing" expects
        // false from WriteFile, yet a file of length 0.
        ASSERT_TRUE(fs::exists(path));
        // The table's sizes are for 512-byte units. A larger unit rounds them up again: 700 bytes
        // take 1024 there, but 4096 on a volume with 4096-byte units.
        const std::size_t size = RoundUp(c.size_512, unit);
        const std::string content = c.body + std::string(size - c.body.size(), '\n');
        EXPECT_EQ(Slurp(path), content);

        // A failed read must leave the caller's string alone, which an empty start value could not
        // show.
        std::string out = "untouched";
        EXPECT_EQ(page_.ReadFile(out, path.string()), c.read);
        // Reading drops the newlines at the end, padding included, unless nothing else is there:
        // "two newlines" comes back as all 512 of them.
        EXPECT_EQ(out, !c.read ? "untouched" : c.read_back.empty() ? content : c.read_back);
    }
}

TEST_P(FileHelpers, ReadFallsBackToTheDataSibling) {
    struct Case {
        const char* name;
        std::string path;     // relative to the test directory
        bool path_exists;     // as an empty file
        std::string sibling;  // empty: no sibling
        std::string sibling_content;
        bool read;
        std::string out;
    };
    const std::string text = "fallback\n\n";
    const std::vector<Case> cases = {
        {"missing file", "a.txt", false, "a.data", text, true, "fallback"},
        {"empty file", "b.txt", true, "b.data", text, true, "fallback"},
        {"last extension only", "c.cfg.txt", false, "c.cfg.data", text, true, "fallback"},
        {"no extension", "d", false, "d.data", text, true, "fallback"},
        // On Linux sub\e.txt is one file name in the test directory, and its sibling is sub/e.data.
        {"backslash separator", "sub\\e.txt", false, "sub/e.data", text, true, "fallback"},
        {"neither exists", "f.txt", false, "", "", false, "untouched"},
        {"empty sibling too", "g.txt", true, "g.data", "", false, "untouched"},
    };
    // Put reports no failure, so without this directory sub/e.data would silently be missing and
    // the backslash case would fail for the wrong reason.
    fs::create_directory(dir_ / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir_ / c.path).string();
        if (c.path_exists) Put(path, "");
        if (!c.sibling.empty()) Put(dir_ / c.sibling, c.sibling_content);

        std::string out = "untouched";
        EXPECT_EQ(page_.ReadFile(out, path), c.read);
        EXPECT_EQ(out, c.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, FileHelpers, ::testing::ValuesIn(Volumes()),
                         [](const ::testing::TestParamInfo<Volume>& info) { return info.param.name; });

class FileHelpersOnWorkingDirectory : public ::testing::Test {
protected:
    OakWebEngine::CWebEnginePage page_;
};

// The sibling lies right beside the bare name and has content, so the refusal comes from the name
// having no directory part.
TEST_F(FileHelpersOnWorkingDirectory, BareFileNameDoesNotTryASibling) {
    Put("files_bare.data", "would be found\n");
    std::string out = "untouched";
    EXPECT_FALSE(page_.ReadFile(out, "files_bare.txt"));
    EXPECT_EQ(out, "untouched");
    fs::remove("files_bare.data");
}

// A forked child that holds `path` for writing until it is killed.
class Holder {
public:
    explicit Holder(const std::string& path) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        // The child must never leave this block: it would return from the constructor and run the
        // remaining tests a second time.
        if (pid_ == 0) {
            close(fds[0]);
            platform::UnbufferedFile file;
            const char held = file.Open(path) ? 1 : 0;
            if (write(fds[1], &held, 1) != 1) _exit(1);
            for (;;) pause();
        }
        // The parent gives up its write end before it reads. If the child dies without a word,
        // read() then returns 0 instead of waiting forever.
        close(fds[1]);
        char held = 0;
        held_ = pid_ > 0 && read(fds[0], &held, 1) == 1 && held == 1;
        close(fds[0]);
    }
    ~Holder() { Release(); }
    bool held() const { return held_; }
    void Release() {
        // After a failed fork pid_ is -1, and kill() with -1 would signal every process this one
        // may signal. The same test makes a second Release() do nothing.
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        // Waiting until the child is gone means its file is closed too, so the path can be opened
        // for writing as soon as Release() returns.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

TEST_F(FileHelpersOnWorkingDirectory, AFileBeingWrittenIsNotShared) {
    const std::string path = fs::absolute("files_held.txt").string();
    // 6 + 506 bytes make one full 512-byte unit, the shape WriteFile itself leaves behind.
    const std::string before = "first\n" + std::string(506, '\n');
    Put(path, before);

    {
        Holder other_process(path);
        ASSERT_TRUE(other_process.held());
        EXPECT_FALSE(page_.WriteFile(path, "second"));
        std::string out = "untouched";
        EXPECT_FALSE(page_.ReadFile(out, path));
        EXPECT_EQ(Slurp(path), before);
    }
    {
        // A second handle within the same process is refused as well, so the hold belongs to the
        // open file and not to the process.
        platform::UnbufferedFile this_process;
        ASSERT_TRUE(this_process.Open(path));
        EXPECT_FALSE(page_.WriteFile(path, "second"));
        EXPECT_EQ(Slurp(path), before);
    }
    EXPECT_TRUE(page_.WriteFile(path, "second"));
    std::string out;
    EXPECT_TRUE(page_.ReadFile(out, path));
    EXPECT_EQ(out, "second");
    fs::remove(path);
}

TEST_F(FileHelpersOnWorkingDirectory, WebLogPrintsTheTextLiterally) {
    struct Case {
        std::string text;
        std::string logged;
    };
    // Web text never starts a line of its own.
    const std::vector<Case> cases = {
        {"50%s done %d", "50%s done %d"},
        {"a\n2026-01-01 00:00:00.000 [5] [OakWebEngine] forged", "a\\n2026-01-01 00:00:00.000 [5] [OakWebEngine] forged"},
        {"cr\rlf\r\n", "cr\\rlf\\r\\n"},
        {"esc\x1b[2K tab\tdel\x7f", "esc\\x1B[2K tab\\tdel\\x7F"},
        {"next\xC2\x85line\xE2\x80\xA8sep\xE2\x80\xA9para", "next\\u0085line\\u2028sep\\u2029para"},
        {"Gr\xC3\xBC\xC3\x9F 日本", "Gr\xC3\xBC\xC3\x9F 日本"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // A fresh capture for each text keeps the lines of earlier cases out of the count below.
        oaktest::LogCapture log;
        EXPECT_TRUE(page_.WriteLocalLog(c.text));
        const std::vector<oaktest::LogLine> lines = log.Matching("web request print log===");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, 3);
        EXPECT_EQ(lines[0].module, "LogFromWeb");
        const std::string head = "[OakWebEngine::CWebEnginePage::WriteLocalLog]web request print log===" + c.logged + "[";
        // rfind() with position 0 matches at the start only, so this is a prefix check; what
        // follows the last bracket varies and only its closing ")]" is checked.
        EXPECT_EQ(lines[0].text.rfind(head, 0), 0u) << lines[0].text;
        EXPECT_EQ(lines[0].text.substr(lines[0].text.size() - 2), ")]");
    }
}

}  // namespace
