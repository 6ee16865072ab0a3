// Download throughput of a large attachment from loopback: through the library's handles, against a plain
// Qt WebEngine host downloading the same file in the same process. Runs alternate so both see the same Chromium.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <OakWebEngine/OakWebEngine.h>
#include <OakWebEngine/WebEnginePage.h>
#include "plain_download.h"
#include "stats.h"

namespace {

// Serves one attachment on loopback from a thread of its own, as fast as the client reads.
class Server {
public:
    explicit Server(size_t size) : body_(size, 'x') {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener_, 8);
        socklen_t length = sizeof(address);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~Server() {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    QString Url(int run) const { return QStringLiteral("http://127.0.0.1:%1/file%2").arg(port_).arg(run); }
    size_t size() const { return body_.size(); }

private:
    void Serve() {
        for (;;) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
                if (got <= 0) break;
                request.append(buffer, size_t(got));
            }
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                     std::to_string(body_.size()) +
                                     "\r\nContent-Disposition: attachment; filename=\"big.bin\"\r\n"
                                     "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
            Send(client, head.data(), head.size());
            Send(client, body_.data(), body_.size());
            close(client);
        }
    }
    static void Send(int socket, const char* data, size_t size) {
        while (size > 0) {
            const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
            if (sent <= 0) return;
            data += sent;
            size -= size_t(sent);
        }
    }

    std::string body_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
};

// Runs the event loop from start() until `done`, or 60 s; returns the elapsed seconds.
template <class Start>
double SecondsUntil(const std::atomic<bool>& done, Start start) {
    QElapsedTimer timer;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done || timer.elapsed() > 60000) loop.quit();
    });
    poll.start(1);
    timer.start();
    start();
    loop.exec();
    return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 256;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    if (!OakWebEngine::COakWebEngine::Instance()->Init(OakWebEngine::EngineTypeChromium)) return 1;
    Server server(size_t(megabytes) << 20);
    QTemporaryDir dir(QDir::current().filePath("bench-downloads-XXXXXX"));
    const QString target = dir.filePath("big.bin");

    OakWebEngine::CWebEnginePage page;
    page.resize(800, 600);
    page.show();
    std::atomic<bool> oak_done{false};
    page.RegisterBeforeDownload([&](std::shared_ptr<OakWebEngine::CCallBackBeforeDownloadInterface> handle) {
        handle->StartDownload(target);
    });
    page.RegisterDownloadUpdated([&](std::shared_ptr<OakWebEngine::CCallBackDownloadUpdatedInterface> handle) {
        if (handle->IsComplete()) oak_done = true;
    });
    std::atomic<bool> loaded{false};
    QObject::connect(&page, &OakWebEngine::CWebEnginePage::SignalLoadEnd, [&] { loaded = true; });
    SecondsUntil(loaded, [&] { page.Load("data:text/html,<title>host</title>"); });

    QWebEngineView view;
    view.resize(800, 600);
    view.show();
    std::atomic<bool> plain_done{false};
    AcceptPlainDownloads(view.page()->profile(), dir.path(), "big.bin", [&] { plain_done = true; });

    int url_number = 0;
    auto oak_run = [&] {
        QFile::remove(target);
        oak_done = false;
        const QString url = server.Url(++url_number);
        return SecondsUntil(oak_done, [&] { page.Load(url); });
    };
    auto plain_run = [&] {
        QFile::remove(target);
        plain_done = false;
        const QString url = server.Url(++url_number);
        return SecondsUntil(plain_done, [&] { view.load(QUrl(url)); });
    };
    oak_run();
    plain_run();
    std::vector<double> oak, plain;
    for (int i = 0; i < runs; ++i) {
        oak.push_back(oak_run());
        plain.push_back(plain_run());
    }
    const double mb = double(server.size()) / (1 << 20);
    const double oak_rate = mb / Median(oak), plain_rate = mb / Median(plain);
    PrintRow("download throughput (MB/s)", "%.1f", oak_rate, plain_rate, plain_rate / oak_rate, SpreadPercent(oak),
             SpreadPercent(plain));
    OakWebEngine::COakWebEngine::Instance()->UninitImp();
    return 0;
}
