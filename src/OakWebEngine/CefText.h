#pragma once

#include <QString>

#include "cef/cef_string.h"

namespace OakWebEngine {

// Unit for unit: QString::fromUtf16 would take a leading U+FEFF or U+FFFE of page text for a byte order
// mark and drop it or swap every unit.
inline QString ToQString(const CefString& text) {
    const std::u16string& units = text.ToString16();
    return QString(reinterpret_cast<const QChar*>(units.data()), int(units.size()));
}

inline CefString ToCef(const QString& text) {
    return CefString(text.toStdU16String());
}

}  // namespace OakWebEngine
