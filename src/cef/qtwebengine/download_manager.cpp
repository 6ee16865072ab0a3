/*
 * Gives the download requests of a profile to DownloadJob objects, looked up by request id. The
 * page behind a request selects the browser view whose client is asked, and each job gets its own
 * numbered path under one temporary directory. When a job is destroyed its id passes from the live
 * map to the ended set, which keeps late requests from starting it again.
 */
#include "download_manager.h"

#include <QDir>
#include <QWebEngineProfile>

#include <OakBase/VrexFormatLog.h>

#include "../runtime.h"
#include "browser_view.h"
#include "download_job.h"
#include "profile.h"
#include "web_page.h"

namespace cefrt {

namespace {

const char kRequested[] = "cefrt::DownloadManager::OnDownloadRequested";
const char kWorkRoot[] = "downloads-";
// The manager constructed last is the one FindJob searches.
DownloadManager* g_manager = nullptr;  // GUI thread only

}  // namespace

DownloadManager::DownloadManager(QWebEngineProfile* profile) : QObject(profile), profile_(profile) {
    g_manager = this;
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadManager::OnDownloadRequested);
}

DownloadManager::~DownloadManager() {
    // A later manager may have taken the pointer over; then it must stay.
    if (g_manager == this) g_manager = nullptr;
}

DownloadJob* DownloadManager::FindJob(uint32_t id) {
    if (!g_manager) return nullptr;
    auto it = g_manager->jobs_.find(id);
    return it == g_manager->jobs_.end() ? nullptr : it->second;
}

// An item left unaccepted here is cancelled by Qt WebEngine.
void DownloadManager::OnDownloadRequested(DownloadRequest* item) {
    BrowserView* owner = nullptr;
    for (BrowserView* view : Engine::Get().views)
        if (item->page() && static_cast<QWebEnginePage*>(view->page()) == item->page()) owner = view;
    if (!owner) {
        CEFRT_LOG(4, kRequested, "A download that no browser asked for is dropped.url:%s",
                  item->url().toString().toStdString().c_str());
        return;
    }
    if (!work_root_) {
        // In the cache directory, so that the finished file usually moves within one volume.
        work_root_ = std::make_unique<QTemporaryDir>(profile_->cachePath() + "/" + kWorkRoot + "XXXXXX");
    }
    // A failed creation is kept in work_root_ and not tried again, so later downloads end here
    // too.
    if (!work_root_->isValid()) {
        CEFRT_LOG(5, kRequested, "No working directory for downloads (%s); the download is dropped.",
                  work_root_->errorString().toStdString().c_str());
        return;
    }
    const uint32_t id = item->id();
    // Chromium resumes a broken download as a new request of the same id; the client decided once.
    if (DownloadJob* job = FindJob(id)) {
        job->OnResumed(item);
        return;
    }
    if (ended_.count(id)) return;
    auto* job = new DownloadJob(item, owner->client(), work_root_->filePath(QString::number(id)), this);
    jobs_[id] = job;
    // Only the captured id is used, since the job is already half destroyed when the signal comes.
    // With the manager as context, ~QObject cuts this connection before it deletes child jobs, so
    // the destroyed maps are not touched.
    connect(job, &QObject::destroyed, this, [this, id] {
        jobs_.erase(id);
        ended_.insert(id);
    });
}

namespace engine {

void RemoveLeftDownloads(const QString& storage_dir) {
    const QDir storage(storage_dir);
    // The pattern also matches a directory still in use, so this has to run before downloads start
    // there.
    for (const QString& name : storage.entryList({QString::fromLatin1(kWorkRoot) + "*"}, QDir::Dirs | QDir::Hidden)) {
        if (QDir(storage.filePath(name)).removeRecursively())
            CEFRT_LOG(3, "cefrt::engine::RemoveLeftDownloads", "Removed the partial downloads in %s.",
                      storage.filePath(name).toStdString().c_str());
    }
}

}  // namespace engine

}  // namespace cefrt
