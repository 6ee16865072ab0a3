// OakBrowser as its users run it: a process of its own, from the command line, by keyboard, closed while busy.
#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <set>

#include "OakTest.h"

namespace {

// Serves a page whose image never finishes and a download that trickles for a minute.
void ServeBusyPage(oaktest::HttpServer& server) {
    server.Route("/", {200, "text/html",
                       "<title>busy</title><a id=d href='/file'>file</a><img src='/never'>"
                       "<script>setTimeout(function(){document.getElementById('d').click()},300)</script>",
                       {}});
    oaktest::HttpServer::Stream download;
    download.length = 100000000;
    download.headers = {{"Content-Disposition", "attachment; filename=slow.bin"}};
    download.interval_ms = 20;
    download.next = [](qint64, qint64) { return oaktest::HttpServer::Piece{QByteArray(16384, 'x')}; };
    server.RouteStream("/file", [download](const QByteArray&) { return download; });
    oaktest::HttpServer::Stream image;  // and no body
    image.content_type = "image/png";
    image.length = 1000000;
    image.interval_ms = 60000;
    image.next = [](qint64, qint64) { return oaktest::HttpServer::Piece{}; };
    server.RouteStream("/never", [image](const QByteArray&) { return image; });
}

QString Browser() {
    return QCoreApplication::applicationDirPath() + "/OakBrowser";
}

// OakBrowser with its own home (downloads, cache) inside `home`.
void StartBrowser(QProcess& browser, const QTemporaryDir& home, const QStringList& arguments,
                  const QString& working_directory = QString()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    // The log as a user's terminal gets it.
    environment.remove("OAK_LOG_STDERR");
    environment.remove("OAK_LOG_LEVEL");
    browser.setProcessEnvironment(environment);
    browser.setWorkingDirectory(working_directory.isEmpty() ? home.path() : working_directory);
    browser.start(Browser(), arguments);
}

struct Screenshot {
    bool exited = false;
    int code = -1;
    QString errors;
    QImage image;
};

// OakBrowser --screenshot, given at most 40 s to save its window and exit.
Screenshot TakeScreenshot(const QStringList& arguments, const QString& working_directory = QString()) {
    QTemporaryDir home;
    const QString file = home.filePath("shot.png");
    QProcess browser;
    StartBrowser(browser, home, QStringList{"--screenshot", file} + arguments, working_directory);
    Screenshot shot;
    // The event loop runs meanwhile: the test's own servers answer on it.
    shot.exited = oaktest::WaitUntil([&] { return browser.state() == QProcess::NotRunning; }, 40000);
    if (!shot.exited) {
        browser.kill();
        browser.waitForFinished();
    }
    shot.code = browser.exitStatus() == QProcess::NormalExit ? browser.exitCode() : -1;
    shot.errors = QString::fromLocal8Bit(browser.readAllStandardError());
    shot.image.load(file);
    return shot;
}

// The names of the process's X windows (its main window has the page's title).
QStringList WindowNames(qint64 pid) {
    QProcess search;
    search.start("xdotool", {"search", "--pid", QString::number(pid)});
    search.waitForFinished();
    QStringList names;
    for (const QString& id : QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QProcess name;
        name.start("xdotool", {"getwindowname", id});
        name.waitForFinished();
        names << QString::fromUtf8(name.readAllStandardOutput()).trimmed();
    }
    return names;
}

bool Xdo(const QStringList& arguments) {
    return QProcess::execute("xdotool", arguments) == 0;
}

oaktest::HttpServer::Response Page(const QByteArray& title, const QByteArray& body = QByteArray()) {
    oaktest::HttpServer::Response response;
    response.body = "<title>" + title + "</title><body style='margin:0;background:rgb(0,128,64)'>" + body + "</body>";
    return response;
}

}  // namespace

TEST(OakBrowser, ScreenshotOfAFailedLoadIsSavedAndExitsWithAnError) {
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString refused = QString("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    const std::pair<QString, QString> cases[] = {{refused, "ERR_CONNECTION_REFUSED"},
                                                 {"http://127.0.0.1:1/", "ERR_UNSAFE_PORT"}};
    for (const auto& c : cases) {
        const Screenshot shot = TakeScreenshot({c.first});
        ASSERT_TRUE(shot.exited) << c.first.toStdString();
        EXPECT_NE(shot.code, 0) << c.first.toStdString();
        EXPECT_EQ(shot.image.size(), QSize(1200, 800)) << c.first.toStdString();
        EXPECT_TRUE(shot.errors.contains(c.first + " could not be loaded")) << shot.errors.right(2000).toStdString();
        EXPECT_TRUE(shot.errors.contains(c.second)) << c.first.toStdString();
    }
}

TEST(OakBrowser, TheStartPageWritesNothingBelowWarningsToStderr) {
    const Screenshot shot = TakeScreenshot({});
    ASSERT_TRUE(shot.exited);
    EXPECT_EQ(shot.code, 0) << shot.errors.right(2000).toStdString();
    // The library's lines carry their level in brackets after the time; Qt's debug lines none.
    const QRegularExpression below_warnings(QStringLiteral("^\\S+ \\S+ \\[[0-3]\\] "));
    for (const QString& line : shot.errors.split('\n', Qt::SkipEmptyParts)) {
        EXPECT_FALSE(below_warnings.match(line).hasMatch()) << line.toStdString();
        EXPECT_FALSE(line.contains("resizeEvent") || line.contains("scale_factor") || line.contains("qt.webenginecontext"))
            << line.toStdString();
    }
}

TEST(OakBrowser, TheScreenshotsStatusBarShowsTheFigures) {
    QTemporaryDir pages;
    QFile file(pages.filePath("green.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Page("Green").body);
    file.close();
    const Screenshot shot = TakeScreenshot({file.fileName()});
    ASSERT_TRUE(shot.exited);
    ASSERT_EQ(shot.code, 0) << shot.errors.right(2000).toStdString();
    // The status bar's only text is the figures on its right: a line of some 400 pixels, where
    // "Measuring…" is a word of 70.
    int left = shot.image.width(), right = -1;
    for (int y = shot.image.height() - 20; y < shot.image.height(); ++y)
        for (int x = 0; x < shot.image.width(); ++x)
            if (shot.image.pixelColor(x, y).lightness() < 100) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    EXPECT_GT(right - left, 250) << left << " to " << right;
}

TEST(OakBrowser, FilesOnTheCommandLineOpenLikeTypedAddresses) {
    QTemporaryDir pages;
    ASSERT_TRUE(QDir(pages.path()).mkpath("sub dir"));
    QFile file(pages.filePath("sub dir/green page.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Page("Green").body);
    file.close();
    const std::pair<QString, QString> cases[] = {
        {file.fileName(), QString()},                        // absolute
        {"sub dir/green page.html", pages.path()},           // relative to the working directory
        {QUrl::fromLocalFile(file.fileName()).toString(), QString()},
    };
    for (const auto& c : cases) {
        const Screenshot shot = TakeScreenshot({c.first}, c.second);
        ASSERT_TRUE(shot.exited) << c.first.toStdString();
        EXPECT_EQ(shot.code, 0) << c.first.toStdString() << shot.errors.right(2000).toStdString();
        EXPECT_EQ(shot.image.pixelColor(600, 300).name(), QColor(0, 128, 64).name()) << c.first.toStdString();
    }
}

TEST(OakBrowser, DownloadsTabComesToTheFrontWhenADownloadStarts) {
    oaktest::HttpServer server;
    server.Route("/", Page("Plain"));
    server.Route("/fetch", Page("Fetch", "<a id=d href='/file.bin'>file</a><script>d.click()</script>"));
    oaktest::HttpServer::Response attachment;
    attachment.content_type = "application/octet-stream";
    attachment.body = QByteArray(4096, 'x');
    attachment.headers["Content-Disposition"] = "attachment; filename=file.bin";
    server.Route("/file.bin", attachment);
    // The console's list is white; the downloads panel is not.
    auto white_in_docks = [](const QImage& image) {
        int white = 0;
        for (int y = image.height() * 3 / 4; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == Qt::white) ++white;
        return white;
    };
    const Screenshot plain = TakeScreenshot({server.Url("/")});
    const Screenshot fetch = TakeScreenshot({server.Url("/fetch")});
    ASSERT_EQ(plain.code, 0);
    ASSERT_EQ(fetch.code, 0);
    EXPECT_EQ(server.Hits("/file.bin"), 1);
    EXPECT_GT(white_in_docks(plain.image), 50000);
    EXPECT_LT(white_in_docks(fetch.image), 5000);
}

// The start page is served on OakBrowser's own scheme: it counts visits in localStorage and fetches the
// host's answer.
TEST(OakBrowser, StartPageKeepsItsStorageAndFetchesFromTheHost) {
    QTemporaryDir home;
    for (const char* title : {"OakBrowser start page · visit 1", "OakBrowser start page · visit 2"}) {
        QProcess browser;
        StartBrowser(browser, home, {});
        ASSERT_TRUE(browser.waitForStarted());
        EXPECT_TRUE(oaktest::WaitUntil([&] { return WindowNames(browser.processId()).contains(title); }, 20000)) << title;
        // Quit as a user does (a signal would end it before Chromium has written the storage). No window
        // manager gives the window focus: a click on its status bar does.
        ASSERT_TRUE(Xdo({"mousemove", "300", "790", "click", "1"}));
        ASSERT_TRUE(Xdo({"key", "ctrl+q"}));
        ASSERT_TRUE(browser.waitForFinished(20000));
    }
}

TEST(OakBrowser, KeysFocusTheAddressStepThroughHistoryAndReload) {
    oaktest::HttpServer server;
    server.Route("/a", Page("Page A"));
    server.Route("/b", Page("Page B"));
    QTemporaryDir home;
    QProcess browser;
    StartBrowser(browser, home, {server.Url("/a")});
    ASSERT_TRUE(browser.waitForStarted());
    auto shows = [&](const QString& title) {
        return oaktest::WaitUntil([&] { return WindowNames(browser.processId()).contains(title); }, 15000);
    };
    ASSERT_TRUE(shows("Page A"));
    // No window manager gives the window focus: a click on its status bar does.
    ASSERT_TRUE(Xdo({"mousemove", "300", "790", "click", "1"}));
    oaktest::Spin(300);  // the browser is another process: nothing here says when it has the focus

    ASSERT_TRUE(Xdo({"key", "ctrl+l"}));
    ASSERT_TRUE(Xdo({"type", "--delay", "20", server.Url("/b")}));
    ASSERT_TRUE(Xdo({"key", "Return"}));
    EXPECT_TRUE(shows("Page B"));
    ASSERT_TRUE(Xdo({"key", "alt+Left"}));
    EXPECT_TRUE(shows("Page A"));
    ASSERT_TRUE(Xdo({"key", "alt+Right"}));
    EXPECT_TRUE(shows("Page B"));
    for (const char* key : {"F5", "ctrl+r"}) {
        const int hits = server.Hits("/b");
        ASSERT_TRUE(Xdo({"key", key}));
        EXPECT_TRUE(oaktest::WaitUntil([&] { return server.Hits("/b") == hits + 1; }, 10000)) << key;
    }
    browser.terminate();
    EXPECT_TRUE(browser.waitForFinished(10000));
}

TEST(OakBrowser, ClosesWithinTwoSecondsWhileBusyAndLeavesNoSubprocess) {
    oaktest::HttpServer server;
    ServeBusyPage(server);
    QTemporaryDir home;
    QProcess browser;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    // The log as a user's terminal gets it.
    environment.remove("OAK_LOG_STDERR");
    environment.remove("OAK_LOG_LEVEL");
    browser.setProcessEnvironment(environment);
    browser.setWorkingDirectory(home.path());
    browser.start(QCoreApplication::applicationDirPath() + "/OakBrowser", {server.Url("/")});
    ASSERT_TRUE(browser.waitForStarted());
    const QString partial_dir = home.path() + "/Downloads";
    // The download runs once its bytes arrive in the browser's private directory or the target.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return QDir(partial_dir).exists(); }, 30000));
    oaktest::Spin(1500);  // the download is under way a while before the tools open
    // No window manager gives the window focus: a click on its status bar does.
    QProcess::execute("xdotool", {"mousemove", "300", "790", "click", "1"});
    QProcess::execute("xdotool", {"key", "F12"});
    oaktest::Spin(1500);  // the tools open in the other process; nothing here says when

    const std::set<int> children = oaktest::Descendants(int(browser.processId()));
    EXPECT_FALSE(children.empty());
    QElapsedTimer closing;
    closing.start();
    QProcess::execute("xdotool", {"mousemove", "300", "790", "click", "1", "key", "ctrl+q"});
    ASSERT_TRUE(oaktest::WaitUntil([&] { return browser.state() == QProcess::NotRunning; }, 10000));
    EXPECT_LT(closing.elapsed(), 2000);
    EXPECT_EQ(browser.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(browser.exitCode(), 0) << browser.readAllStandardError().right(2000).toStdString();
    // Chromium's zygotes see their parent go and follow it.
    auto alive = [&] {
        std::vector<int> left;
        for (int pid : children)
            if (QFile::exists(QString("/proc/%1/exe").arg(pid)) && !QFile::symLinkTarget(QString("/proc/%1/exe").arg(pid)).isEmpty())
                left.push_back(pid);
        return left;
    };
    EXPECT_TRUE(oaktest::WaitUntil([&] { return alive().empty(); }, 5000)) << alive().size() << " subprocesses left";
}
