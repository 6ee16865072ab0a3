#pragma once

// Qt 6 renamed the download item and its progress signal.
#include <QtGlobal>
#if QT_VERSION_MAJOR >= 6
#include <QWebEngineDownloadRequest>
#else
#include <QWebEngineDownloadItem>
#endif

namespace cefrt {

#if QT_VERSION_MAJOR >= 6
using DownloadRequest = QWebEngineDownloadRequest;
#else
using DownloadRequest = QWebEngineDownloadItem;
#endif

}  // namespace cefrt
