/*
 * Turns the client's decision and commands on a download into calls on the GUI thread. The
 * callbacks keep only the download's id, which is looked up when the posted task runs, so a
 * command that comes too late does nothing.
 */
#include "download_item.h"

#include <QString>

#include <OakBase/VrexFormatLog.h>

#include "browser_adapter.h"
#include "cef_qstring.h"
#include "runtime.h"

namespace cefrt {

namespace {

// Runs `command` on download `id` on the GUI thread, if it is still there.
void PostToDownload(uint32_t id, std::function<void(DownloadControl*)> command) {
    PostToGui([id, command] {
        if (DownloadControl* download = engine::FindDownload(id)) command(download);
    });
}

}  // namespace

int DownloadItemImpl::GetPercentComplete() {
    // An unknown or zero size gives -1 and keeps the division from a zero divisor; 512 of 2048
    // bytes give 25.
    if (facts_.total_bytes <= 0) return -1;
    return static_cast<int>(facts_.received_bytes * 100 / facts_.total_bytes);
}

BeforeDownloadCallbackImpl::~BeforeDownloadCallbackImpl() {
    if (!continued_.load()) PostToDownload(id_, [](DownloadControl* download) { download->Abandon(); });
}

void BeforeDownloadCallbackImpl::Continue(const CefString& download_path, bool show_dialog) {
    // Testing and setting in one step lets a single caller through, and the set flag keeps the
    // destructor from abandoning the download.
    if (continued_.exchange(true)) return;
    const QString path = FromCef(download_path);
    if (show_dialog)
        CEFRT_LOG(4, "CefBeforeDownloadCallback::Continue", "No save dialog is available; the download goes to the given path.");
    PostToDownload(id_, [path](DownloadControl* download) { download->Continue(path); });
}

void DownloadItemCallbackImpl::Cancel() {
    PostToDownload(id_, [](DownloadControl* download) { download->Cancel(); });
}

void DownloadItemCallbackImpl::Pause() {
    PostToDownload(id_, [](DownloadControl* download) { download->Pause(); });
}

void DownloadItemCallbackImpl::Resume() {
    PostToDownload(id_, [](DownloadControl* download) { download->Resume(); });
}

}  // namespace cefrt
