#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include <QObject>
#include <QTemporaryDir>

#include "download_request.h"

class QWebEngineProfile;

namespace cefrt {

class DownloadJob;

// Hands each of the profile's downloads to the browser whose page asked for it.
class DownloadManager : public QObject {
    Q_OBJECT
public:
    // A child of the profile: it goes with the profile.
    explicit DownloadManager(QWebEngineProfile* profile);
    ~DownloadManager() override;

    // GUI thread; null when the download has ended.
    static DownloadJob* FindJob(uint32_t id);

private:
    void OnDownloadRequested(DownloadRequest* item);

    QWebEngineProfile* profile_;
    std::unique_ptr<QTemporaryDir> work_root_;  // made at the first download
    std::map<uint32_t, DownloadJob*> jobs_;
    std::set<uint32_t> ended_;  // a late request of an ended download is not asked about again
};

}  // namespace cefrt
