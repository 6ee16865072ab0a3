#include "script_value.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

namespace cefrt {

namespace {

// Whether a JSON text nests arrays and objects deeper than the limit.
bool TooDeep(const QString& json) {
    int depth = 0;
    bool in_string = false;
    for (int i = 0; i < json.size(); ++i) {
        const QChar c = json[i];
        if (in_string) {
            if (c == QLatin1Char('\\')) ++i;
            else if (c == QLatin1Char('"')) in_string = false;
        } else if (c == QLatin1Char('"')) {
            in_string = true;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('{')) {
            if (++depth > kScriptValueDepth) return true;
        } else if (c == QLatin1Char(']') || c == QLatin1Char('}')) {
            --depth;
        }
    }
    return false;
}

QVariant ToVariant(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Integers exact in a double, as Qt gives them.
        if (number == std::trunc(number) && std::fabs(number) <= 9007199254740992.0) return qlonglong(number);
        return number;
    }
    case QJsonValue::String: return value.toString();
    case QJsonValue::Array: {
        QVariantList items;
        for (const QJsonValue& item : value.toArray()) items.append(ToVariant(item));
        return items;
    }
    case QJsonValue::Object: {
        QVariantMap items;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) items.insert(it.key(), ToVariant(it.value()));
        return items;
    }
    default: return QVariant::fromValue(nullptr);
    }
}

}  // namespace

QString ScriptValueTooLarge(qint64 characters) {
    return QStringLiteral("the value is larger than the %1 characters that come back (%2)")
        .arg(kScriptValueLimit)
        .arg(characters);
}

QString ScriptValueTooDeep() {
    return QStringLiteral("the value is nested deeper than %1 levels").arg(kScriptValueDepth);
}

bool ParseScriptValue(const QString& json, QVariant* value, QString* error) {
    if (json.size() > kScriptValueLimit) {
        *error = ScriptValueTooLarge(json.size());
        return false;
    }
    // The page may have replaced what makes the text: it is checked as any page data is.
    if (TooDeep(json)) {
        *error = ScriptValueTooDeep();
        return false;
    }
    // In a list, because Qt 5 reads only a list or an object as a document.
    QJsonParseError parse_error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + json.toUtf8() + "]", &parse_error);
    if (parse_error.error != QJsonParseError::NoError || document.array().size() != 1) {
        *error = QStringLiteral("the value did not come back as JSON");
        return false;
    }
    *value = ToVariant(document.array().at(0));
    return true;
}

}  // namespace cefrt
