// What a plain Qt WebEngine host spells differently on Qt 5 and Qt 6, so the benchmarks need no #if.
#pragma once

#include <QObject>
#include <QtGlobal>

#if QT_VERSION_MAJOR >= 6
#include <QWebEngineDownloadRequest>
using PlainDownload = QWebEngineDownloadRequest;
#else
#include <QWebEngineDownloadItem>
using PlainDownload = QWebEngineDownloadItem;
#endif

// Calls `finished()` on the GUI thread once the download has ended, whichever way it ended.
template <class Finished>
void OnPlainDownloadFinished(PlainDownload* download, Finished finished) {
#if QT_VERSION_MAJOR >= 6
    QObject::connect(download, &QWebEngineDownloadRequest::isFinishedChanged, download, [download, finished] {
        if (download->isFinished()) finished();
    });
#else
    QObject::connect(download, &QWebEngineDownloadItem::finished, download, finished);
#endif
}
