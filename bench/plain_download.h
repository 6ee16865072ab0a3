#pragma once

// The plain host's downloads on either Qt major: Qt 6 renamed QWebEngineDownloadItem to
// QWebEngineDownloadRequest and its finished() signal to isFinishedChanged().
#include <functional>

#include <QString>
#include <QWebEngineProfile>

#if QT_VERSION_MAJOR == 5
#include <QWebEngineDownloadItem>
using PlainDownload = QWebEngineDownloadItem;
#else
#include <QWebEngineDownloadRequest>
using PlainDownload = QWebEngineDownloadRequest;
#endif

// Accepts every download of the profile as directory/name; `finished` runs on the GUI thread when one ends.
inline void AcceptPlainDownloads(QWebEngineProfile* profile, const QString& directory, const QString& name,
                                 std::function<void()> finished) {
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, [=](PlainDownload* item) {
        item->setDownloadDirectory(directory);
        item->setDownloadFileName(name);
#if QT_VERSION_MAJOR == 5
        QObject::connect(item, &PlainDownload::finished, finished);
#else
        QObject::connect(item, &PlainDownload::isFinishedChanged, [item, finished] {
            if (item->isFinished()) finished();
        });
#endif
        item->accept();
    });
}
