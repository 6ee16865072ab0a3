#pragma once

#include <QList>
#include <QString>
#include <QWebEngineScript>

namespace cefrt {

// Run in every frame before the page's scripts: executeCefFunction in the page's world, and the bridge
// (channel, frame reports) in the application world, where the bridge's channel is.
QList<QWebEngineScript> BridgeScripts();
// Expressions, run in the application world (they read the DOM only).
// The error name of a Chromium error page, or "" for any other document.
QString ErrorNameProbe();
// Expression: the URLs of every icon link of the document, in document order.
QString IconUrlsProbe();

}  // namespace cefrt
