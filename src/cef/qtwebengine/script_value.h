#pragma once

#include <QString>
#include <QVariant>

namespace cefrt {

// The longest text a page function's value may take to come back, in characters (what Qt 5's channel
// carries of a call): beyond it the value is refused, so that neither the renderer nor the GUI thread
// spends seconds on it.
inline constexpr qint64 kScriptValueLimit = qint64(1) << 25;
// The deepest nesting of arrays and objects a value may have.
inline constexpr int kScriptValueDepth = 100;

// A page function's value, sent as its JSON text (strings exact to the UTF-16 unit, lone surrogates
// included), as the value Qt would have given: integral numbers as qlonglong, other numbers as double,
// null as a null QVariant. False, with the reason in `error`, for a text too large, too deep or not JSON.
bool ParseScriptValue(const QString& json, QVariant* value, QString* error);
// The reason given for a value whose text has `characters` characters, beyond the limit.
QString ScriptValueTooLarge(qint64 characters);
// The reason given for a value nested deeper than the limit.
QString ScriptValueTooDeep();

}  // namespace cefrt
