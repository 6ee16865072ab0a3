// OakBrowser as its users run it: a process of its own, closed while busy.
#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <set>

#include "OakTest.h"

namespace {

// Every process below `root`, found through the parent ids in /proc.
std::set<int> Descendants(int root) {
    std::map<int, int> parent;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok) continue;
        QFile status("/proc/" + entry + "/status");
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("PPid:")) parent[pid] = line.mid(5).trimmed().toInt();
    }
    std::set<int> found;
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& entry : parent)
            if ((entry.second == root || found.count(entry.second)) && found.insert(entry.first).second) grew = true;
    }
    return found;
}

// Serves a page whose image never finishes and a download that trickles for a minute.
class SlowServer : public QObject {
public:
    SlowServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Url(const QString& path) const { return QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path); }

private:
    void Answer(QTcpSocket* socket) {
        const QByteArray request = socket->readAll();
        if (request.startsWith("GET / ")) {
            const QByteArray body = "<title>busy</title><a id=d href='/file'>file</a><img src='/never'>"
                                    "<script>setTimeout(function(){document.getElementById('d').click()},300)</script>";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body);
        } else if (request.startsWith("GET /file ")) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                          "Content-Disposition: attachment; filename=slow.bin\r\nContent-Length: 100000000\r\n\r\n");
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->write(QByteArray(16384, 'x')); });
            timer->start(20);
        } else {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1000000\r\n\r\n");  // and no body
        }
    }
    QTcpServer server_;
};

}  // namespace

TEST(OakBrowser, ClosesWithinTwoSecondsWhileBusyAndLeavesNoSubprocess) {
    SlowServer server;
    QTemporaryDir home;
    QProcess browser;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    browser.setProcessEnvironment(environment);
    browser.setWorkingDirectory(home.path());
    browser.start(QCoreApplication::applicationDirPath() + "/OakBrowser", {server.Url("/")});
    ASSERT_TRUE(browser.waitForStarted());
    const QString partial_dir = home.path() + "/Downloads";
    // The download runs once its bytes arrive in the browser's private directory or the target.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return QDir(partial_dir).exists(); }, 30000));
    oaktest::Spin(1500);
    // No window manager gives the window focus: a click on its status bar does.
    QProcess::execute("xdotool", {"mousemove", "300", "790", "click", "1"});
    QProcess::execute("xdotool", {"key", "F12"});
    oaktest::Spin(1500);

    const std::set<int> children = Descendants(int(browser.processId()));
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
