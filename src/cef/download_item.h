#pragma once

#include <atomic>
#include <cstdint>

#include "cef/cef_handlers.h"

namespace cefrt {

// What one report says about a download; Qt WebEngine gives no speed or start time, the runtime measures them.
struct DownloadFacts {
    uint32_t id = 0;
    CefString url;
    CefString suggested_name;
    CefString full_path;  // empty until the decision names the path
    int64_t received_bytes = 0;
    int64_t total_bytes = -1;
    int64_t speed = 0;  // bytes per second
    CefTime start_time;
    bool in_progress = false;
    bool complete = false;
    bool canceled = false;
};

// The item of one report: its figures are those of the moment of the report, so they agree with each other.
class DownloadItemImpl : public CefDownloadItem {
public:
    explicit DownloadItemImpl(const DownloadFacts& facts) : facts_(facts) {}

    bool IsValid() override { return true; }
    bool IsInProgress() override { return facts_.in_progress; }
    bool IsComplete() override { return facts_.complete; }
    bool IsCanceled() override { return facts_.canceled; }
    int64_t GetCurrentSpeed() override { return facts_.speed; }
    int GetPercentComplete() override;
    int64_t GetTotalBytes() override { return facts_.total_bytes; }
    int64_t GetReceivedBytes() override { return facts_.received_bytes; }
    CefTime GetStartTime() override { return facts_.start_time; }
    CefString GetFullPath() override { return facts_.full_path; }
    uint32_t GetId() override { return facts_.id; }
    CefString GetURL() override { return facts_.url; }
    CefString GetSuggestedFileName() override { return facts_.suggested_name; }

private:
    const DownloadFacts facts_;

    IMPLEMENT_REFCOUNTING(DownloadItemImpl);
};

// The decision: the first Continue counts; released without one, the download is dropped.
class BeforeDownloadCallbackImpl : public CefBeforeDownloadCallback {
public:
    explicit BeforeDownloadCallbackImpl(uint32_t id) : id_(id) {}
    ~BeforeDownloadCallbackImpl() override;
    void Continue(const CefString& download_path, bool show_dialog) override;

private:
    const uint32_t id_;
    std::atomic<bool> continued_{false};

    IMPLEMENT_REFCOUNTING(BeforeDownloadCallbackImpl);
};

// Commands on a running download; callable from any thread, carried out on the GUI thread.
class DownloadItemCallbackImpl : public CefDownloadItemCallback {
public:
    explicit DownloadItemCallbackImpl(uint32_t id) : id_(id) {}
    void Cancel() override;
    void Pause() override;
    void Resume() override;

private:
    const uint32_t id_;

    IMPLEMENT_REFCOUNTING(DownloadItemCallbackImpl);
};

}  // namespace cefrt
