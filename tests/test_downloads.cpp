// Downloads through the page's decision and progress handles: real HTTP on loopback, real files.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/mount.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include "OakTest.h"

using OakWebEngine::CCallBackBeforeDownloadInterface;
using OakWebEngine::CCallBackDownloadUpdatedInterface;

namespace {

const char kBeforeDownloadLine[] = "[OakWebEngine::CClientHandler::OnBeforeDownload]CefDownloadHandler OnBeforeDownload";

int BeforeDownloadLines(const oaktest::LogCapture& log) {
    int lines = 0;
    for (const oaktest::LogLine& line : log.WithBody(kBeforeDownloadLine))
        if (line.level == 3 && line.module == "OakWebEngine") ++lines;
    return lines;
}

QByteArray RandomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

QByteArray FileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

QByteArray Sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

oaktest::HttpServer::Response Attachment(const QByteArray& body, const QByteArray& name) {
    oaktest::HttpServer::Response response;
    response.content_type = "application/octet-stream";
    response.body = body;
    response.headers = {{"Content-Disposition", "attachment; filename=\"" + name + "\""}};
    return response;
}

// Serves `body` at `path` with the Content-Disposition header `disposition`, and loads it.
bool LoadAttachment(OakWebEngine::CWebEnginePage* page, oaktest::HttpServer& server, const QByteArray& path,
                    const QByteArray& body, const QByteArray& disposition) {
    oaktest::HttpServer::Response response = Attachment(body, QByteArray());
    response.headers = {{"Content-Disposition", disposition}};
    server.Route(path, response);
    return page->Load(server.Url(path));
}

// Serves one attachment a chunk per tick, only as fast as the client reads, so a download lasts seconds.
class SlowAttachmentServer {
public:
    SlowAttachmentServer(const QByteArray& body, const QByteArray& name, int chunk_per_tick)
        : body_(body), name_(name), chunk_(chunk_per_tick) {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { OnConnection(); });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/file").arg(server_.serverPort()); }

private:
    void OnConnection() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                if (!socket->readAll().contains("\r\n\r\n") || socket->property("sending").toBool()) return;
                socket->setProperty("sending", true);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                              QByteArray::number(body_.size()) + "\r\nContent-Disposition: attachment; filename=\"" +
                              name_ + "\"\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
                auto* timer = new QTimer(socket);
                auto offset = std::make_shared<int>(0);
                QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, offset] {
                    if (socket->bytesToWrite() >= chunk_) return;  // the client is not reading
                    const int size = qMin(chunk_, body_.size() - *offset);
                    socket->write(body_.constData() + *offset, size);
                    *offset += size;
                    if (*offset < body_.size()) return;
                    timer->stop();
                    socket->disconnectFromHost();
                });
                timer->start(10);
            });
        }
    }

    QTcpServer server_;
    const QByteArray body_;
    const QByteArray name_;
    const int chunk_;
};

// Declares the whole body's length but ends each connection after `cut` bytes, closing it or resetting it.
// With `resumable` it names the body (a strong ETag) and answers a request for the rest (Range) with all of
// it, as a server that lost a connection midway would.
class CuttingServer {
public:
    enum class End { Close, Reset };
    CuttingServer(const QByteArray& body, int cut, End end, bool resumable)
        : body_(body), cut_(cut), end_(end), resumable_(resumable) {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { OnConnection(); });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/file").arg(server_.serverPort()); }
    int Requests() const { return requests_; }

private:
    void OnConnection() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                request->append(socket->readAll());
                if (!request->contains("\r\n\r\n") || socket->property("answered").toBool()) return;
                socket->setProperty("answered", true);
                ++requests_;
                Answer(socket, *request);
            });
        }
    }

    void Answer(QTcpSocket* socket, const QByteArray& request) {
        const int range = resumable_ ? request.indexOf("Range: bytes=") : -1;
        QByteArray head;
        if (range >= 0) {
            const int from = request.mid(range + 13, request.indexOf('-', range) - range - 13).toInt();
            head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(from) + "-" +
                   QByteArray::number(body_.size() - 1) + "/" + QByteArray::number(body_.size()) +
                   "\r\nContent-Length: " + QByteArray::number(body_.size() - from) + "\r\n";
            socket->write(head + Headers() + "\r\n");
            socket->write(body_.mid(from));
            socket->disconnectFromHost();
            return;
        }
        head = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body_.size()) + "\r\n";
        socket->write(head + Headers() + "\r\n");
        socket->write(body_.left(cut_));
        if (end_ == End::Close) {
            socket->disconnectFromHost();
            return;
        }
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
            if (socket->bytesToWrite() > 0) return;
            const linger reset{1, 0};
            setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            socket->abort();
        });
    }

    QByteArray Headers() const {
        QByteArray headers = "Content-Type: application/octet-stream\r\n"
                             "Content-Disposition: attachment; filename=\"cut.bin\"\r\nConnection: close\r\n";
        if (resumable_) headers += "ETag: \"body-1\"\r\nAccept-Ranges: bytes\r\n";
        return headers;
    }

    QTcpServer server_;
    const QByteArray body_;
    const int cut_;
    const End end_;
    const bool resumable_;
    int requests_ = 0;
};

struct Report {
    int id;
    QString url;
    QString full_path;
    int percent;
    int64_t speed;
    int64_t received;
    int64_t total;
    int64_t start_time;
    bool complete;
    bool in_progress;
};

// The host's side: the functions it registers, and what they saw. They run on the engine's thread.
class DownloadHost {
public:
    // With an empty `target`, decisions are kept and not answered.
    DownloadHost(OakWebEngine::CWebEnginePage* page, const QString& target)
        : DownloadHost(page, [target](int) { return target; }) {}
    // The n-th decision (from 1) answers with target_of(n).
    DownloadHost(OakWebEngine::CWebEnginePage* page, std::function<QString(int)> target_of)
        : page_(page), target_of_(std::move(target_of)) {
        page->RegisterBeforeDownload([this](std::shared_ptr<CCallBackBeforeDownloadInterface> handle) {
            std::lock_guard<std::mutex> lock(mutex_);
            log_lines_at_decision_ = BeforeDownloadLines(log_);
            decisions_.push_back(*handle);
            const QString target = target_of_(int(decisions_.size()));
            if (!target.isEmpty()) handle->StartDownload(target);
        });
        page->RegisterDownloadUpdated([this](std::shared_ptr<CCallBackDownloadUpdatedInterface> handle) {
            std::lock_guard<std::mutex> lock(mutex_);
            reports_.push_back({handle->GetID(), handle->GetURL(), handle->GetFullPath(), handle->GetPercentComplete(),
                                handle->GetCurrentSpeed(), handle->GetReceivedBytes(), handle->GetTotalBytes(),
                                handle->GetStartTime(), handle->IsComplete(), handle->IsInProgress()});
            latest_ = handle;
        });
    }

    ~DownloadHost() {
        page_->RegisterBeforeDownload(nullptr);
        page_->RegisterDownloadUpdated(nullptr);
    }

    std::vector<Report> Reports() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_;
    }
    int Decisions() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return int(decisions_.size());
    }
    // A copy of the first decision handle, sharing its implementation.
    CCallBackBeforeDownloadInterface Decision() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return decisions_.front();
    }
    int LogLinesAtDecision() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_lines_at_decision_;
    }
    std::shared_ptr<CCallBackDownloadUpdatedInterface> Latest() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return latest_;
    }
    int64_t LatestReceived() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_.empty() ? -1 : reports_.back().received;
    }
    bool Ended() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return !reports_.empty() && !reports_.back().in_progress;
    }
    const oaktest::LogCapture& log() const { return log_; }

private:
    oaktest::LogCapture log_;
    OakWebEngine::CWebEnginePage* const page_;
    const std::function<QString(int)> target_of_;
    mutable std::mutex mutex_;
    std::vector<CCallBackBeforeDownloadInterface> decisions_;
    std::vector<Report> reports_;
    std::shared_ptr<CCallBackDownloadUpdatedInterface> latest_;
    int log_lines_at_decision_ = -1;
};

// Files under `dir` holding exactly `body`.
int CopiesUnder(const QString& dir, const QByteArray& body) {
    int copies = 0;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).size() == body.size() && FileSha256(path) == Sha256(body)) ++copies;
    }
    return copies;
}

class Downloads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>();
    }
    QString Target(const QString& name) const { return dir_.filePath(name); }
    OakWebEngine::CWebEnginePage* page() const { return window_->page(); }

    QTemporaryDir dir_{QDir::current().filePath("downloads-XXXXXX")};
    std::unique_ptr<oaktest::PageWindow> window_;
};

TEST_F(Downloads, SavesAttachmentByteForByteWithRisingProgress) {
    const QByteArray body = RandomBytes(40 << 20);
    SlowAttachmentServer server(body, "big.bin", 256 << 10);
    const QString target = Target("big.bin");
    DownloadHost host(page(), target);
    const int64_t started = std::time(nullptr);
    ASSERT_TRUE(page()->Load(server.Url()));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 60000));

    EXPECT_EQ(FileSha256(target), Sha256(body));
    EXPECT_EQ(BeforeDownloadLines(host.log()), 1);
    EXPECT_EQ(host.LogLinesAtDecision(), 1);
    CCallBackBeforeDownloadInterface decision = host.Decision();
    EXPECT_EQ(decision.GetSuggestedName(), "big.bin");
    EXPECT_EQ(decision.GetURL(), server.Url());

    const std::vector<Report> reports = host.Reports();
    ASSERT_GE(reports.size(), 3u);
    int64_t previous = 0;
    bool seen_midway = false, seen_speed = false;
    for (const Report& report : reports) {
        EXPECT_EQ(report.id, decision.GetID());
        EXPECT_EQ(report.url, server.Url());
        EXPECT_EQ(report.full_path, target);
        EXPECT_GE(report.received, previous);
        previous = report.received;
        EXPECT_GE(report.start_time, started - 1);
        EXPECT_LE(report.start_time, std::time(nullptr) + 1);
        if (report.received > 0 && report.received < body.size()) {
            seen_midway = true;
            EXPECT_EQ(report.total, body.size());
            EXPECT_EQ(report.percent, int(report.received * 100 / body.size()));
        }
        seen_speed = seen_speed || report.speed > 0;
    }
    EXPECT_TRUE(seen_midway);
    EXPECT_TRUE(seen_speed);
    const Report& last = reports.back();
    EXPECT_TRUE(last.complete);
    EXPECT_EQ(last.received, body.size());
    EXPECT_EQ(last.percent, 100);
}

TEST_F(Downloads, PauseHoldsTheBytesAndResumeFinishes) {
    const QByteArray body = RandomBytes(24 << 20);
    SlowAttachmentServer server(body, "paused.bin", 128 << 10);
    const QString target = Target("paused.bin");
    DownloadHost host(page(), target);
    ASSERT_TRUE(page()->Load(server.Url()));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return host.LatestReceived() > (1 << 20); }, 30000));

    host.Latest()->Pause();
    ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Latest()->GetCurrentSpeed() == 0; }));
    oaktest::Spin(700);  // bytes already on their way land
    const int64_t held = host.LatestReceived();
    oaktest::Spin(2000);
    EXPECT_EQ(host.LatestReceived(), held);
    EXPECT_LT(held, body.size());
    EXPECT_TRUE(host.Latest()->IsInProgress());

    host.Latest()->Resume();
    ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 60000));
    EXPECT_EQ(host.Decisions(), 1);
    EXPECT_TRUE(host.Reports().back().complete);
    EXPECT_EQ(FileSha256(target), Sha256(body));
}

// Chromium resumes a broken connection where the server allows it; the host decided once, for all of it.
TEST_F(Downloads, AResetConnectionResumesIntoTheFirstPath) {
    const QByteArray body = RandomBytes(4 << 20);
    CuttingServer server(body, 1 << 20, CuttingServer::End::Reset, true);
    DownloadHost host(page(), [this](int call) { return Target(QStringLiteral("resumed-%1.bin").arg(call)); });
    ASSERT_TRUE(page()->Load(server.Url()));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 60000));

    EXPECT_GE(server.Requests(), 2);
    EXPECT_EQ(host.Decisions(), 1);
    EXPECT_TRUE(host.Reports().back().complete);
    EXPECT_EQ(host.Reports().back().full_path, Target("resumed-1.bin"));
    EXPECT_EQ(FileSha256(Target("resumed-1.bin")), Sha256(body));
    EXPECT_FALSE(QFile::exists(Target("resumed-2.bin")));
}

// Fewer bytes than the server declared is not the file: the download fails and leaves nothing.
TEST_F(Downloads, ACutConnectionThatCannotResumeFailsAndLeavesNoFile) {
    const QByteArray body = RandomBytes(4 << 20);
    for (const CuttingServer::End end : {CuttingServer::End::Close, CuttingServer::End::Reset}) {
        SCOPED_TRACE(end == CuttingServer::End::Close ? "closed" : "reset");
        CuttingServer server(body, 1 << 20, end, false);
        const QString target = Target("cut.bin");
        DownloadHost host(page(), target);
        ASSERT_TRUE(page()->Load(server.Url()));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 60000));

        const Report last = host.Reports().back();
        EXPECT_FALSE(last.complete);
        EXPECT_FALSE(last.in_progress);
        oaktest::Spin(1000);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(host.Decisions(), 1);
    }
}

TEST_F(Downloads, CancelLeavesNoFile) {
    const QByteArray body = RandomBytes(24 << 20);
    SlowAttachmentServer server(body, "cancelled.bin", 128 << 10);
    const QString target = Target("cancelled.bin");
    DownloadHost host(page(), target);
    ASSERT_TRUE(page()->Load(server.Url()));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return host.LatestReceived() > (1 << 20); }, 30000));

    host.Latest()->Cancel();
    ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }));
    const Report last = host.Reports().back();
    EXPECT_FALSE(last.complete);
    EXPECT_LT(last.received, body.size());
    oaktest::Spin(1000);
    EXPECT_FALSE(QFile::exists(target));
}

// A fast source may finish into the runtime's private file before the decision; a slow one waits for it.
TEST_F(Downloads, DecisionAnsweredLaterFromACopyStillDownloads) {
    const QByteArray body = RandomBytes(8 << 20);
    oaktest::HttpServer fast;
    fast.Route("/late.bin", Attachment(body, "late.bin"));
    SlowAttachmentServer slow(body, "late.bin", 128 << 10);
    for (const QString& url : {fast.Url("/late.bin"), slow.Url()}) {
        SCOPED_TRACE(url.toStdString());
        const QString target = Target(url == slow.Url() ? "slow/late.bin" : "fast/late.bin");
        DownloadHost host(page(), QString());
        ASSERT_TRUE(page()->Load(url));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Decisions() == 1; }));

        CCallBackBeforeDownloadInterface kept = host.Decision();
        oaktest::Spin(2000);
        EXPECT_TRUE(host.Reports().empty());
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(kept.GetSuggestedName(), "late.bin");
        kept.StartDownload(target);
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 30000));
        EXPECT_TRUE(host.Reports().back().complete);
        EXPECT_EQ(host.Reports().back().full_path, target);
        EXPECT_EQ(FileSha256(target), Sha256(body));
    }
}

TEST_F(Downloads, WithoutABeforeDownloadFunctionNothingIsSaved) {
    const QByteArray body = RandomBytes(4 << 20);
    oaktest::HttpServer server;
    server.Route("/unwanted.bin", Attachment(body, "unwanted.bin"));
    oaktest::LogCapture log;
    std::atomic<int> reports{0};
    page()->RegisterDownloadUpdated([&](std::shared_ptr<CCallBackDownloadUpdatedInterface>) { ++reports; });
    ASSERT_TRUE(page()->Load(server.Url("/unwanted.bin")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return BeforeDownloadLines(log) == 1; }));

    oaktest::Spin(2000);
    EXPECT_EQ(BeforeDownloadLines(log), 1);
    EXPECT_EQ(reports.load(), 0);
    EXPECT_EQ(CopiesUnder(QDir::currentPath(), body), 0);
}

TEST_F(Downloads, SecondRegistrationReplacesTheFirst) {
    const QByteArray body = RandomBytes(1 << 20);
    oaktest::HttpServer server;
    server.Route("/twice.bin", Attachment(body, "twice.bin"));
    std::atomic<int> first{0}, second{0};
    page()->RegisterBeforeDownload([&](std::shared_ptr<CCallBackBeforeDownloadInterface>) { ++first; });
    page()->RegisterBeforeDownload([&](std::shared_ptr<CCallBackBeforeDownloadInterface> handle) {
        ++second;
        handle->StartDownload(Target("twice.bin"));
    });
    ASSERT_TRUE(page()->Load(server.Url("/twice.bin")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return FileSha256(Target("twice.bin")) == Sha256(body); }));
    EXPECT_EQ(first.load(), 0);
    EXPECT_EQ(second.load(), 1);
}

TEST_F(Downloads, DestroyedPageHearsNothingMore) {
    const QByteArray body = RandomBytes(24 << 20);
    SlowAttachmentServer server(body, "orphan.bin", 128 << 10);
    const QString target = Target("orphan.bin");
    std::atomic<bool> destroyed{false};
    std::atomic<int> late_calls{0}, reports{0};
    page()->RegisterBeforeDownload([&](std::shared_ptr<CCallBackBeforeDownloadInterface> handle) {
        if (destroyed) ++late_calls;
        handle->StartDownload(target);
    });
    page()->RegisterDownloadUpdated([&](std::shared_ptr<CCallBackDownloadUpdatedInterface> handle) {
        if (destroyed) ++late_calls;
        if (handle->GetReceivedBytes() > 0) ++reports;
    });
    ASSERT_TRUE(page()->Load(server.Url()));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return reports > 0; }, 30000));

    destroyed = true;
    window_->DestroyPage();
    oaktest::Spin(3000);
    EXPECT_EQ(late_calls.load(), 0);
    EXPECT_NE(FileSha256(target), Sha256(body));
}

// The host's functions run with no lock of the engine's held: destroying the page does not wait for one
// that waits for the GUI thread.
TEST_F(Downloads, AHostFunctionMayWaitForTheGuiThread) {
    const QByteArray body = RandomBytes(1 << 20);
    oaktest::HttpServer server;
    server.Route("/waiting.bin", Attachment(body, "waiting.bin"));
    std::atomic<bool> deciding{false}, page_gone{false}, returned{false}, gave_up{false};
    page()->RegisterBeforeDownload([&](std::shared_ptr<CCallBackBeforeDownloadInterface>) {
        deciding = true;
        QElapsedTimer waited;
        waited.start();
        while (!page_gone && waited.elapsed() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gave_up = !page_gone;
        returned = true;
    });
    ASSERT_TRUE(page()->Load(server.Url("/waiting.bin")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return deciding.load(); }));

    window_->DestroyPage();
    page_gone = true;
    ASSERT_TRUE(oaktest::WaitUntil([&] { return returned.load(); }));
    EXPECT_FALSE(gave_up);
}

// Sets an environment variable for its life, then puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnvironment() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    const bool had_;
    const QByteArray old_;
};

// The server names the file; the host sees a bare file name, and without a path of its own the file lands
// in the temporary directory under that name, nowhere else.
TEST_F(Downloads, SuggestedNameIsABareFileNameThatStaysInItsDirectory) {
    const QByteArray body = RandomBytes(64 << 10);
    // Deep enough that a name climbing out of it still lands inside this test's directory.
    const QString tmp = dir_.filePath("a/b/tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(tmp));
    ASSERT_EQ(QDir::tempPath(), tmp);
    const QByteArray absolute = QFile::encodeName(dir_.filePath("a/absolute.sh"));
    struct Case {
        QByteArray disposition;
        QString name;
    };
    const std::vector<Case> cases = {
        {"attachment; filename=\"../../evil.sh\"", "_.._evil.sh"},
        {"attachment; filename=\"" + absolute + "\"", QString::fromUtf8(absolute).replace('/', '_')},
        {"attachment; filename=..\\..\\x.sh", "_.._x.sh"},
        {"attachment; filename*=UTF-8''..%2F..%2Fy.sh", "_.._y.sh"},
        {"attachment; filename=\".profile\"", "profile"},
        {"attachment; filename*=UTF-8''a%01b%0Ac%E2%80%AEd.sh", "a_b_c_d.sh"},
        {"attachment; filename=\"..\"", "download"},
        // Slashes and backslashes that only look like one: U+2215, U+FF0F, U+2044, U+29F8, U+FE68, U+FF3C.
        {"attachment; filename*=UTF-8''..%E2%88%95..%EF%BC%8Fz.sh", "_.._z.sh"},
        {"attachment; filename*=UTF-8''a%E2%81%84b%E2%A7%B8c%EF%B9%A8d%EF%BC%BCe.sh", "a_b_c_d_e.sh"},
        // Trailing spaces and dots, which hide what the name ends with.
        {"attachment; filename*=UTF-8''notes.txt%20%20", "notes.txt"},
        {"attachment; filename*=UTF-8''run.sh%20.%20.", "run.sh"},
    };
    oaktest::HttpServer server;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.disposition.toStdString());
        DownloadHost host(page(), QString());
        ASSERT_TRUE(LoadAttachment(page(), server, "/file" + QByteArray::number(int(i)), body, c.disposition));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Decisions() == 1; }));

        CCallBackBeforeDownloadInterface decision = host.Decision();
        EXPECT_EQ(decision.GetSuggestedName().toStdString(), c.name.toStdString());
        decision.StartDownload("");
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 30000));
        const QString expected = QDir(tmp).filePath(c.name);
        EXPECT_EQ(host.Reports().back().full_path.toStdString(), expected.toStdString());
        EXPECT_EQ(FileSha256(expected), Sha256(body));
        EXPECT_EQ(CopiesUnder(dir_.path(), body), 1);
        QDir(dir_.filePath("a")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(tmp));
    }
}

// A name the library picks never replaces a file, and is never longer than a file name may be.
TEST_F(Downloads, NamesTheLibraryChoosesReplaceNothingAndFitTheFileSystem) {
    const QByteArray body = RandomBytes(64 << 10);
    const QString tmp = dir_.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(tmp));
    QFile existing(QDir(tmp).filePath("report.pdf"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the user's own report");
    existing.close();
    const QString long_base = QString(300, 'a');
    const QString long_accents = QString(150, QChar(0xE9));  // two bytes each
    struct Case {
        QByteArray disposition;
        QString name;
    };
    const std::vector<Case> cases = {
        {"attachment; filename=\"report.pdf\"", "report (1).pdf"},
        {"attachment; filename=\"report.pdf\"", "report (2).pdf"},
        {"attachment; filename=\".\"", "download"},
        {"attachment; filename=\"..\"", "download (1)"},
        {"attachment; filename=\"" + long_base.toUtf8() + ".pdf\"", QString(251, 'a') + ".pdf"},
        {"attachment; filename=\"" + long_base.toUtf8() + ".pdf\"", QString(247, 'a') + " (1).pdf"},
        {"attachment; filename*=UTF-8''" + long_accents.toUtf8().toPercentEncoding() + ".txt",
         QString(125, QChar(0xE9)) + ".txt"},
    };
    oaktest::HttpServer server;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name.toStdString());
        DownloadHost host(page(), QString());
        ASSERT_TRUE(LoadAttachment(page(), server, "/named" + QByteArray::number(int(i)), body, c.disposition));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Decisions() == 1; }));
        host.Decision().StartDownload("");
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 30000));

        const QString expected = QDir(tmp).filePath(c.name);
        EXPECT_TRUE(host.Reports().back().complete);
        EXPECT_EQ(host.Reports().back().full_path.toStdString(), expected.toStdString());
        EXPECT_EQ(FileSha256(expected), Sha256(body));
        EXPECT_LE(QFile::encodeName(QFileInfo(expected).fileName()).size(), 255);
    }
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "the user's own report");
}

// Mounts a small tmpfs for its life; needs root (or the capability to mount).
class SmallDisk {
public:
    SmallDisk(const QString& dir, int megabytes) : dir_(QFile::encodeName(dir)) {
        QDir().mkpath(dir);
        const QByteArray options = "size=" + QByteArray::number(megabytes) + "m";
        mounted_ = ::mount("tmpfs", dir_.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    const QByteArray dir_;
    bool mounted_ = false;
};

// A download that does not fit on the disk fails with the reason and leaves no part of itself; a file the
// host already had at the path stays as it was.
TEST_F(Downloads, AFullDiskLeavesNothingHalfWritten) {
    SmallDisk disk(dir_.filePath("small"), 5);
    if (!disk.mounted()) GTEST_SKIP() << "Mounting a tmpfs needs root; no full disk to try.";
    const QByteArray body = RandomBytes(20 << 20);
    oaktest::HttpServer server;
    server.Route("/fill.bin", Attachment(body, "fill.bin"));
    for (const bool had_file : {false, true}) {
        SCOPED_TRACE(had_file ? "over an existing file" : "into a new file");
        const QString target = dir_.filePath("small/fill.bin");
        if (had_file) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the previous version");
        }
        DownloadHost host(page(), target);
        ASSERT_TRUE(page()->Load(server.Url("/fill.bin")));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 60000));

        const Report last = host.Reports().back();
        EXPECT_FALSE(last.complete);
        EXPECT_FALSE(last.in_progress);
        EXPECT_FALSE(host.log().Matching("No space left on device").empty());
        const QStringList left = QDir(dir_.filePath("small")).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, had_file ? QStringList{"fill.bin"} : QStringList()) << left.join(' ').toStdString();
        if (had_file) {
            QFile kept(target);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), "the previous version");
        }
        QFile::remove(target);
    }
}

TEST_F(Downloads, FunctionsMayBeReplacedWhileReportsArriveAndFromInsideThemselves) {
    const QByteArray body = RandomBytes(16 << 20);
    SlowAttachmentServer server(body, "again.bin", 64 << 10);
    const QString target = Target("again.bin");
    std::atomic<int> decisions{0}, reports{0};
    std::atomic<bool> ended{false};
    // Each registration's captures live on the heap, so a function freed while it runs is freed heap.
    std::function<void()> register_functions = [&] {
        const auto tag = std::make_shared<const std::string>("registered");
        page()->RegisterBeforeDownload([&, tag](std::shared_ptr<CCallBackBeforeDownloadInterface> handle) {
            register_functions();
            if (*tag == "registered") ++decisions;
            handle->StartDownload(target);
        });
        page()->RegisterDownloadUpdated([&, tag](std::shared_ptr<CCallBackDownloadUpdatedInterface> handle) {
            if (++reports % 4 == 0) register_functions();
            if (*tag == "registered" && !handle->IsInProgress()) ended = true;
        });
    };
    register_functions();
    ASSERT_TRUE(page()->Load(server.Url()));
    QElapsedTimer timer;
    timer.start();
    while (!ended && timer.elapsed() < 60000) {
        register_functions();
        QCoreApplication::processEvents();
    }
    window_->DestroyPage();
    EXPECT_TRUE(ended);
    EXPECT_EQ(decisions.load(), 1);
    EXPECT_GE(reports.load(), 3);
    EXPECT_EQ(FileSha256(target), Sha256(body));
}

TEST(DownloadHandles, WithoutAnImplementationAnswerDefaults) {
    CCallBackBeforeDownloadInterface decision{std::shared_ptr<OakWebEngine::CCallBackBeforeDownload>()};
    CCallBackBeforeDownloadInterface decision_copy = decision;
    for (CCallBackBeforeDownloadInterface* handle : {&decision, &decision_copy}) {
        EXPECT_EQ(handle->GetID(), -1);
        EXPECT_TRUE(handle->GetURL().isEmpty());
        EXPECT_TRUE(handle->GetSuggestedName().isEmpty());
        handle->StartDownload("/nowhere");
    }

    CCallBackDownloadUpdatedInterface progress{std::shared_ptr<OakWebEngine::CCallBackDownloadUpdated>()};
    CCallBackDownloadUpdatedInterface progress_copy = progress;
    for (CCallBackDownloadUpdatedInterface* handle : {&progress, &progress_copy}) {
        EXPECT_EQ(handle->GetID(), -1);
        EXPECT_EQ(handle->GetPercentComplete(), -1);
        EXPECT_EQ(handle->GetCurrentSpeed(), -1);
        EXPECT_EQ(handle->GetReceivedBytes(), -1);
        EXPECT_EQ(handle->GetTotalBytes(), -1);
        EXPECT_EQ(handle->GetStartTime(), 0);
        EXPECT_FALSE(handle->IsComplete());
        EXPECT_FALSE(handle->IsInProgress());
        EXPECT_TRUE(handle->GetURL().isEmpty());
        EXPECT_TRUE(handle->GetFullPath().isEmpty());
        handle->Pause();
        handle->Resume();
        handle->Cancel();
    }
}

}  // namespace
