#pragma once

#include <cstdint>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include "../browser_adapter.h"
#include "../browser_adapter_client.h"
#include "../download_file.h"
#include "../download_item.h"
#include "../download_speed.h"
#include "download_request.h"

namespace cefrt {

// One download on the GUI thread. Qt WebEngine wants the path inside its own signal, before the client has
// decided: the job accepts the item at once into a private directory, pauses it (which holds back only a slow
// source: a fast one may finish meanwhile), tells the client nothing more until the decision names the path,
// and moves the finished file there. A decision dropped unexecuted cancels the item and deletes the directory.
// When a connection breaks, Chromium resumes the download as a new request under the same id: the job takes
// it on into the same file, without asking the client again.
class DownloadJob : public QObject, public DownloadControl {
    Q_OBJECT
public:
    // Call inside QWebEngineProfile::downloadRequested; asks the browser's client about the download.
    DownloadJob(DownloadRequest* item, CefRefPtr<BrowserAdapterClient> browser, const QString& work_dir,
                QObject* parent);

    // Call inside QWebEngineProfile::downloadRequested for a new request of this job's download.
    void OnResumed(DownloadRequest* item);

    // The client's decision.
    void Continue(const QString& path) override;
    void Abandon() override;
    // The client's commands on the running download.
    void Pause() override;
    void Resume() override;
    void Cancel() override;

    // The file's move into place has ended.
    void OnMoved(const PlacedFile& placed);

private:
    enum class Phase { Deciding, Running, Moving, Done };

    void Accept(DownloadRequest* item);
    void AskClient();
    void OnProgress();
    void OnPausedChanged();
    void OnStateChanged(DownloadRequest::DownloadState state);
    void OnPageGone();
    void MoveIntoPlace();
    DownloadFacts Facts() const;
    void Report();
    // Ends the download unfinished, with a last report and the reason in the log.
    void Fail(const QString& reason);
    void End();

    QPointer<DownloadRequest> item_;
    std::vector<QPointer<DownloadRequest>> superseded_;  // the items of earlier requests of this download
    CefRefPtr<BrowserAdapterClient> browser_;
    CefRefPtr<DownloadItemCallbackImpl> item_callback_;
    const uint32_t id_;
    const CefString url_;
    const CefString suggested_name_;
    const QString work_dir_;
    QString final_path_;
    bool name_chosen_here_ = false;  // no path from the client: never replace a file
    int64_t declared_bytes_ = -1;    // what the server said the file holds
    int64_t received_bytes_ = 0;     // as last reported by the item in hand
    int resumptions_ = 0;           // connections that broke and were resumed
    bool resuming_ = false;         // the job asked for the resumption Chromium is making
    CefTime start_time_;
    QElapsedTimer clock_;
    DownloadSpeed speed_;
    Phase phase_ = Phase::Deciding;
    bool page_gone_ = false;
    bool complete_ = false;
    bool canceled_ = false;
    bool failed_ = false;
};

}  // namespace cefrt
