#include "download_job.h"

#include <algorithm>
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QWebEnginePage>

#include <OakBase/VrexFormatLog.h>

#include "../cef_qstring.h"
#include "../runtime.h"
#include "../safe_file_name.h"
#include "download_manager.h"

namespace cefrt {

namespace {

const char kFileName[] = "download";
const char kFailed[] = "cefrt::DownloadJob::Fail";
// Chromium's own limit for resuming one download by itself.
const int kMaxResumptions = 5;

CefTime ToCefTime(const QDateTime& utc) {
    CefTime time;
    const QDate date = utc.date();
    const QTime clock = utc.time();
    time.year = date.year();
    time.month = date.month();
    time.day_of_week = date.dayOfWeek() % 7;  // CEF counts from Sunday = 0
    time.day_of_month = date.day();
    time.hour = clock.hour();
    time.minute = clock.minute();
    time.second = clock.second();
    time.millisecond = clock.msec();
    return time;
}

}  // namespace

DownloadJob::DownloadJob(DownloadRequest* item, CefRefPtr<BrowserAdapterClient> browser, const QString& work_dir,
                         QObject* parent)
    : QObject(parent),
      browser_(browser),
      item_callback_(new DownloadItemCallbackImpl(item->id())),
      id_(item->id()),
      url_(ToCef(item->url().toString())),
      suggested_name_(ToCef(SafeFileName(item->suggestedFileName()))),
      work_dir_(work_dir),
      start_time_(ToCefTime(QDateTime::currentDateTimeUtc())) {
    QDir().mkpath(work_dir_);
    Accept(item);
    if (QWebEnginePage* page = item->page()) connect(page, &QObject::destroyed, this, &DownloadJob::OnPageGone);
    AskClient();
}

void DownloadJob::Accept(DownloadRequest* item) {
    item_ = item;
    item->setDownloadDirectory(work_dir_);
    item->setDownloadFileName(QString::fromLatin1(kFileName));
    item->accept();
    if (phase_ == Phase::Deciding) item->pause();
    declared_bytes_ = std::max<int64_t>(declared_bytes_, item->totalBytes());
    received_bytes_ = item->receivedBytes();
#if QT_VERSION_MAJOR >= 6
    connect(item, &DownloadRequest::receivedBytesChanged, this, &DownloadJob::OnProgress);
#else
    connect(item, &DownloadRequest::downloadProgress, this, &DownloadJob::OnProgress);
#endif
    connect(item, &DownloadRequest::isPausedChanged, this, &DownloadJob::OnPausedChanged);
    connect(item, &DownloadRequest::stateChanged, this, &DownloadJob::OnStateChanged);
}

void DownloadJob::OnResumed(DownloadRequest* item) {
    // Left unaccepted, Qt WebEngine cancels the request.
    if (phase_ != Phase::Deciding && phase_ != Phase::Running) return;
    if (item_) {
        item_->disconnect(this);
        superseded_.push_back(item_);
    }
    Accept(item);
    speed_.Reset();
    if (!std::exchange(resuming_, false) && ++resumptions_ > kMaxResumptions) {
        Fail(QStringLiteral("the connection broke %1 times").arg(resumptions_));
    } else if (phase_ == Phase::Running) {
        speed_.Add(clock_.elapsed(), received_bytes_);
        Report();
    }
}

void DownloadJob::AskClient() {
    // Without a client or handler the callback goes unexecuted: the download is dropped.
    CefRefPtr<CefDownloadItem> item = new DownloadItemImpl(Facts());
    CefRefPtr<CefBeforeDownloadCallback> callback = new BeforeDownloadCallbackImpl(id_);
    browser_->BeforeDownload(item, suggested_name_, callback);
}

void DownloadJob::Continue(const QString& path) {
    if (phase_ != Phase::Deciding || (!item_ && !failed_)) return;
    // An empty path means the suggested name in the temporary directory, or the first free numbered one.
    name_chosen_here_ = path.isEmpty();
    final_path_ = name_chosen_here_ ? FreePath(QDir(QDir::tempPath()).filePath(FromCef(suggested_name_)))
                                    : QFileInfo(path).absoluteFilePath();
    phase_ = Phase::Running;
    if (failed_) {
        phase_ = Phase::Done;
        Report();
        End();
        return;
    }
    clock_.start();
    speed_.Add(0, item_->receivedBytes());
    if (item_->state() == DownloadRequest::DownloadInProgress) {
        Report();
        item_->resume();
    } else {
        OnStateChanged(item_->state());  // it ended while the client was deciding
    }
}

void DownloadJob::Abandon() {
    if (phase_ != Phase::Deciding) return;
    End();
}

void DownloadJob::Pause() {
    if (phase_ == Phase::Running && item_ && !item_->isPaused()) item_->pause();
}

void DownloadJob::Resume() {
    if (phase_ == Phase::Running && item_ && item_->isPaused()) item_->resume();
}

void DownloadJob::Cancel() {
    if (phase_ == Phase::Running && item_) item_->cancel();
}

void DownloadJob::OnProgress() {
    if (!item_) return;
    // Chromium lowers the total to what came when a server closes early; the declared size stays.
    declared_bytes_ = std::max<int64_t>(declared_bytes_, item_->totalBytes());
    received_bytes_ = item_->receivedBytes();
    if (phase_ != Phase::Running) return;
    speed_.Add(clock_.elapsed(), received_bytes_);
    Report();
}

void DownloadJob::OnPausedChanged() {
    if (phase_ != Phase::Running || !item_) return;
    // The time spent paused is no part of the speed.
    speed_.Reset();
    if (!item_->isPaused()) speed_.Add(clock_.elapsed(), item_->receivedBytes());
    Report();
}

void DownloadJob::OnStateChanged(DownloadRequest::DownloadState state) {
    if (phase_ != Phase::Running || !item_) return;  // while the client decides, Continue looks at the state
    received_bytes_ = item_->receivedBytes();
    switch (state) {
    case DownloadRequest::DownloadCompleted:
        // Without the server's validators Chromium calls a connection closed early a complete file.
        if (declared_bytes_ > 0 && received_bytes_ < declared_bytes_)
            Fail(QStringLiteral("the connection closed after %1 of %2 bytes").arg(received_bytes_).arg(declared_bytes_));
        else
            MoveIntoPlace();
        break;
    case DownloadRequest::DownloadCancelled:
        canceled_ = true;
        phase_ = Phase::Done;
        Report();
        End();
        break;
    case DownloadRequest::DownloadInterrupted:
        // Chromium leaves a broken connection to the embedder to resume; one it can resume is not finished.
        if (!item_->isFinished() && resumptions_ < kMaxResumptions) {
            ++resumptions_;
            resuming_ = true;
            item_->resume();
        } else {
            Fail(QStringLiteral("%1 (resumed %2 times)").arg(item_->interruptReasonString()).arg(resumptions_));
        }
        break;
    default:
        break;
    }
}

void DownloadJob::OnPageGone() {
    // The browser has closed: its downloads go with it, unheard.
    page_gone_ = true;
    if (phase_ == Phase::Deciding || phase_ == Phase::Running) End();
}

void DownloadJob::MoveIntoPlace() {
    phase_ = Phase::Moving;
    const QString from = QDir(work_dir_).filePath(QString::fromLatin1(kFileName));
    const QString to = final_path_;
    const bool keep_existing = name_chosen_here_;
    const uint32_t id = id_;
    QThreadPool::globalInstance()->start([from, to, keep_existing, id] {
        const PlacedFile placed = PlaceDownloadedFile(from, to, keep_existing);
        PostToGui([id, placed] {
            if (DownloadJob* job = DownloadManager::FindJob(id)) job->OnMoved(placed);
        });
    });
}

void DownloadJob::OnMoved(const PlacedFile& placed) {
    if (phase_ != Phase::Moving) return;
    if (!placed.ok) {
        Fail(QStringLiteral("the file could not be written to %1: %2").arg(final_path_, placed.error));
        return;
    }
    final_path_ = placed.path;
    complete_ = true;
    phase_ = Phase::Done;
    Report();
    End();
}

DownloadFacts DownloadJob::Facts() const {
    DownloadFacts facts;
    facts.id = id_;
    facts.url = url_;
    facts.suggested_name = suggested_name_;
    facts.full_path = ToCef(final_path_);
    facts.start_time = start_time_;
    facts.complete = complete_;
    facts.canceled = canceled_;
    if (item_) {
        facts.received_bytes = item_->receivedBytes();
        facts.total_bytes = item_->totalBytes();
        if (phase_ == Phase::Running && !item_->isPaused()) facts.speed = speed_.BytesPerSecond();
    }
    facts.in_progress = phase_ == Phase::Deciding || phase_ == Phase::Moving ||
                        (phase_ == Phase::Running && item_ && item_->state() == DownloadRequest::DownloadInProgress);
    return facts;
}

void DownloadJob::Report() {
    if (page_gone_ || phase_ == Phase::Deciding) return;
    CefRefPtr<CefDownloadItem> item = new DownloadItemImpl(Facts());
    browser_->DownloadUpdated(item, item_callback_.get());
}

void DownloadJob::Fail(const QString& reason) {
    CEFRT_LOG(5, kFailed, "The download of %s failed: %s.", FromCef(url_).toStdString().c_str(),
              reason.toStdString().c_str());
    if (item_) {
        item_->disconnect(this);
        if (!item_->isFinished()) item_->cancel();
    }
    failed_ = true;
    // The client hears of it once it has decided.
    if (phase_ == Phase::Deciding) return;
    phase_ = Phase::Done;
    Report();
    End();
}

void DownloadJob::End() {
    const bool unfinished = phase_ != Phase::Done && phase_ != Phase::Moving;
    phase_ = Phase::Done;
    // Qt 5 crashes at exit when the profile deletes the items of a resumed download itself.
    for (const QPointer<DownloadRequest>& item : superseded_) delete item.data();
    if (item_) {
        item_->disconnect(this);
        if (unfinished && !item_->isFinished()) item_->cancel();
    }
    QDir(work_dir_).removeRecursively();
    deleteLater();
}

}  // namespace cefrt
