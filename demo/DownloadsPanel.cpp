#include "DownloadsPanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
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
    const QString safe = QFileInfo(name.isEmpty() ? QStringLiteral("download") : name).fileName();
    QString path = QDir(folder).filePath(safe);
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
    const QString name = QFileInfo(path).fileName();
    QMetaObject::invokeMethod(this, [this, id, name] { AddRow(id, name); }, Qt::QueuedConnection);
}

void DownloadsPanel::OnDownloadUpdated(std::shared_ptr<CCallBackDownloadUpdatedInterface> handle) {
    const Progress progress{handle->GetID(),          handle->GetPercentComplete(), handle->GetReceivedBytes(),
                            handle->GetTotalBytes(),  handle->GetCurrentSpeed(),    handle->IsComplete(),
                            handle->IsInProgress(),   handle->GetFullPath()};
    QMetaObject::invokeMethod(this, [this, progress, handle] { UpdateRow(progress, handle); }, Qt::QueuedConnection);
}

void DownloadsPanel::AddRow(int id, const QString& name) {
    if (rows_.count(id)) return;
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    Row row{new QLabel(name, line),         new QProgressBar(line),        new QLabel(line),
            new QPushButton(tr("Pause"), line), new QPushButton(tr("Resume"), line), new QPushButton(tr("Cancel"), line),
            nullptr};
    row.progress->setRange(0, 100);
    row.resume->setEnabled(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{row.name, row.progress, row.detail, row.pause, row.resume, row.cancel})
        layout->addWidget(widget);
    connect(row.pause, &QPushButton::clicked, this, [this, id] {
        if (auto& handle = rows_[id].handle) handle->Pause();
        rows_[id].resume->setEnabled(true);
        rows_[id].pause->setEnabled(false);
    });
    connect(row.resume, &QPushButton::clicked, this, [this, id] {
        if (auto& handle = rows_[id].handle) handle->Resume();
        rows_[id].resume->setEnabled(false);
        rows_[id].pause->setEnabled(true);
    });
    connect(row.cancel, &QPushButton::clicked, this, [this, id] {
        if (auto& handle = rows_[id].handle) handle->Cancel();
    });
    rows_layout_->addWidget(line);
    rows_[id] = row;
    emit DownloadAdded();
}

void DownloadsPanel::UpdateRow(const Progress& progress, std::shared_ptr<CCallBackDownloadUpdatedInterface> handle) {
    auto it = rows_.find(progress.id);
    if (it == rows_.end()) return;
    Row& row = it->second;
    row.handle = handle;
    row.progress->setValue(qMax(0, progress.percent));
    if (progress.complete) {
        row.detail->setText(tr("done, %1").arg(Bytes(progress.received)));
    } else if (progress.in_progress) {
        row.detail->setText(tr("%1 of %2, %3/s").arg(Bytes(progress.received), Bytes(progress.total), Bytes(progress.speed)));
        return;
    } else {
        row.detail->setText(tr("stopped at %1").arg(Bytes(progress.received)));
    }
    row.pause->setEnabled(false);
    row.resume->setEnabled(false);
    row.cancel->setEnabled(false);
}
