/*
 * Lists a page's downloads as rows with buttons. The engine calls two handlers on its own thread:
 * one picks a free path and starts the download, the other copies a progress report, and both post
 * the rest to the GUI thread, where the rows are made and updated. rows_ is therefore used on the
 * GUI thread alone, while folder_ is shared between the threads under folder_mutex_. A row keeps
 * the latest engine handle, through which its buttons act.
 */
#include "DownloadsPanel.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

using OakWebEngine::CCallBackBeforeDownloadInterface;
using OakWebEngine::CCallBackDownloadUpdatedInterface;

namespace {

QString Bytes(qint64 bytes) {
    if (bytes < 0) return QStringLiteral("?");
    if (bytes < 1024 * 1024) return QStringLiteral("%1 KiB").arg(bytes / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MiB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
}

}  // namespace

DownloadsPanel::DownloadsPanel(OakWebEngine::CWebEnginePage* page, QWidget* parent)
    : QWidget(parent), folder_label_(new QLabel(this)), rows_layout_(new QVBoxLayout) {
    folder_ = QDir::home().filePath(QStringLiteral("Downloads"));
    auto* layout = new QVBoxLayout(this);
    auto* folder_row = new QHBoxLayout;
    auto* change = new QPushButton(tr("Change folder…"), this);
    folder_row->addWidget(folder_label_, 1);
    folder_row->addWidget(change);
    layout->addLayout(folder_row);
    layout->addLayout(rows_layout_);
    layout->addStretch(1);
    folder_label_->setText(tr("Saving into %1").arg(folder_));
    connect(change, &QPushButton::clicked, this, &DownloadsPanel::ChooseFolder);

    // Registered last: from here on the engine's thread may call in and read folder_, which had to
    // be set by then and needed no lock until now.
    page->RegisterBeforeDownload([this](std::shared_ptr<CCallBackBeforeDownloadInterface> handle) {
        OnBeforeDownload(handle);
    });
    page->RegisterDownloadUpdated([this](std::shared_ptr<CCallBackDownloadUpdatedInterface> handle) {
        OnDownloadUpdated(handle);
    });
}

QString DownloadsPanel::Folder() const {
    std::lock_guard<std::mutex> lock(folder_mutex_);
    return folder_;
}

void DownloadsPanel::ChooseFolder() {
    // Folder() returns a copy, so the lock is not held while the dialog is open and a download can
    // start meanwhile.
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Save downloads into"), Folder());
    if (chosen.isEmpty()) return;
    {
        std::lock_guard<std::mutex> lock(folder_mutex_);
        folder_ = chosen;
    }
    folder_label_->setText(tr("Saving into %1").arg(chosen));
}

QString DownloadsPanel::UniquePath(const QString& name) const {
    const QString folder = Folder();
    QDir().mkpath(folder);
    // Keeps only the last part of the name: "a/b.txt" becomes "b.txt", so the file lands in the
    // folder itself.
    const QString safe = QFileInfo(name.isEmpty() ? QStringLiteral("download") : name).fileName();
    QString path = QDir(folder).filePath(safe);
    // info stays with the first path, so the numbers replace each other instead of piling up: with
    // "report.tar.gz" taken, the tries are "report.tar (1).gz", then "report.tar (2).gz". A name
    // without a suffix gets no dot.
    const QFileInfo info(path);
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(info.completeBaseName()).arg(n).arg(
            info.suffix().isEmpty() ? QString() : "." + info.suffix()));
    return path;
}

void DownloadsPanel::OnBeforeDownload(std::shared_ptr<CCallBackBeforeDownloadInterface> handle) {
    const QString path = UniquePath(handle->GetSuggestedName());
    handle->StartDownload(path);
    const int id = handle->GetID();
    // The row shows the name on disk, number included, not the suggested one.
    const QString name = QFileInfo(path).fileName();
    QMetaObject::invokeMethod(this, [this, id, name] { AddRow(id, name); }, Qt::QueuedConnection);
}

void DownloadsPanel::OnDownloadUpdated(std::shared_ptr<CCallBackDownloadUpdatedInterface> handle) {
    // Read here, on the engine's thread, so that the GUI thread works on a copy of the figures as
    // they were at this report.
    const Progress progress{handle->GetID(),          handle->GetPercentComplete(), handle->GetReceivedBytes(),
                            handle->GetTotalBytes(),  handle->GetCurrentSpeed(),    handle->IsComplete(),
                            handle->IsInProgress(),   handle->GetFullPath()};
    QMetaObject::invokeMethod(this, [this, progress, handle] { UpdateRow(progress, handle); }, Qt::QueuedConnection);
}

void DownloadsPanel::AddRow(int id, const QString& name) {
    // A second row for the same id would overwrite the first one's pointers and leave its widgets
    // on the panel.
    if (rows_.count(id)) return;
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    Row row;
    row.line = line;
    row.name = new QLabel(name, line);
    row.progress = new QProgressBar(line);
    row.detail = new QLabel(line);
    row.detail->setObjectName("downloadDetail");
    row.pause = new QPushButton(tr("Pause"), line);
    row.resume = new QPushButton(tr("Resume"), line);
    row.cancel = new QPushButton(tr("Cancel"), line);
    row.open = new QPushButton(tr("Open"), line);
    row.show_in_folder = new QPushButton(tr("Show in Folder"), line);
    row.clear = new QPushButton(tr("Clear"), line);
    row.progress->setRange(0, 100);
    row.resume->setEnabled(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{row.name, row.progress, row.detail, row.pause, row.resume,
                                                           row.cancel, row.open, row.show_in_folder, row.clear})
        layout->addWidget(widget);
    for (QPushButton* ended : {row.open, row.show_in_folder, row.clear}) ended->hide();
    // The button handlers look the row up by id, because the local row is gone by then. Its handle
    // is null until the first report arrives, hence the checks.
    connect(row.pause, &QPushButton::clicked, this, [this, id] {
        Row& paused = rows_[id];
        if (paused.handle) paused.handle->Pause();
        paused.paused = true;
        paused.resume->setEnabled(true);
        paused.pause->setEnabled(false);
        ShowPaused(paused);
    });
    connect(row.resume, &QPushButton::clicked, this, [this, id] {
        Row& resumed = rows_[id];
        if (resumed.handle) resumed.handle->Resume();
        resumed.paused = false;
        resumed.resume->setEnabled(false);
        resumed.pause->setEnabled(true);
    });
    connect(row.cancel, &QPushButton::clicked, this, [this, id] {
        if (auto& handle = rows_[id].handle) handle->Cancel();
    });
    connect(row.open, &QPushButton::clicked, this, [this, id] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(rows_[id].path));
    });
    connect(row.show_in_folder, &QPushButton::clicked, this, [this, id] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(rows_[id].path).absolutePath()));
    });
    connect(row.clear, &QPushButton::clicked, this, [this, id] {
        // The clicked button is a child of line and still emitting, so the deletion waits for the
        // event loop, while hide() takes the row away now. erase comes last: rows_[id] on an
        // erased id would make a new, empty row.
        rows_[id].line->hide();
        rows_[id].line->deleteLater();
        rows_.erase(id);
    });
    rows_layout_->addWidget(line);
    rows_[id] = row;
    emit DownloadAdded();
}

// Works from the last report's figures, so the Pause button can use it at once. Before the first
// report total is -1 and the text reads "paused, 0.0 KiB of ?".
void DownloadsPanel::ShowPaused(Row& row) {
    row.detail->setText(tr("paused, %1 of %2").arg(Bytes(row.received), Bytes(row.total)));
}

void DownloadsPanel::UpdateRow(const Progress& progress, std::shared_ptr<CCallBackDownloadUpdatedInterface> handle) {
    auto it = rows_.find(progress.id);
    // Reports for a row the user has cleared end here.
    if (it == rows_.end()) return;
    Row& row = it->second;
    row.handle = handle;
    row.received = progress.received;
    row.total = progress.total;
    row.path = progress.path;
    // The bar ignores values outside its range, so a negative percentage is shown as 0.
    row.progress->setValue(qMax(0, progress.percent));
    if (progress.in_progress && !progress.complete) {
        // A paused download keeps reporting, at no speed.
        if (row.paused)
            ShowPaused(row);
        else
            row.detail->setText(
                tr("%1 of %2, %3/s").arg(Bytes(progress.received), Bytes(progress.total), Bytes(progress.speed)));
        return;
    }
    // The download has ended, complete or not. One that stopped short keeps only Clear; Open and
    // Show in Folder appear for a complete file.
    row.detail->setText(progress.complete ? tr("done, %1").arg(Bytes(progress.received))
                                          : tr("stopped at %1").arg(Bytes(progress.received)));
    for (QPushButton* running : {row.pause, row.resume, row.cancel}) running->hide();
    row.open->setVisible(progress.complete);
    row.show_in_folder->setVisible(progress.complete);
    row.clear->show();
}
