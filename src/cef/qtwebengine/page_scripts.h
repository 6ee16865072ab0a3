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
// Scripts run in the page's world, where its functions are. The helper, constant so that Chromium
// compiles it once, makes a document able to answer the two expressions after it.
QString ResultHelperScript();
// The answer to the call `expression`, as a map: "v" the value, "e" an exception's text, "p" a
// Promise kept under `token` until it settles, "g" when the document has no helper.
QString CallWithResultScript(const QString& token, const QString& expression);
// The answer kept under `token` ("v" or "e"), "p" while unsettled, "g" as above.
QString CallResultScript(const QString& token);

}  // namespace cefrt
