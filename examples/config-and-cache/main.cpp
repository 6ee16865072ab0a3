// The working directory: Init() reads the file "config" there (it can switch remote debugging on) and
// the engine keeps its browser storage in "./cache/". A second host started in the same directory while
// the first runs stores in "./cache/instance-2" instead: the two share no cookies or local storage, and
// both read the same "config", so only the first gets the remote debugging port.
//   config-and-cache             runs in the current directory and says what it finds there
//   config-and-cache --selftest  in a new directory: writes "config", shows the page twice, checks that
//                                the port listens and that ./cache exists, starts a second copy of
//                                itself there and checks that it stores in ./cache/instance-2, where the
//                                page is new; exits 0 when all hold, 1 otherwise
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>

using OakWebEngine::COakWebEngine;
using OakWebEngine::CWebEnginePage;

namespace {

const char kPage[] = R"html(<!DOCTYPE html>
<meta charset="utf-8">
<title>Config and cache</title>
<script>
  localStorage.setItem('visits', String(Number(localStorage.getItem('visits') || 0) + 1));
  executeCefFunction('pageReady', localStorage.getItem('visits'));
</script>
)html";

// Storage needs an origin, which a data: URL lacks: the page goes into a file.
QString PageUrl(const QTemporaryDir& directory) {
    QFile file(directory.filePath("page.html"));
    if (!file.open(QIODevice::WriteOnly) || file.write(kPage) <= 0) return QString();
    return QUrl::fromLocalFile(file.fileName()).toString();
}

// Connects to 127.0.0.1:port (port 0: binds instead, to find a free port); the port, or 0.
int LoopbackPort(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    bool ok = false;
    if (port == 0)
        ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
             ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    else
        ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    ::close(fd);
    return ok ? ntohs(address.sin_port) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Chromium writes to ./cache until the QApplication is gone: the directory must outlive it.
    std::unique_ptr<QTemporaryDir> selftest_dir;
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool selftest = args.contains("--selftest");
    const bool second = args.contains("--second");

    int port = 0;
    if (selftest) {
        selftest_dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(selftest_dir->path());
        // The file's first word counts: no spaces between the items, each ended by ';'.
        port = LoopbackPort(0);
        QFile config("config");
        if (!config.open(QIODevice::WriteOnly) || config.write(QString("Enable:1;Port:%1;").arg(port).toLatin1()) <= 0)
            return 1;
    }
    std::printf("working directory %s, config file %s\n", qPrintable(QDir::currentPath()),
                QFile::exists("config") ? "present" : "absent");

    if (!COakWebEngine::Instance()->Init()) return 1;  // reads ./config

    int result = 0;
    {
        CWebEnginePage page;
        page.resize(800, 600);
        QProcess copy;
        page.SetJavaScriptCallBack([&](const QString& name, const QStringList& params) {
            if (name != "pageReady") return 0;
            const QString visits = params.value(0);
            std::printf("this page was shown %s times with this storage\n", qPrintable(visits));
            if (second) {
                // The first copy holds ./cache: this one stores beside it, in a directory of its own,
                // where the page has never been shown.
                QApplication::exit(QDir("cache/instance-2").exists() && visits == "1" ? 0 : 1);
            } else if (selftest && visits == "1") {
                page.Reload();
            } else if (selftest) {
                if (!LoopbackPort(port) || !QDir("cache").exists() || QDir("cache/instance-2").exists()) {
                    std::fprintf(stderr, "config-and-cache: no remote debugging on %d, or no ./cache\n", port);
                    QApplication::exit(1);
                    return 0;
                }
                QObject::connect(&copy, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                                 [](int code, QProcess::ExitStatus status) {
                                     QApplication::exit(status == QProcess::NormalExit && code == 0 ? 0 : 1);
                                 });
                copy.setProcessChannelMode(QProcess::ForwardedChannels);
                copy.start(QCoreApplication::applicationFilePath(), {"--second"});
            }
            return 0;
        });
        if (selftest || second) {
            QTimer::singleShot(15000, [] {
                std::fprintf(stderr, "config-and-cache: not done within 15 s\n");
                QApplication::exit(1);
            });
        }
        page.show();
        const QTemporaryDir page_dir;
        page.Load(PageUrl(page_dir));
        result = app.exec();
        if (copy.state() != QProcess::NotRunning) {
            copy.kill();
            copy.waitForFinished();
        }
    }
    COakWebEngine::Instance()->UninitImp();
    return result;
}
