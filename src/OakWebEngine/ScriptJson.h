#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace OakWebEngine {

// A page's call, the JSON text [name, ...args]: false, with the reason, when it is not that or nests more
// deeply than the bridge carries. Numbers become doubles, null a null QVariant of type nullptr_t.
bool ReadScriptCall(const QString& text, QString* name, QVariantList* args, QString* reason);

// A host's value as JSON text, strings exactly (lone surrogates as escapes): false, with the reason (whose
// first words are `subject`), for a value JSON cannot carry, one too deep or too long for the bridge.
bool WriteScriptJson(const QVariant& value, QString* text, QString* reason,
                     const QString& subject = QStringLiteral("The answer"));

}  // namespace OakWebEngine
