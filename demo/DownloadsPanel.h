#pragma once

#include <map>
#include <memory>
#include <mutex>

#include <QString>
#include <QWidget>

#include <OakWebEngine/WebEnginePage.h>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// One row per download: progress, speed, and pause, resume and cancel; once done, open, show in folder
// and clear.
class DownloadsPanel : public QWidget {
    Q_OBJECT
public:
    explicit DownloadsPanel(OakWebEngine::CWebEnginePage* page, QWidget* parent = nullptr);
    QString Folder() const;

signals:
    // A download got its row (GUI thread).
    void DownloadAdded();

private:
    struct Row {
        QLabel* name;
        QProgressBar* progress;
        QLabel* detail;
        QPushButton* pause;
        QPushButton* resume;
        QPushButton* cancel;
        // Once the download ended: the file, its folder, and the row away.
        QPushButton* open;
        QPushButton* show_in_folder;
        QPushButton* clear;
        QWidget* line;
        std::shared_ptr<OakWebEngine::CCallBackDownloadUpdatedInterface> handle;
        bool paused = false;
        qint64 received = 0, total = -1;
        QString path;
    };
    struct Progress {
        int id;
        int percent;
        qint64 received, total, speed;
        bool complete, in_progress;
        QString path;
    };
    // Both run on the engine's thread; they hand over to the GUI thread.
    void OnBeforeDownload(std::shared_ptr<OakWebEngine::CCallBackBeforeDownloadInterface> handle);
    void OnDownloadUpdated(std::shared_ptr<OakWebEngine::CCallBackDownloadUpdatedInterface> handle);
    void AddRow(int id, const QString& name);
    void UpdateRow(const Progress& progress, std::shared_ptr<OakWebEngine::CCallBackDownloadUpdatedInterface> handle);
    void ChooseFolder();
    void ShowPaused(Row& row);
    QString UniquePath(const QString& name) const;

    QLabel* folder_label_;
    QVBoxLayout* rows_layout_;
    std::map<int, Row> rows_;
    mutable std::mutex folder_mutex_;
    QString folder_;
};
