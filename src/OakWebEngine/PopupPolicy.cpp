#include "PopupPolicy.h"

#include <QStringList>

namespace OakWebEngine {

const char* PopupRefusal(const QUrl& target, const QUrl& opener, bool user_gesture) {
    if (!user_gesture) return "the user did not ask for it";
    if (target.isEmpty()) return "it has no URL to load";
    const QString scheme = target.scheme();
    // Browser pages and documents a page makes itself; Chromium keeps pages from navigating to them.
    static const QStringList never = {"data", "javascript", "chrome", "chrome-error", "devtools", "view-source"};
    if (never.contains(scheme)) return "pages may not open its scheme";
    // Chromium names a target it refused "about:blank#blocked".
    if (scheme == QLatin1String("about") && target != QUrl(QStringLiteral("about:blank")))
        return "pages may not open about: documents other than about:blank";
    if (scheme == QLatin1String("file") && opener.scheme() != QLatin1String("file"))
        return "only a file page may open a file";
    return nullptr;
}

}  // namespace OakWebEngine
