#include "download_item.h"

#include <QString>

#include <OakBase/VrexFormatLog.h>

#include "download_job.h"
#include "download_manager.h"
#include "runtime.h"

namespace cefrt {

namespace {

// Runs `command` on the job of download `id` on the GUI thread, if the job is still there.
void PostToJob(uint32_t id, std::function<void(DownloadJob*)> command) {
    PostToGui([id, command] {
        if (DownloadJob* job = DownloadManager::FindJob(id)) command(job);
    });
}

}  // namespace

int DownloadItemImpl::GetPercentComplete() {
    if (facts_.total_bytes <= 0) return -1;
    return static_cast<int>(facts_.received_bytes * 100 / facts_.total_bytes);
}

BeforeDownloadCallbackImpl::~BeforeDownloadCallbackImpl() {
    if (!continued_.load()) PostToJob(id_, [](DownloadJob* job) { job->Abandon(); });
}

void BeforeDownloadCallbackImpl::Continue(const CefString& download_path, bool show_dialog) {
    if (continued_.exchange(true)) return;
    const QString path = QString::fromStdU16String(download_path.ToString16());
    if (show_dialog)
        CEFRT_LOG(4, "CefBeforeDownloadCallback::Continue", "No save dialog is available; the download goes to the given path.");
    PostToJob(id_, [path](DownloadJob* job) { job->Continue(path); });
}

void DownloadItemCallbackImpl::Cancel() {
    PostToJob(id_, [](DownloadJob* job) { job->Cancel(); });
}

void DownloadItemCallbackImpl::Pause() {
    PostToJob(id_, [](DownloadJob* job) { job->Pause(); });
}

void DownloadItemCallbackImpl::Resume() {
    PostToJob(id_, [](DownloadJob* job) { job->Resume(); });
}

}  // namespace cefrt
