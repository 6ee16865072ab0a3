// Engine start-up as a host process sees it: each case starts a fresh process.
#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QUrl>

#include <platform/QtMajor.h>

#include "../src/OakWebEngine/DebugPortConfig.h"
#include "OakTest.h"

namespace {

// What one finished probe left behind. The probe reports on its standard output in lines with a
// leading word, such as INIT, FLAGS or TITLE, while the engine's log goes to its standard error.
struct ProbeRun {
    QString out;
    QString err;
    // Takes the first FLAGS line, drops the six characters of "FLAGS " and splits the rest at
    // spaces: "FLAGS --foo=bar --x" gives two entries. The list is also empty when there is no
    // such line, so a case that expects a switch to be absent should check started() first.
    QStringList flags() const {
        for (const QString& line : out.split('\n'))
            if (line.startsWith("FLAGS ")) return line.mid(6).split(' ', Qt::SkipEmptyParts);
        return {};
    }
    bool started() const { return out.contains("INIT 1"); }
};

QString ProbePath() {
    return QCoreApplication::applicationDirPath() + "/oak_engine_probe";
}

// Every line of the probe's log on its stderr.
QProcessEnvironment EverythingOnStderr() {
    // Built on the test's own environment, so the probe keeps the variables it needs to run and
    // just the log settings are replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OAK_LOG_STDERR", "1");
    environment.insert("OAK_LOG_LEVEL", "0");
    return environment;
}

// Runs the probe in `dir` with `args`; `config` (if not null) becomes the "config" file there.
ProbeRun RunProbe(const QStringList& args, const char* config = nullptr, QString dir = QString(),
                  int* exit_code = nullptr, const QProcessEnvironment& environment = EverythingOnStderr()) {
    // Removed when this function returns. A case that looks at files afterwards, or runs two
    // probes on the same ones, has to pass its own directory.
    QTemporaryDir temp;
    if (dir.isEmpty()) dir = temp.path();
    // The file object ends with this block, which flushes and closes it before the probe starts
    // and can read it.
    if (config) {
        QFile file(dir + "/config");
        file.open(QIODevice::WriteOnly);
        file.write(config);
    }
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.setWorkingDirectory(dir);
    probe.start(ProbePath(), args);
    probe.waitForFinished(60000);
    // A crashed process has no exit code of its own, so -1 stands for it.
    if (exit_code) *exit_code = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    return {QString::fromUtf8(probe.readAllStandardOutput()), QString::fromUtf8(probe.readAllStandardError())};
}

// Whether a DevTools endpoint answers at this address. An open port is not enough: the reply to
// the version request must contain "Browser", so another service on the same port does not count.
bool Answers(const QHostAddress& address, quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(address, port);
    if (!socket.waitForConnected(1000)) return false;
    socket.write("GET /json/version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // The reply may come in several pieces, so they are collected until the word appears or
    // nothing arrives for three seconds.
    QByteArray reply;
    while (!reply.contains("Browser") && socket.waitForReadyRead(3000)) reply += socket.readAll();
    return reply.contains("Browser");
}

// Sends an attachment's first megabyte and then a trickle, as a slow server would: the download is
// under way for the rest of the test, and its reports keep coming whenever the host decides.
void ServeStalling(oaktest::HttpServer& server) {
    // 8 MiB are announced and 1 MiB goes out at once. The remaining 7340032 bytes in pieces of
    // 4096 make 1792 pieces, which at 100 ms each take about three minutes, longer than the hosts
    // here are kept running.
    oaktest::HttpServer::Stream stream;
    stream.length = 8 << 20;
    stream.headers = {{"Content-Disposition", "attachment; filename=\"slow.bin\""}};
    stream.interval_ms = 100;
    stream.next = [](qint64 sent, qint64) {
        return oaktest::HttpServer::Piece{QByteArray(sent == 0 ? 1 << 20 : 4096, 'x')};
    };
    // The handler keeps its own copy of the stream, because the local one is gone when this
    // function returns.
    server.RouteStream("/slow.bin", [stream](const QByteArray&) { return stream; });
}

// The directories of partial downloads under `storage`.
QStringList PartialDownloads(const QString& storage) {
    // Gives bare names, not paths, which is what the comparison in the last case relies on.
    return QDir(storage).entryList({"downloads-*"}, QDir::Dirs | QDir::Hidden);
}

}  // namespace

TEST(DebugPortConfig, ReadsItemsAsWritten) {
    // The closing semicolon matters: "Enable:1;Port:9333;" is accepted, and the same text without
    // the last one is not. When a name is repeated the later value holds, so "Enable:1;Enable:0;"
    // ends as off. Port 80 passes here although the engine's port setter refuses values below
    // 1024.
    struct Case {
        const char* token;
        bool ok;
        bool enable;
        int port;
    } cases[] = {
        {"Enable:1;Port:9333;", true, true, 9333},
        {"Enable:0;Port:9333;", true, false, 9333},
        {"Port:9333;Enable:1;", true, true, 9333},
        {"Enable:1;Port:9333", false, true, 8080},
        {"Enable:1;Enable:0;", true, false, 8080},
        {"Port:80;Enable:1;", true, true, 80},
        {"Enable:1;", false, true, 8080},
        {"Enable:1;Port:9333;Foo:1;", true, true, 9333},
        {"Enable:1;Port:9333.7;", true, true, 9333},
        {"Enable:;Port:9333;", true, true, 9333},
        {"enable:0;Port:9333;Enable:0;", true, false, 9333},
        {"Enable:1;Port:abc;Port:9444;", true, true, 9444},
        {"Enable:1;Port:.5;", false, true, 8080},
        {"Enable:1;Port:99999999999;", false, true, 8080},
        {"Enable:1;Port:0x10;", false, true, 8080},
        {"Enable1;Port:9333;", false, true, 8080},
        {"Enable:1:2;Port:9333;", true, true, 9333},
        {";;;;", false, true, 8080},
    };
    for (const Case& c : cases) {
        // The values a caller would hold beforehand. They show what the parser leaves alone:
        // "Enable:1;Enable:0;" names no port, so 8080 remains.
        bool enable = true;
        int port = 8080;
        EXPECT_EQ(OakWebEngine::ParseDebugPortConfig(c.token, enable, port), c.ok) << c.token;
        // After a refusal the two outputs are not compared, so the values in those rows carry no
        // promise.
        if (c.ok) {
            EXPECT_EQ(enable, c.enable) << c.token;
            EXPECT_EQ(port, c.port) << c.token;
        }
    }
}

// Leading blanks and newlines are skipped and the token ends at the next blank, so "Port:9333;" is
// lost here. What remains, "Enable:1;", is a token the table above expects the parser to refuse: a
// space between the items makes the whole setting void.
TEST(DebugPortConfig, OnlyTheFirstTokenCounts) {
    QTemporaryDir dir;
    QFile file(dir.path() + "/config");
    file.open(QIODevice::WriteOnly);
    file.write("  \n Enable:1; Port:9333;\n");
    // Written data can sit in the file object's buffer until it is closed, and the reader opens
    // the file by its path.
    file.close();
    EXPECT_EQ(OakWebEngine::ReadDebugPortConfigToken((dir.path() + "/config").toStdString()), "Enable:1;");
    EXPECT_EQ(OakWebEngine::ReadDebugPortConfigToken((dir.path() + "/missing").toStdString()), "");
}

TEST(EngineStartup, ConfigFileOpensTheDevToolsEndpointOnLoopbackOnly) {
    QTemporaryDir dir;
    // Driven by hand instead of through RunProbe, which returns only after the probe has ended,
    // while this case must connect to a live one.
    QProcess probe;
    QFile file(dir.path() + "/config");
    file.open(QIODevice::WriteOnly);
    file.write("Enable:1;Port:9333;");
    file.close();
    probe.setWorkingDirectory(dir.path());
    probe.start(ProbePath(), {"--load", "data:text/html,<title>x</title>", "--hold", "20000"});
    ASSERT_TRUE(probe.waitForStarted());
    // The endpoint opens some time after the process starts, so it is polled. It also has to come
    // before the loop below: once loopback answers, silence on another address cannot be put down
    // to a slow start.
    EXPECT_TRUE(oaktest::WaitUntil([] { return Answers(QHostAddress::LocalHost, 9333); }, 15000));
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        // Only the machine's other IPv4 addresses are tried. Where there are none, the loop checks
        // nothing and the case rests on the loopback answer.
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol) continue;
        EXPECT_FALSE(Answers(address, 9333)) << address.toString().toStdString();
    }
    probe.kill();
    // Waits for the end of the process, so port 9333 and the directory are no longer in use when
    // the case finishes.
    probe.waitForFinished();
}

TEST(EngineStartup, RemoteDebuggingFollowsConfigAndSetters) {
    // A readable config with Enable:0 overrules the host's request to switch debugging on, while a
    // port from the host replaces the config's: "Port:80;Enable:1;" with 9400 gives 9400. A config
    // that cannot be parsed switches nothing on, and a host that enables debugging without naming
    // a port gets 8080.
    struct Case {
        const char* config;
        QStringList args;
        const char* expected;  // the switch, or nullptr for none
    } cases[] = {
        {nullptr, {}, nullptr},
        {"Enable:1;Port:9333;", {}, "--remote-debugging-port=9333"},
        {"Enable:0;Port:9333;", {"--remote-debug", "1"}, nullptr},
        {"Port:80;Enable:1;", {"--port", "9400"}, "--remote-debugging-port=9400"},
        {"Enable:1;Enable:0;", {"--remote-debug", "1", "--port", "9401"}, nullptr},
        {"Enable:1;Port:9333", {}, nullptr},
        {nullptr, {"--remote-debug", "1"}, "--remote-debugging-port=8080"},
    };
    for (const Case& c : cases) {
        const ProbeRun run = RunProbe(c.args, c.config);
        // A probe that failed to start could print no flags, and the rows that expect no switch
        // would then pass for the wrong reason.
        ASSERT_TRUE(run.started()) << run.err.toStdString();
        // Compared as a whole list, so a switch that is present twice fails as well.
        const QStringList debugging = run.flags().filter("--remote-debugging-port");
        if (c.expected)
            EXPECT_EQ(debugging, QStringList{c.expected}) << (c.config ? c.config : "no config");
        else
            EXPECT_TRUE(debugging.isEmpty()) << (c.config ? c.config : "no config");
    }
}

TEST(EngineStartup, ConfigFileAtAnotherPathOrNone) {
    QTemporaryDir elsewhere;
    QFile file(elsewhere.filePath("debugging"));
    file.open(QIODevice::WriteOnly);
    file.write("Enable:1;Port:9410;");
    file.close();
    // A named file is read in place of the one in the working directory. With "none", or a path
    // where no file exists, there is no falling back to that one, and the host's own settings
    // still work: the third row gets 9411.
    struct Case {
        QStringList args;
        const char* expected;  // the switch, or nullptr for none
    } cases[] = {
        {{"--config", file.fileName()}, "--remote-debugging-port=9410"},
        {{"--config", "none"}, nullptr},
        {{"--config", "none", "--remote-debug", "1", "--port", "9411"}, "--remote-debugging-port=9411"},
        {{"--config", elsewhere.filePath("missing")}, nullptr},
    };
    for (const Case& c : cases) {
        // The working directory's own "config" would switch debugging on at 9333.
        const ProbeRun run = RunProbe(c.args, "Enable:1;Port:9333;");
        ASSERT_TRUE(run.started()) << run.err.toStdString();
        const QStringList debugging = run.flags().filter("--remote-debugging-port");
        if (c.expected)
            EXPECT_EQ(debugging, QStringList{c.expected}) << c.args.join(' ').toStdString();
        else
            EXPECT_TRUE(debugging.isEmpty()) << c.args.join(' ').toStdString();
    }
}

TEST(EngineStartup, StorageGoesWhereTheHostSaysAndStaysThere) {
    QTemporaryDir storage, first_dir, second_dir;
    // A file page: it has an origin for local storage, and needs no server while the probe runs.
    QFile page(storage.filePath("page.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The page reads the key before it writes it, so the title tells what an earlier run left:
    // "had null" on fresh storage, "had v" afterwards.
    page.write("<script>document.title = 'had ' + localStorage.getItem('k'); localStorage.setItem('k', 'v');</script>");
    page.close();
    const QStringList args{"--storage", storage.filePath("web"), "--load", QUrl::fromLocalFile(page.fileName()).toString(),
                           "--hold", "4000"};
    // RunProbe waits for this process to end, so the second run does not compete with it for the
    // storage.
    const ProbeRun first = RunProbe(args, nullptr, first_dir.path());
    EXPECT_TRUE(first.out.contains("TITLE had null")) << first.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(storage.filePath("web/.oakwebengine-lock")));
    // With a storage path given, the default "cache" directory must not appear in the working
    // directory too.
    EXPECT_FALSE(QFileInfo::exists(first_dir.filePath("cache")));
    // Another working directory, the same storage: what the page kept is there.
    const ProbeRun second = RunProbe(args, nullptr, second_dir.path());
    EXPECT_TRUE(second.out.contains("TITLE had v")) << second.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(second_dir.filePath("cache")));
}

TEST(EngineStartup, StderrGetsRefusalsAndFailuresUnlessALevelIsSet) {
    QTemporaryDir dir;
    const QString log = dir.filePath("oak.log");
    // With nothing set, stderr takes the level-4 refusal but not the level-3 event. Level 0 lets
    // both through and level 5 neither, and OAK_LOG_STDERR=0 silences stderr whatever the level.
    struct Case {
        QStringList set;  // NAME=VALUE
        bool refusal_on_stderr;
        bool event_on_stderr;
    } cases[] = {
        {{}, true, false},
        {{"OAK_LOG_LEVEL=0"}, true, true},
        {{"OAK_LOG_LEVEL=5"}, false, false},
        {{"OAK_LOG_STDERR=0"}, false, false},
    };
    for (const Case& c : cases) {
        // Each row must find only its own lines in the file, not those of the row before.
        QFile::remove(log);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Values set in the shell that runs the tests would otherwise decide the rows that leave
        // them unset.
        environment.remove("OAK_LOG_STDERR");
        environment.remove("OAK_LOG_LEVEL");
        environment.insert("OAK_LOG_FILE", log);
        // "OAK_LOG_LEVEL=0" becomes the name before the first equals sign and the value "0" after
        // it.
        for (const QString& pair : c.set) environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
        // A switch without a name is refused at level 4; "Init succeed." is an event, level 3.
        const ProbeRun run = RunProbe({"--commands", "--=x"}, nullptr, QString(), nullptr, environment);
        ASSERT_TRUE(run.started()) << run.err.toStdString();
        const std::string name = c.set.join(' ').toStdString();
        EXPECT_EQ(run.err.contains("[4] [OakWebEngine] [OakWebEngine::COakWebEngine::SetCommands]Switch refused"),
                  c.refusal_on_stderr) << name;
        EXPECT_EQ(run.err.contains("[3] [OakWebEngine] [OakWebEngine::COakWebEngine::Init] Init succeed.["),
                  c.event_on_stderr) << name;
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray written = file.readAll();
        // The log file does not share the default threshold of stderr: with nothing set, the event
        // is in the file though not on stderr. An explicit level 5 keeps it out of both.
        EXPECT_EQ(written.contains("[3] [OakWebEngine] [OakWebEngine::COakWebEngine::Init] Init succeed.["),
                  c.set != QStringList{"OAK_LOG_LEVEL=5"}) << name;
    }
}

// The probe applies its arguments in order, so the two runs differ in which setter is called last.
// The host's process-per-site=0 must lose to the built-in value 1.
TEST(EngineStartup, ComposesSwitchesWithBuiltInsWinning) {
    const ProbeRun limit_then_map = RunProbe({"--limit", "3", "--commands", "process-per-site=0,foo=bar"});
    const QStringList flags = limit_then_map.flags();
    for (const char* expected : {"--disable-pdf-extension=1", "--high-dpi-support=1",
                                 "--disable-desktop-notifications=1", "--process-per-site=1", "--foo=bar"})
        EXPECT_TRUE(flags.contains(expected)) << expected;
    // The probe, like this test, leaves Qt's high-DPI scaling as it is by default: off on Qt 5, where
    // Chromium is then held at factor 1, and always on on Qt 6.
    EXPECT_EQ(flags.contains("--force-device-scale-factor=1"), !platform::HighDpiScalingEnabled());
    // The limit was set first and the map given after it replaced it, so no such switch may be
    // left, whatever its value.
    EXPECT_TRUE(flags.filter("renderer-process-limit").isEmpty());
    EXPECT_FALSE(flags.contains("--process-per-site=0"));

    // The other way round both survive, because setting the limit adds to the map already given.
    const QStringList map_then_limit = RunProbe({"--commands", "foo=bar", "--limit", "3"}).flags();
    EXPECT_TRUE(map_then_limit.contains("--renderer-process-limit=3"));
    EXPECT_TRUE(map_then_limit.contains("--foo=bar"));
}

TEST(EngineStartup, SwitchNamesWithLeadingDashesAreTheSameSwitches) {
    // Four spellings: an empty value gives a bare switch without an equals sign, a single dash is
    // brought to two, "--process-per-site=0" is still recognised as the built-in and loses to it,
    // and "--=x" has no name left once its dashes are gone.
    const ProbeRun run = RunProbe({"--commands", "--ignore-gpu-blocklist=,-single-dash=1,--process-per-site=0,--=x"});
    ASSERT_TRUE(run.started()) << run.err.toStdString();
    const QStringList flags = run.flags();
    for (const char* expected : {"--ignore-gpu-blocklist", "--single-dash=1", "--process-per-site=1"})
        EXPECT_TRUE(flags.contains(expected)) << expected;
    EXPECT_FALSE(flags.contains("--process-per-site=0"));
    // Three dashes in a row would mean that the prefix was put in front of dashes already there.
    EXPECT_TRUE(flags.filter("---").isEmpty()) << flags.join(' ').toStdString();
    EXPECT_TRUE(flags.filter("=x").isEmpty()) << flags.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains("[4] [OakWebEngine] [OakWebEngine::COakWebEngine::SetCommands]Switch refused, it has "
                                 "no name.value:x["))
        << run.err.toStdString();
}

TEST(EngineStartup, SwitchesTakeEffectInChromium) {
    // The other switch cases read the composed list. This one asks a page, so it shows that
    // Chromium received the language and acts on it.
    const ProbeRun run = RunProbe({"--language", "fr", "--load",
                                   "data:text/html,<script>document.title='lang='+navigator.language</script>",
                                   "--hold", "8000"});
    EXPECT_TRUE(run.out.contains("TITLE lang=fr")) << run.out.toStdString();
}

TEST(EngineStartup, MissingOrNonExecutableSubprocessFailsInit) {
    // Created next to the test binary, which is also where the probe lives, and without the
    // execute permission. Its content is a valid script start, so the permission is what makes it
    // unusable.
    const QString not_executable = QCoreApplication::applicationDirPath() + "/oak_test_not_executable";
    QFile file(not_executable);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n");
    file.close();
    for (const char* name : {"NoSuchProcess", "oak_test_not_executable"}) {
        const ProbeRun run = RunProbe({"--render-name", name});
        EXPECT_TRUE(run.out.contains("INIT 0")) << name;
        EXPECT_TRUE(run.err.contains("[5] [OakWebEngine] [OakWebEngine::COakWebEngine::Init] CefInitialize failed.["))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Init succeed"));
    }
    // The file lies in the build directory and not in a temporary one, so it has to be removed
    // here. The loop uses only checks that carry on after a failure, so this line is reached.
    QFile::remove(not_executable);
}

TEST(EngineStartup, ExitWithoutShutdownIsClean) {
    // Neither success nor the -1 of a crash, so a value that was never filled in would show.
    int exit_code = -2;
    const ProbeRun run = RunProbe({"--load", "data:text/html,<title>left open</title>", "--hold", "3000",
                                   "--uninit", "0"}, nullptr, QString(), &exit_code);
    EXPECT_TRUE(run.out.contains("LOADED")) << run.out.toStdString();
    EXPECT_EQ(exit_code, 0) << run.err.toStdString();
    // The probe was told not to shut the engine down, yet the shutdown line is expected: the
    // engine does it by itself while the process exits, even with a page open.
    EXPECT_TRUE(run.err.contains("[OakWebEngine::COakWebEngine::UninitImp] Uninit succeed.["));
}

TEST(EngineStartup, TwoHostsInOneDirectoryBothShowPages) {
    QTemporaryDir dir;
    oaktest::HttpServer server;
    // Both hosts load the same address and so write local storage for the same origin, which would
    // collide if they shared one storage directory.
    server.Route("/ls", {200, "text/html",
                         "<script>localStorage.setItem('k', 'v'); document.title = 'stored ' + localStorage.getItem('k');"
                         "</script>", {}});
    QProcess first, second;
    for (QProcess* probe : {&first, &second}) {
        probe->setProcessEnvironment(EverythingOnStderr());
        probe->setWorkingDirectory(dir.path());
        probe->start(ProbePath(), {"--load", server.Url("/ls"), "--hold", "6000"});
        ASSERT_TRUE(probe->waitForStarted());
        // Its engine has started, and holds the storage, before the next starts.
        ASSERT_TRUE(oaktest::WaitUntil([&] { return probe->peek(1 << 16).contains("INIT "); }, 60000));
    }
    ASSERT_TRUE(oaktest::WaitUntil([&] { return first.state() == QProcess::NotRunning && second.state() == QProcess::NotRunning; }, 60000));
    const QString first_out = QString::fromUtf8(first.readAllStandardOutput());
    const QString second_out = QString::fromUtf8(second.readAllStandardOutput());
    const QString second_err = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(first_out.contains("TITLE stored v")) << first_out.toStdString();
    EXPECT_TRUE(second_out.contains("TITLE stored v")) << second_out.toStdString();
    // The first host holds "cache", so the second must move to the numbered directory inside it
    // and say so.
    EXPECT_TRUE(second_err.contains("is in use by another process; this one stores in " + dir.path() + "/cache/instance-2."));
    EXPECT_FALSE(second_err.contains("database is locked")) << second_err.toStdString();
}

TEST(EngineStartup, TheNextHostRemovesThePartialDownloadsOfAKilledOne) {
    QTemporaryDir dir;
    oaktest::HttpServer server;
    ServeStalling(server);
    QProcess killed;
    killed.setWorkingDirectory(dir.path());
    killed.start(ProbePath(), {"--load", server.Url("/slow.bin"), "--save-in", dir.path() + "/saved", "--hold", "60000"});
    ASSERT_TRUE(killed.waitForStarted());
    QByteArray out;
    // Each read takes the bytes out of the process object, so they are gathered in `out`; the word
    // could also be split between two reads.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return (out += killed.readAllStandardOutput()).contains("RECEIVING"); }, 60000))
        << out.toStdString() << killed.readAllStandardError().toStdString();
    killed.terminate();
    // The first host must be gone before the next one starts, because a directory still in use is
    // left alone, as the last case shows.
    ASSERT_TRUE(killed.waitForFinished(30000));
    // Makes sure there is something to clean up. Without it, the empty list expected after the
    // next start would prove nothing.
    ASSERT_FALSE(PartialDownloads(dir.path() + "/cache").isEmpty());

    const ProbeRun next = RunProbe({}, nullptr, dir.path());
    EXPECT_TRUE(next.started());
    EXPECT_TRUE(PartialDownloads(dir.path() + "/cache").isEmpty());
    // The rest of the directory's name differs from run to run, so the message is matched up to
    // the dash.
    EXPECT_TRUE(next.err.contains("Removed the partial downloads in " + dir.path() + "/cache/downloads-"))
        << next.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.path() + "/saved/slow.bin"));
}

// A directory another host stores in is that host's: only the one this host holds is cleaned.
TEST(EngineStartup, PartialDownloadsInADirectoryInUseStay) {
    QTemporaryDir dir;
    const QString cache = dir.path() + "/cache";
    // One leftover lies in the directory that will be locked, the other in the one the probe is
    // expected to move to.
    for (const QString& left : {cache + "/downloads-AAAAAA/1", cache + "/instance-2/downloads-BBBBBB/1"}) {
        ASSERT_TRUE(QDir().mkpath(left));
        QFile partial(left + "/download.download");
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
        partial.write("partial");
    }
    // Holds the directory's lock as a running host does.
    const int lock = ::open(QFile::encodeName(cache + "/.oakwebengine-lock").constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    // Fails at once instead of waiting if the lock is taken. It lasts as long as the descriptor
    // stays open, so the close must come after the probe has run.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    const ProbeRun run = RunProbe({}, nullptr, dir.path());
    ::close(lock);
    EXPECT_TRUE(run.started());
    // The probe could not get this directory, so the leftover there must survive, since it might
    // belong to a download still under way.
    EXPECT_EQ(PartialDownloads(cache), QStringList{"downloads-AAAAAA"});
    // The probe took this directory for itself, so the leftover in it has no living owner and is
    // removed.
    EXPECT_TRUE(PartialDownloads(cache + "/instance-2").isEmpty());
}
