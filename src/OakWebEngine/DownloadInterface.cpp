#include <OakWebEngine/DownloadInterface.h>

#include <ctime>

#include "CefText.h"
#include "DownloadCallbacks.h"

namespace OakWebEngine {

CCallBackBeforeDownloadInterface::CCallBackBeforeDownloadInterface(std::shared_ptr<CCallBackBeforeDownload> impl)
    : impl_(std::move(impl)) {}
CCallBackBeforeDownloadInterface::CCallBackBeforeDownloadInterface(const CCallBackBeforeDownloadInterface&) = default;
CCallBackBeforeDownloadInterface& CCallBackBeforeDownloadInterface::operator=(const CCallBackBeforeDownloadInterface&) =
    default;
CCallBackBeforeDownloadInterface::~CCallBackBeforeDownloadInterface() = default;

int CCallBackBeforeDownloadInterface::GetID() {
    return impl_ ? static_cast<int>(impl_->download_item->GetId()) : -1;
}

QString CCallBackBeforeDownloadInterface::GetURL() {
    return impl_ ? ToQString(impl_->download_item->GetURL()) : QString();
}

QString CCallBackBeforeDownloadInterface::GetSuggestedName() {
    return impl_ ? ToQString(impl_->suggested_name) : QString();
}

void CCallBackBeforeDownloadInterface::StartDownload(const QString& path) {
    if (impl_) impl_->continue_callback->Continue(ToCef(path), false);
}

CCallBackDownloadUpdatedInterface::CCallBackDownloadUpdatedInterface(std::shared_ptr<CCallBackDownloadUpdated> impl)
    : impl_(std::move(impl)) {}
CCallBackDownloadUpdatedInterface::CCallBackDownloadUpdatedInterface(const CCallBackDownloadUpdatedInterface&) = default;
CCallBackDownloadUpdatedInterface& CCallBackDownloadUpdatedInterface::operator=(const CCallBackDownloadUpdatedInterface&) =
    default;
CCallBackDownloadUpdatedInterface::~CCallBackDownloadUpdatedInterface() = default;

int CCallBackDownloadUpdatedInterface::GetID() {
    return impl_ ? static_cast<int>(impl_->download_item->GetId()) : -1;
}

QString CCallBackDownloadUpdatedInterface::GetURL() {
    return impl_ ? ToQString(impl_->download_item->GetURL()) : QString();
}

QString CCallBackDownloadUpdatedInterface::GetFullPath() {
    return impl_ ? ToQString(impl_->download_item->GetFullPath()) : QString();
}

int CCallBackDownloadUpdatedInterface::GetPercentComplete() {
    return impl_ ? impl_->download_item->GetPercentComplete() : -1;
}

int64_t CCallBackDownloadUpdatedInterface::GetCurrentSpeed() {
    return impl_ ? impl_->download_item->GetCurrentSpeed() : -1;
}

int64_t CCallBackDownloadUpdatedInterface::GetReceivedBytes() {
    return impl_ ? impl_->download_item->GetReceivedBytes() : -1;
}

int64_t CCallBackDownloadUpdatedInterface::GetTotalBytes() {
    return impl_ ? impl_->download_item->GetTotalBytes() : -1;
}

int64_t CCallBackDownloadUpdatedInterface::GetStartTime() {
    if (!impl_) return 0;
    const CefTime start = impl_->download_item->GetStartTime();
    time_t seconds = 0;
    return cef_time_to_timet(&start, &seconds) ? static_cast<int64_t>(seconds) : 0;
}

bool CCallBackDownloadUpdatedInterface::IsComplete() {
    return impl_ && impl_->download_item->IsComplete();
}

bool CCallBackDownloadUpdatedInterface::IsInProgress() {
    return impl_ && impl_->download_item->IsInProgress();
}

void CCallBackDownloadUpdatedInterface::Pause() {
    if (impl_) impl_->item_callback->Pause();
}

void CCallBackDownloadUpdatedInterface::Resume() {
    if (impl_) impl_->item_callback->Resume();
}

void CCallBackDownloadUpdatedInterface::Cancel() {
    if (impl_) impl_->item_callback->Cancel();
}

}  // namespace OakWebEngine
