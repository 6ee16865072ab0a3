#pragma once

#include <QString>
#include <QUrl>

#include "cef/cef_string.h"

namespace cefrt {

// CefString holds UTF-16 like QString: conversions copy unit for unit.
inline CefString ToCef(const QString& text) {
    return CefString(text.toStdU16String());
}

inline QString FromCef(const CefString& text) {
    return QString::fromStdU16String(text.ToString16());
}

inline QUrl ToUrl(const CefString& url) {
    return QUrl(FromCef(url));
}

}  // namespace cefrt
