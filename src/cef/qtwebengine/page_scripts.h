#pragma once

#include <QString>
#include <QWebEngineScript>

namespace cefrt {

// Installs executeCefFunction and the frame reporter in every frame before the page's scripts.
QWebEngineScript BridgeScript();
// Expression: the error name of a Chromium error page, or "" for any other document.
QString ErrorNameProbe();
// Expression: the URLs of every icon link of the document, in document order.
QString IconUrlsProbe();

}  // namespace cefrt
