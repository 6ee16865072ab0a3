#include "download_job.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QWebEnginePage>

#include <OakBase/VrexFormatLog.h>

#include "../cef_qstring.h"
#include "../client_calls.h"
#include "../safe_file_name.h"
#include "download_manager.h"

namespace cefrt {

namespace {

const char kFileName[] = "download";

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

// Runs on a pool thread: a move across volumes copies.
bool MoveFile(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (QFile::exists(to) && !QFile::remove(to)) return false;
    return QFile::rename(from, to);
}

}  // namespace

DownloadJob::DownloadJob(DownloadRequest* item, CefRefPtr<BrowserImpl> browser, const QString& work_dir,
                         QObject* parent)
    : QObject(parent),
      item_(item),
      browser_(browser),
      item_callback_(new DownloadItemCallbackImpl(item->id())),
      id_(item->id()),
      url_(ToCef(item->url().toString())),
      suggested_name_(ToCef(SafeFileName(item->suggestedFileName()))),
      work_dir_(work_dir),
      start_time_(ToCefTime(QDateTime::currentDateTimeUtc())) {
    QDir().mkpath(work_dir_);
    item->setDownloadDirectory(work_dir_);
    item->setDownloadFileName(QString::fromLatin1(kFileName));
    item->accept();
    item->pause();
#if QT_VERSION_MAJOR >= 6
    connect(item, &DownloadRequest::receivedBytesChanged, this, &DownloadJob::OnProgress);
#else
    connect(item, &DownloadRequest::downloadProgress, this, &DownloadJob::OnProgress);
#endif
    connect(item, &DownloadRequest::isPausedChanged, this, &DownloadJob::OnPausedChanged);
    connect(item, &DownloadRequest::stateChanged, this, &DownloadJob::OnStateChanged);
    if (QWebEnginePage* page = item->page()) connect(page, &QObject::destroyed, this, &DownloadJob::OnPageGone);
    AskClient();
}

void DownloadJob::AskClient() {
    // Without a client or handler the callback goes unexecuted: the download is dropped.
    CefRefPtr<CefDownloadItem> item = new DownloadItemImpl(Facts());
    CefRefPtr<CefBeforeDownloadCallback> callback = new BeforeDownloadCallbackImpl(id_);
    const CefString name = suggested_name_;
    NotifyClient(browser_, &CefClient::GetDownloadHandler,
                 [item, name, callback](CefRefPtr<CefDownloadHandler> handler, CefRefPtr<BrowserImpl> browser) {
                     handler->OnBeforeDownload(browser.get(), item, name, callback);
                 });
}

void DownloadJob::Continue(const QString& path) {
    if (phase_ != Phase::Deciding || !item_) return;
    // An empty path means the suggested name in the temporary directory.
    final_path_ = path.isEmpty() ? QDir(QDir::tempPath()).filePath(FromCef(suggested_name_))
                                 : QFileInfo(path).absoluteFilePath();
    phase_ = Phase::Running;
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
    if (phase_ != Phase::Running || !item_) return;
    speed_.Add(clock_.elapsed(), item_->receivedBytes());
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
    switch (state) {
    case DownloadRequest::DownloadCompleted:
        if (phase_ == Phase::Running) MoveIntoPlace();
        break;
    case DownloadRequest::DownloadCancelled:
    case DownloadRequest::DownloadInterrupted:
        if (phase_ == Phase::Done) break;
        canceled_ = state == DownloadRequest::DownloadCancelled;
        if (phase_ == Phase::Running) {
            phase_ = Phase::Done;
            Report();
        }
        End();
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
    const uint32_t id = id_;
    QThreadPool::globalInstance()->start([from, to, id] {
        const bool ok = MoveFile(from, to);
        PostToGui([id, ok] {
            if (DownloadJob* job = DownloadManager::FindJob(id)) job->OnMoved(ok);
        });
    });
}

void DownloadJob::OnMoved(bool ok) {
    if (phase_ != Phase::Moving) return;
    if (!ok)
        CEFRT_LOG(5, "cefrt::DownloadJob::OnMoved", "The downloaded file could not be moved to %s.",
                  final_path_.toStdString().c_str());
    complete_ = ok;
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
    CefRefPtr<CefDownloadItemCallback> callback = item_callback_.get();
    NotifyClient(browser_, &CefClient::GetDownloadHandler,
                 [item, callback](CefRefPtr<CefDownloadHandler> handler, CefRefPtr<BrowserImpl> browser) {
                     handler->OnDownloadUpdated(browser.get(), item, callback);
                 });
}

void DownloadJob::End() {
    const bool unfinished = phase_ != Phase::Done && phase_ != Phase::Moving;
    phase_ = Phase::Done;
    if (item_) {
        item_->disconnect(this);
        if (unfinished && !item_->isFinished()) item_->cancel();
    }
    QDir(work_dir_).removeRecursively();
    deleteLater();
}

}  // namespace cefrt
