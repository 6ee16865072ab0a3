#pragma once

#include <cstdint>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include "../browser_adapter.h"
#include "../browser_impl.h"
#include "../download_item.h"
#include "../download_speed.h"
#include "download_request.h"

namespace cefrt {

// One download on the GUI thread. Qt WebEngine wants the path inside its own signal, before the client has
// decided: the job accepts the item at once into a private directory, pauses it (which holds back only a slow
// source: a fast one may finish meanwhile), tells the client nothing more until the decision names the path,
// and moves the finished file there. A decision dropped unexecuted cancels the item and deletes the directory.
class DownloadJob : public QObject, public DownloadControl {
    Q_OBJECT
public:
    // Call inside QWebEngineProfile::downloadRequested; asks the browser's client about the download.
    DownloadJob(DownloadRequest* item, CefRefPtr<BrowserImpl> browser, const QString& work_dir,
                QObject* parent);

    // The client's decision.
    void Continue(const QString& path) override;
    void Abandon() override;
    // The client's commands on the running download.
    void Pause() override;
    void Resume() override;
    void Cancel() override;

    // The file's move into place has ended.
    void OnMoved(bool ok);

private:
    enum class Phase { Deciding, Running, Moving, Done };

    void AskClient();
    void OnProgress();
    void OnPausedChanged();
    void OnStateChanged(DownloadRequest::DownloadState state);
    void OnPageGone();
    void MoveIntoPlace();
    DownloadFacts Facts() const;
    void Report();
    void End();

    QPointer<DownloadRequest> item_;
    CefRefPtr<BrowserImpl> browser_;
    CefRefPtr<DownloadItemCallbackImpl> item_callback_;
    const uint32_t id_;
    const CefString url_;
    const CefString suggested_name_;
    const QString work_dir_;
    QString final_path_;
    CefTime start_time_;
    QElapsedTimer clock_;
    DownloadSpeed speed_;
    Phase phase_ = Phase::Deciding;
    bool page_gone_ = false;
    bool complete_ = false;
    bool canceled_ = false;
};

}  // namespace cefrt
