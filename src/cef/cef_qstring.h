#pragma once

#include <QString>
#include <QUrl>

#include "cef/cef_string.h"

namespace cefrt {

// CefString holds UTF-16 like QString: conversions copy unit for unit.
inline CefString ToCef(const QString& text) {
    return CefString(text.toStdU16String());
}

// Not QString::fromUtf16: it takes a leading U+FEFF or U+FFFE for a byte order mark and drops it or
// swaps every unit, and page text may start with either.
inline QString FromUtf16Units(const std::u16string& units) {
    return QString(reinterpret_cast<const QChar*>(units.data()), int(units.size()));
}

inline QString FromCef(const CefString& text) {
    return FromUtf16Units(text.ToString16());
}

inline QUrl ToUrl(const CefString& url) {
    return QUrl(FromCef(url));
}

}  // namespace cefrt
