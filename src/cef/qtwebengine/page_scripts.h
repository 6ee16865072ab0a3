#pragma once

#include <QList>
#include <QString>
#include <QWebEngineScript>

namespace cefrt {

// The messages the host takes at a time from a page, and their size in characters (more when one
// message alone is larger): the page sends no more until it hears that some were taken.
inline constexpr int kTakeMessages = 32;
inline constexpr qint64 kTakeSize = qint64(1) << 23;

// Run in every frame before the page's scripts: executeCefFunction in the page's world, and the bridge
// (channel, frame reports) in the application world, where the bridge's channel is.
QList<QWebEngineScript> BridgeScripts();
// Expressions, run in the application world (they read the DOM only).
// The error name of a Chromium error page, or "" for any other document.
QString ErrorNameProbe();
#if QT_VERSION_MAJOR < 6
// Marks the current document as the one a main-frame load started from (Qt 5 tells no load's outcome).
QString LoadStartMark();
// The error name, as above, and whether the document is the one the load started from.
QString LoadEndProbe();
#endif
// Expression: the URLs of every icon link of the document, in document order.
QString IconUrlsProbe();
// Expression: a random identity of the document, the same for as long as the document lives.
QString DocumentIdProbe();
// Scripts run in the page's world, where its functions are. The helper, constant so that Chromium
// compiles it once, makes a document able to answer the two expressions after it.
QString ResultHelperScript();
// The answer to the call `expression`: a finite number, a boolean or a string without surrogates as it
// is; otherwise a map: "j" the value's JSON text, "d" for a value nested too deep, "r" the length of a
// text too long to come back, "e" an exception's text, "p" the slot of a Promise kept until it settles,
// "g" when the document has no helper.
QString CallWithResultScript(const QString& expression);
// The answer kept in `slot` (as above), "p" while unsettled, "g" as above.
QString CallResultScript(qint64 slot);

}  // namespace cefrt
