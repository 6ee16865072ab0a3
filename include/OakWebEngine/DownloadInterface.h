#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include <OakWebEngine/OakWebEngineExport.h>

namespace OakWebEngine {

class CCallBackBeforeDownload;
class CCallBackDownloadUpdated;

// The host's handle on one download decision; copies share one decision.
class OAKWEBENGINE_EXPORT CCallBackBeforeDownloadInterface {
public:
    explicit CCallBackBeforeDownloadInterface(std::shared_ptr<CCallBackBeforeDownload> impl);
    CCallBackBeforeDownloadInterface(const CCallBackBeforeDownloadInterface& other);
    CCallBackBeforeDownloadInterface& operator=(const CCallBackBeforeDownloadInterface& other);
    ~CCallBackBeforeDownloadInterface();

    int GetID();
    QString GetURL();
    QString GetSuggestedName();
    void StartDownload(const QString& path);

private:
    std::shared_ptr<CCallBackBeforeDownload> impl_;
};

// The host's handle on one progress report of a download.
class OAKWEBENGINE_EXPORT CCallBackDownloadUpdatedInterface {
public:
    explicit CCallBackDownloadUpdatedInterface(std::shared_ptr<CCallBackDownloadUpdated> impl);
    CCallBackDownloadUpdatedInterface(const CCallBackDownloadUpdatedInterface& other);
    CCallBackDownloadUpdatedInterface& operator=(const CCallBackDownloadUpdatedInterface& other);
    ~CCallBackDownloadUpdatedInterface();

    int GetID();
    QString GetURL();
    QString GetFullPath();
    int GetPercentComplete();
    int64_t GetCurrentSpeed();
    int64_t GetReceivedBytes();
    int64_t GetTotalBytes();
    int64_t GetStartTime();
    bool IsComplete();
    bool IsInProgress();
    void Pause();
    void Resume();
    void Cancel();

private:
    std::shared_ptr<CCallBackDownloadUpdated> impl_;
};

}  // namespace OakWebEngine
