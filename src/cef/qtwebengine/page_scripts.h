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
// Expression: the answer to the call `expression`, as a map: "v" the value, "e" an exception's text,
// "p" a Promise kept under `token` until it settles.
QString CallWithResultScript(const QString& token, const QString& expression);
// Expression: the answer kept under `token` ("v" or "e"), "p" while unsettled, "g" when the document
// that kept it is gone.
QString CallResultScript(const QString& token);

}  // namespace cefrt
