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

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "OakTest.h"

using OakWebEngine::CCallBackBeforeDownloadInterface;
using OakWebEngine::CCallBackDownloadUpdatedInterface;

namespace {

const char kBeforeDownloadLine[] = "[OakWebEngine::CClientHandler::OnBeforeDownload]CefDownloadHandler OnBeforeDownload";

// Counts a line only at level 3 and from this module, so the same text logged at another level or
// by another module fails the tests that expect exactly one.
int BeforeDownloadLines(const oaktest::LogCapture& log) {
    int lines = 0;
    for (const oaktest::LogLine& line : log.WithBody(kBeforeDownloadLine))
        if (line.level == 3 && line.module == "OakWebEngine") ++lines;
    return lines;
}

// The size is also the seed, so a given size yields the same bytes in every run. It must be a
// multiple of 4, because fillRange writes size / 4 whole words: 64 KiB is 16384 of them.
QByteArray RandomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// A file that cannot be opened gives an empty array, which equals no real digest. Tests can
// therefore compare or poll a path before the file exists. The file is hashed as a stream, without
// loading it whole.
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

// The name is put between the quotes unchanged, so it must not contain a quote itself.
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
    // Attachment is used for its body and content type; its headers are replaced as a whole on the
    // next line, so the empty name is not sent.
    oaktest::HttpServer::Response response = Attachment(body, QByteArray());
    response.headers = {{"Content-Disposition", disposition}};
    server.Route(path, response);
    // True says only that the load was accepted. The decision comes later on the engine's thread,
    // so callers still have to wait for it.
    return page->Load(server.Url(path));
}

using Piece = oaktest::HttpServer::Piece;

// Serves one attachment at "/file" a chunk per tick, only as fast as the client reads, so a download lasts
// seconds.
void ServeSlowly(oaktest::HttpServer& server, const QByteArray& body, const QByteArray& name, int chunk_per_tick) {
    oaktest::HttpServer::Stream stream;
    stream.length = body.size();
    // no-store keeps a repeated request from being answered out of a cache, and Connection: close
    // fits a stream that ends by closing its connection.
    stream.headers = {{"Content-Disposition", "attachment; filename=\"" + name + "\""},
                      {"Cache-Control", "no-store"},
                      {"Connection", "close"}};
    // The offset comes from `sent`, so the function keeps no state of its own. It captures by
    // value because the server calls it after ServeSlowly has returned.
    stream.next = [body, chunk_per_tick](qint64 sent, qint64 unsent) -> Piece {
        // A new chunk is added only while less than one is waiting, so less than two are ever
        // queued: under 256 KiB for chunks of 128 KiB. That bound is what lets a paused reader
        // hold the transfer back.
        if (unsent >= chunk_per_tick) return {};  // the client is not reading
        const QByteArray chunk = body.mid(int(sent), chunk_per_tick);
        // The piece that reaches the end also closes. With a 1 MiB body in chunks of 256 KiB, the
        // fourth starts at 768 KiB, and 768 + 256 is no longer below 1024.
        return {chunk, sent + chunk.size() < body.size() ? Piece::More : Piece::Close};
    };
    server.RouteStream("/file", [stream](const QByteArray&) { return stream; });
}

enum class End { Close, Reset };

// Serves at "/file" a body that declares its whole length but ends each connection after `cut` bytes,
// closing it or resetting it. With `resumable` it names the body (a strong ETag) and answers a request for
// the rest (Range) with all of it, as a server that lost a connection midway would.
void ServeCut(oaktest::HttpServer& server, const QByteArray& body, int cut, End end, bool resumable) {
    // Runs anew for each request, after ServeCut has returned, hence the capture by value. The
    // request's head decides whether it gets the cut body or the rest.
    server.RouteStream("/file", [=](const QByteArray& head) {
        oaktest::HttpServer::Stream stream;
        stream.headers = {{"Content-Disposition", "attachment; filename=\"cut.bin\""}, {"Connection", "close"}};
        if (resumable) {
            stream.headers["ETag"] = "\"body-1\"";
            stream.headers["Accept-Ranges"] = "bytes";
        }
        // Without `resumable` a Range header is ignored, so each request gets the same cut body
        // from its first byte.
        const int range = resumable ? head.indexOf("Range: bytes=") : -1;
        if (range >= 0) {
            // "Range: bytes=" is 13 characters long, and the number runs from there to the next
            // hyphen: "Range: bytes=1048576-" gives 1048576.
            const int from = head.mid(range + 13, head.indexOf('-', range) - range - 13).toInt();
            stream.status = 206;
            // The last position in Content-Range is inclusive, hence the minus 1: a 4 MiB body
            // resumed at 1 MiB is "bytes 1048576-4194303/4194304". The length set below is then
            // the remaining 3145728 bytes.
            stream.headers["Content-Range"] = "bytes " + QByteArray::number(from) + "-" + QByteArray::number(body.size() - 1) +
                                              "/" + QByteArray::number(body.size());
            stream.length = body.size() - from;
            stream.next = [body, from](qint64, qint64) { return Piece{body.mid(from), Piece::Close}; };
        } else {
            // Declaring the full length while sending only `cut` bytes is what lets the client
            // tell that the body is short.
            stream.length = body.size();
            stream.next = [body, cut, end](qint64, qint64) {
                return Piece{body.left(cut), end == End::Close ? Piece::Close : Piece::Reset};
            };
        }
        return stream;
    });
}

// The values of one progress call, copied out so that a test can go through the whole history
// afterwards. DownloadHost fills it by position, so the order of the fields must match the order
// of the getters there.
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
            // Counted before the answer is given, so a test can tell that the log line was already
            // written when the host's function was called.
            log_lines_at_decision_ = BeforeDownloadLines(log_);
            // Keeps a copy of the handle, not the shared pointer; the copy shares the
            // implementation, so a test can answer through it after this function has returned.
            decisions_.push_back(*handle);
            // Asked after the push, so the size is this decision's number, counting from 1. It
            // runs with the mutex held, and a std::mutex is not recursive: the function given must
            // not call the host's accessors.
            const QString target = target_of_(int(decisions_.size()));
            if (!target.isEmpty()) handle->StartDownload(target);
        });
        page->RegisterDownloadUpdated([this](std::shared_ptr<CCallBackDownloadUpdatedInterface> handle) {
            std::lock_guard<std::mutex> lock(mutex_);
            reports_.push_back({handle->GetID(), handle->GetURL(), handle->GetFullPath(), handle->GetPercentComplete(),
                                handle->GetCurrentSpeed(), handle->GetReceivedBytes(), handle->GetTotalBytes(),
                                handle->GetStartTime(), handle->IsComplete(), handle->IsInProgress()});
            // Replaced on each report, so tests that pause, resume or cancel act through the
            // newest handle.
            latest_ = handle;
        });
    }

    // The registered functions capture this object, so they are taken off the page before the
    // members they use are gone. The page must therefore outlive its host.
    ~DownloadHost() {
        page_->RegisterBeforeDownload(nullptr);
        page_->RegisterDownloadUpdated(nullptr);
    }

    // Returns a copy, so a test can walk the reports while the engine's thread appends more.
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
        // Needs at least one decision, since front() on an empty vector is undefined; the tests
        // wait for a decision or for the download's end first.
        return decisions_.front();
    }
    int LogLinesAtDecision() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_lines_at_decision_;
    }
    std::shared_ptr<CCallBackDownloadUpdatedInterface> Latest() const {
        std::lock_guard<std::mutex> lock(mutex_);
        // Null until the first report, so a caller must know that one has arrived.
        return latest_;
    }
    int64_t LatestReceived() const {
        std::lock_guard<std::mutex> lock(mutex_);
        // -1 means no report yet, which a report of 0 bytes is not.
        return reports_.empty() ? -1 : reports_.back().received;
    }
    // True for any ending, be it success, failure or cancellation, so tests look at `complete`
    // separately to tell which it was.
    bool Ended() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return !reports_.empty() && !reports_.back().in_progress;
    }
    const oaktest::LogCapture& log() const { return log_; }

private:
    // Declared first, so it is capturing before the constructor registers anything, and it is
    // destroyed after the other members.
    oaktest::LogCapture log_;
    OakWebEngine::CWebEnginePage* const page_;
    const std::function<QString(int)> target_of_;
    mutable std::mutex mutex_;
    std::vector<CCallBackBeforeDownloadInterface> decisions_;
    std::vector<Report> reports_;
    std::shared_ptr<CCallBackDownloadUpdatedInterface> latest_;
    // Stays -1 until a decision is made, so a host that was never asked cannot pass for one that
    // saw no log line.
    int log_lines_at_decision_ = -1;
};

// Files under `dir` holding exactly `body`.
int CopiesUnder(const QString& dir, const QByteArray& body) {
    int copies = 0;
    // Hidden files are searched too, so a full copy left under a dot name counts.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The cheap size comparison goes first, so only files of the right length are read and
        // hashed.
        if (QFileInfo(path).size() == body.size() && FileSha256(path) == Sha256(body)) ++copies;
    }
    return copies;
}

// Gives each test its own window, directory and server. StartSlowDownload additionally fills
// `body_` and `host_`, and returns with a transfer still under way for the test to act on.
class Downloads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(oaktest::StartEngine());
        window_ = std::make_unique<oaktest::PageWindow>();
    }
    QString Target(const QString& name) const { return dir_.filePath(name); }
    OakWebEngine::CWebEnginePage* page() const { return window_->page(); }

    // Downloads `size` random bytes served slowly into Target(`name`), and waits until a megabyte is in.
    void StartSlowDownload(int size, const QByteArray& name) {
        body_ = RandomBytes(size);
        // At 128 KiB a tick, 24 MiB takes 192 ticks, which leaves time to pause or cancel midway.
        ServeSlowly(server_, body_, name, 128 << 10);
        host_ = std::make_unique<DownloadHost>(page(), Target(name));
        ASSERT_TRUE(page()->Load(server_.Url("/file")));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host_->LatestReceived() > (1 << 20); }, 30000));
    }

    // Declared first and so destroyed last: the host, the server and the window are gone before
    // the directory is removed with its contents.
    QTemporaryDir dir_{QDir::current().filePath("downloads-XXXXXX")};
    std::unique_ptr<oaktest::PageWindow> window_;
    oaktest::HttpServer server_;
    QByteArray body_;
    // Declared after the window, so it is destroyed first and can still unregister from a living
    // page.
    std::unique_ptr<DownloadHost> host_;
};

TEST_F(Downloads, SavesAttachmentByteForByteWithRisingProgress) {
    const QByteArray body = RandomBytes(40 << 20);
    oaktest::HttpServer server;
    // 40 MiB in pieces of 256 KiB makes 160 of them, enough for reports to arrive while the body
    // is still coming in.
    ServeSlowly(server, body, "big.bin", 256 << 10);
    const QString url = server.Url("/file");
    const QString target = Target("big.bin");
    DownloadHost host(page(), target);
    const int64_t started = std::time(nullptr);
    ASSERT_TRUE(page()->Load(url));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 60000));

    EXPECT_EQ(FileSha256(target), Sha256(body));
    EXPECT_EQ(BeforeDownloadLines(host.log()), 1);
    // The count taken inside the decision function is already 1, so the line is written before the
    // host is asked and not after.
    EXPECT_EQ(host.LogLinesAtDecision(), 1);
    CCallBackBeforeDownloadInterface decision = host.Decision();
    EXPECT_EQ(decision.GetSuggestedName(), "big.bin");
    EXPECT_EQ(decision.GetURL(), url);

    const std::vector<Report> reports = host.Reports();
    ASSERT_GE(reports.size(), 3u);
    int64_t previous = 0;
    bool seen_midway = false, seen_speed = false;
    for (const Report& report : reports) {
        EXPECT_EQ(report.id, decision.GetID());
        EXPECT_EQ(report.url, url);
        EXPECT_EQ(report.full_path, target);
        EXPECT_GE(report.received, previous);
        previous = report.received;
        // A second of slack on each side, since the times are compared in whole seconds.
        EXPECT_GE(report.start_time, started - 1);
        EXPECT_LE(report.start_time, std::time(nullptr) + 1);
        // Total and percentage are checked midway only, so a first report without bytes is not
        // held to them. The percentage is cut and not rounded: 15 of 40 MiB is 37.5, reported as
        // 37.
        if (report.received > 0 && report.received < body.size()) {
            seen_midway = true;
            EXPECT_EQ(report.total, body.size());
            EXPECT_EQ(report.percent, int(report.received * 100 / body.size()));
        }
        // Single reports may show a speed of 0, so one positive value in the whole history is
        // enough.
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
    // An ASSERT inside the helper returns from the helper alone; this wrapper stops the test as
    // well, before it uses a host that may not have been set up.
    ASSERT_NO_FATAL_FAILURE(StartSlowDownload(24 << 20, "paused.bin"));
    DownloadHost& host = *host_;

    host.Latest()->Pause();
    // Latest is asked anew at each turn, so the wait sees the handles of later reports and not
    // just the one that Pause was called on.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Latest()->GetCurrentSpeed() == 0; }));
    oaktest::Spin(700);  // bytes already on their way land
    const int64_t held = host.LatestReceived();
    oaktest::Spin(2000);  // nothing says that no byte comes: a paused download stays still while we look
    EXPECT_EQ(host.LatestReceived(), held);
    // Bytes must still be outstanding, or a finished download would pass for one that is held.
    EXPECT_LT(held, body_.size());
    EXPECT_TRUE(host.Latest()->IsInProgress());

    host.Latest()->Resume();
    ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 60000));
    // Resuming continues the same download, so the host is not asked for a path again.
    EXPECT_EQ(host.Decisions(), 1);
    EXPECT_TRUE(host.Reports().back().complete);
    EXPECT_EQ(FileSha256(Target("paused.bin")), Sha256(body_));
}

// Chromium resumes a broken connection where the server allows it; the host decided once, for all of it.
TEST_F(Downloads, AResetConnectionResumesIntoTheFirstPath) {
    const QByteArray body = RandomBytes(4 << 20);
    // Whether Chromium reads the reset as a broken connection or as the body's end depends on which of its
    // calls meets the socket's error first; only a broken one resumes, so a few tries make one.
    for (int attempt = 1;; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        oaktest::HttpServer server;
        ServeCut(server, body, 1 << 20, End::Reset, true);
        // The path carries the number of the decision, so being asked a second time would show as
        // resumed-2.bin; its absence is checked below.
        DownloadHost host(page(), [this](int call) { return Target(QStringLiteral("resumed-%1.bin").arg(call)); });
        ASSERT_TRUE(page()->Load(server.Url("/file")));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 60000));
        EXPECT_EQ(host.Decisions(), 1);
        // Fewer than two requests means that the client did not come back for the rest. Such a try
        // must have ended incomplete, and its path is cleared for the next. The fifth try is not
        // excused: it goes on to the checks below.
        if (server.Hits("/file") < 2 && attempt < 5) {
            EXPECT_FALSE(host.Reports().back().complete);
            QFile::remove(Target("resumed-1.bin"));
            continue;
        }
        // The first request brought 1 MiB, so the matching hash below can only come from joining
        // it with the 3 MiB of a later request.
        EXPECT_GE(server.Hits("/file"), 2);
        EXPECT_TRUE(host.Reports().back().complete);
        EXPECT_EQ(host.Reports().back().full_path, Target("resumed-1.bin"));
        EXPECT_EQ(FileSha256(Target("resumed-1.bin")), Sha256(body));
        EXPECT_FALSE(QFile::exists(Target("resumed-2.bin")));
        break;
    }
}

// Fewer bytes than the server declared is not the file: the download fails and leaves nothing.
TEST_F(Downloads, ACutConnectionThatCannotResumeFailsAndLeavesNoFile) {
    const QByteArray body = RandomBytes(4 << 20);
    for (const End end : {End::Close, End::Reset}) {
        SCOPED_TRACE(end == End::Close ? "closed" : "reset");
        oaktest::HttpServer server;
        // Not resumable: 4 MiB are declared and 1 MiB is sent, with no ETag and no answer to a
        // Range request.
        ServeCut(server, body, 1 << 20, end, false);
        const QString target = Target("cut.bin");
        // Made anew for each ending, so the reports and the decision count of the first round do
        // not reach the second.
        DownloadHost host(page(), target);
        ASSERT_TRUE(page()->Load(server.Url("/file")));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 60000));

        const Report last = host.Reports().back();
        EXPECT_FALSE(last.complete);
        EXPECT_FALSE(last.in_progress);
        oaktest::Spin(1000);  // no event follows a failed download's last report: give a late file time to show
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(host.Decisions(), 1);
    }
}

TEST_F(Downloads, CancelLeavesNoFile) {
    ASSERT_NO_FATAL_FAILURE(StartSlowDownload(24 << 20, "cancelled.bin"));

    host_->Latest()->Cancel();
    ASSERT_TRUE(oaktest::WaitUntil([&] { return host_->Ended(); }));
    const Report last = host_->Reports().back();
    EXPECT_FALSE(last.complete);
    // Fewer bytes than the body shows that the cancellation met a running download and not a
    // finished one.
    EXPECT_LT(last.received, body_.size());
    oaktest::Spin(1000);  // no event follows a cancelled download's last report: give a late file time to show
    EXPECT_FALSE(QFile::exists(Target("cancelled.bin")));
}

// A fast source may finish into the runtime's private file before the decision; a slow one waits for it.
TEST_F(Downloads, DecisionAnsweredLaterFromACopyStillDownloads) {
    const QByteArray body = RandomBytes(8 << 20);
    oaktest::HttpServer fast;
    fast.Route("/late.bin", Attachment(body, "late.bin"));
    oaktest::HttpServer slow;
    ServeSlowly(slow, body, "late.bin", 128 << 10);
    for (const QString& url : {fast.Url("/late.bin"), slow.Url("/file")}) {
        SCOPED_TRACE(url.toStdString());
        // The test does not create the subdirectories "slow" and "fast", so saving to these paths
        // also requires the missing directory to be made.
        const QString target = Target(url == slow.Url("/file") ? "slow/late.bin" : "fast/late.bin");
        // The empty target makes the host keep the decision unanswered; the test answers it below
        // through a copy.
        DownloadHost host(page(), QString());
        ASSERT_TRUE(page()->Load(url));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Decisions() == 1; }));

        CCallBackBeforeDownloadInterface kept = host.Decision();
        oaktest::Spin(2000);  // an undecided download reports nothing: no event to wait for
        // No reports and no target file: until it has its answer, the download stays invisible to
        // the host and does not touch the path that will be chosen.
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
    // Started before the load, as the log line is the sole sign that the engine came to the
    // decision when no function is there to be asked.
    oaktest::LogCapture log;
    std::atomic<int> reports{0};
    page()->RegisterDownloadUpdated([&](std::shared_ptr<CCallBackDownloadUpdatedInterface>) { ++reports; });
    ASSERT_TRUE(page()->Load(server.Url("/unwanted.bin")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return BeforeDownloadLines(log) == 1; }));

    oaktest::Spin(2000);  // a refused download reports nothing: no event to wait for
    EXPECT_EQ(BeforeDownloadLines(log), 1);
    EXPECT_EQ(reports.load(), 0);
    // Searches by content, because without a host there is no agreed name to look for. The working
    // directory includes this test's own directory.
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
    // A missing or half-written file has another hash, so this waits for the whole content and
    // needs no progress function.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return FileSha256(Target("twice.bin")) == Sha256(body); }));
    // The first function must not be called at all: registering again replaces it and does not add
    // a second listener.
    EXPECT_EQ(first.load(), 0);
    EXPECT_EQ(second.load(), 1);
}

TEST_F(Downloads, DestroyedPageHearsNothingMore) {
    const QByteArray body = RandomBytes(24 << 20);
    oaktest::HttpServer server;
    ServeSlowly(server, body, "orphan.bin", 128 << 10);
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
    ASSERT_TRUE(page()->Load(server.Url("/file")));
    // Waits for a report with bytes in it, so the page is destroyed in the middle of a transfer.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return reports > 0; }, 30000));

    // Set before the page is destroyed, so a call made during the destruction counts as late too.
    destroyed = true;
    window_->DestroyPage();
    oaktest::Spin(3000);  // a destroyed page has no event left to wait for: look while the download goes on
    EXPECT_EQ(late_calls.load(), 0);
    // Checks that the complete file is not there: no file at all, or only part of one, passes.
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
        // The wait is limited to 10 seconds, so if the two threads did block each other the test
        // would fail and not hang.
        waited.start();
        while (!page_gone && waited.elapsed() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Stored before `returned`, so once the test sees `returned` this value is final.
        gave_up = !page_gone;
        returned = true;
    });
    ASSERT_TRUE(page()->Load(server.Url("/waiting.bin")));
    ASSERT_TRUE(oaktest::WaitUntil([&] { return deciding.load(); }));

    // The host's function is still waiting at this point. Were the destruction to wait for it,
    // `page_gone` would be set only after the 10 seconds, and `gave_up` would be true.
    window_->DestroyPage();
    page_gone = true;
    // The function uses this test's locals by reference, so the test must not end before it has
    // returned.
    ASSERT_TRUE(oaktest::WaitUntil([&] { return returned.load(); }));
    EXPECT_FALSE(gave_up);
}

// Sets an environment variable for its life, then puts the old value back.
class ScopedEnvironment {
public:
    // Remembers separately whether the variable was set, since qgetenv gives an empty value both
    // for an unset variable and for an empty one. The old state is read in the initialisers,
    // before the body overwrites it. The name is kept as a pointer and must outlive the object.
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
    // On Unix QDir::tempPath follows TMPDIR. If it did not, the files below would land in the real
    // temporary directory, so the test stops here.
    ASSERT_EQ(QDir::tempPath(), tmp);
    // An absolute name that points inside the test's own directory, so that if it were followed
    // the file would still be found by the count below.
    const QByteArray absolute = QFile::encodeName(dir_.filePath("a/absolute.sh"));
    struct Case {
        QByteArray disposition;
        QString name;
    };
    // The expected names show the rules at work together. Each separator turns into an underscore
    // and leading dots go: "../../evil.sh" becomes ".._.._evil.sh" and then "_.._evil.sh". Control
    // characters and the direction override U+202E also turn into underscores. A name of which
    // nothing remains, such as "..", becomes "download".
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
        // Each case has a path of its own, so one answer cannot be taken for another's.
        ASSERT_TRUE(LoadAttachment(page(), server, "/file" + QByteArray::number(int(i)), body, c.disposition));
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Decisions() == 1; }));

        CCallBackBeforeDownloadInterface decision = host.Decision();
        EXPECT_EQ(decision.GetSuggestedName().toStdString(), c.name.toStdString());
        // An empty path leaves the place to the library: the temporary directory plus the
        // suggested name.
        decision.StartDownload("");
        ASSERT_TRUE(oaktest::WaitUntil([&] { return host.Ended(); }, 30000));
        const QString expected = QDir(tmp).filePath(c.name);
        EXPECT_EQ(host.Reports().back().full_path.toStdString(), expected.toStdString());
        EXPECT_EQ(FileSha256(expected), Sha256(body));
        // Searches the whole test directory, not just tmp, so a second copy that climbed out of
        // tmp would raise the count to 2.
        EXPECT_EQ(CopiesUnder(dir_.path(), body), 1);
        // Clears what this case wrote, so the next count starts from none and no leftover file can
        // affect the next name.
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
    // Occupies the very name that the first two cases suggest.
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
    // The order matters, as files stay between cases: report.pdf exists from the start, so the
    // first gets (1) and the second (2). The long names are cut before the extension to fit 255
    // bytes: 251 + 4 for ".pdf", or 247 + 8 once " (1)" is added. The accented one keeps 125
    // letters, 250 + 4 bytes, because a 126th would make 256.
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
        // The limit applies to the encoded name in bytes, not to its characters, so the encoded
        // form is measured.
        EXPECT_LE(QFile::encodeName(QFileInfo(expected).fileName()).size(), 255);
    }
    // Reads the user's file again after all the cases, to show that none of them wrote to it.
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "the user's own report");
}

// Mounts a small tmpfs for its life; needs root (or the capability to mount).
class SmallDisk {
public:
    SmallDisk(const QString& dir, int megabytes) : dir_(QFile::encodeName(dir)) {
        QDir().mkpath(dir);
        const QByteArray options = "size=" + QByteArray::number(megabytes) + "m";
        // A failed mount is remembered and not raised, so the test can skip itself where it lacks
        // the right to mount.
        mounted_ = ::mount("tmpfs", dir_.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk() {
        // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open.
        // As a local of the test, the disk goes before the fixture removes the directory around
        // it.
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
    // 5 MiB of room for a body of 20 MiB, so the write must fail partway.
    SmallDisk disk(dir_.filePath("small"), 5);
    if (!disk.mounted()) GTEST_SKIP() << "Mounting a tmpfs needs root; no full disk to try.";
    const QByteArray body = RandomBytes(20 << 20);
    oaktest::HttpServer server;
    server.Route("/fill.bin", Attachment(body, "fill.bin"));
    for (const bool had_file : {false, true}) {
        SCOPED_TRACE(had_file ? "over an existing file" : "into a new file");
        const QString target = dir_.filePath("small/fill.bin");
        if (had_file) {
            // The file object ends with this block, which flushes and closes it before the
            // download begins.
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
        // Hidden files are listed too, so a temporary part left under a dot name would show up.
        // What may remain is the earlier file or nothing.
        const QStringList left = QDir(dir_.filePath("small")).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, had_file ? QStringList{"fill.bin"} : QStringList()) << left.join(' ').toStdString();
        if (had_file) {
            QFile kept(target);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            // The old content must survive whole, so a failed download may not have truncated or
            // overwritten it on the way.
            EXPECT_EQ(kept.readAll(), "the previous version");
        }
        QFile::remove(target);
    }
}

TEST_F(Downloads, FunctionsMayBeReplacedWhileReportsArriveAndFromInsideThemselves) {
    const QByteArray body = RandomBytes(16 << 20);
    oaktest::HttpServer server;
    ServeSlowly(server, body, "again.bin", 64 << 10);
    const QString target = Target("again.bin");
    std::atomic<int> decisions{0}, reports{0};
    std::atomic<bool> ended{false};
    // Each registration's captures live on the heap, so a function freed while it runs is freed heap.
    std::function<void()> register_functions = [&] {
        // Shared by the two functions of one registration and captured by value, so it lives
        // exactly as long as they do.
        const auto tag = std::make_shared<const std::string>("registered");
        page()->RegisterBeforeDownload([&, tag](std::shared_ptr<CCallBackBeforeDownloadInterface> handle) {
            // Replaces the function that is running right now. The tag and the captured target are
            // used afterwards, so if the replacement destroyed the running function, those reads
            // would touch freed memory.
            register_functions();
            if (*tag == "registered") ++decisions;
            handle->StartDownload(target);
        });
        page()->RegisterDownloadUpdated([&, tag](std::shared_ptr<CCallBackDownloadUpdatedInterface> handle) {
            // Every fourth report, the 4th, the 8th and so on, registers again from inside the
            // progress function, while the reports in between run undisturbed.
            if (++reports % 4 == 0) register_functions();
            if (*tag == "registered" && !handle->IsInProgress()) ended = true;
        });
    };
    register_functions();
    ASSERT_TRUE(page()->Load(server.Url("/file")));
    QElapsedTimer timer;
    timer.start();
    // Registers again from the GUI thread as fast as it can while the engine's thread calls the
    // functions, so replacing and calling overlap many times. The 60 seconds end the loop if the
    // last report does not come.
    while (!ended && timer.elapsed() < 60000) {
        register_functions();
        QCoreApplication::processEvents();
    }
    // The registered functions refer to this test's locals, so the page goes while those still
    // exist.
    window_->DestroyPage();
    EXPECT_TRUE(ended);
    // However often the functions were replaced, the one download is decided once: the decision is
    // neither lost nor asked again.
    EXPECT_EQ(decisions.load(), 1);
    EXPECT_GE(reports.load(), 3);
    EXPECT_EQ(FileSha256(target), Sha256(body));
}

TEST(DownloadHandles, WithoutAnImplementationAnswerDefaults) {
    // Handles built on a null implementation. A copy is tried next to each original, because
    // copying has to carry over the missing implementation without using it.
    CCallBackBeforeDownloadInterface decision{std::shared_ptr<OakWebEngine::CCallBackBeforeDownload>()};
    CCallBackBeforeDownloadInterface decision_copy = decision;
    for (CCallBackBeforeDownloadInterface* handle : {&decision, &decision_copy}) {
        EXPECT_EQ(handle->GetID(), -1);
        EXPECT_TRUE(handle->GetURL().isEmpty());
        EXPECT_TRUE(handle->GetSuggestedName().isEmpty());
        // There is nothing to start, so the call has only to return.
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
        // The start time defaults to 0, unlike the other numbers, which answer -1 for unknown.
        EXPECT_EQ(handle->GetStartTime(), 0);
        EXPECT_FALSE(handle->IsComplete());
        EXPECT_FALSE(handle->IsInProgress());
        EXPECT_TRUE(handle->GetURL().isEmpty());
        EXPECT_TRUE(handle->GetFullPath().isEmpty());
        // The three commands give no result to check; the test requires that they return without
        // an implementation behind them.
        handle->Pause();
        handle->Resume();
        handle->Cancel();
    }
}

}  // namespace
