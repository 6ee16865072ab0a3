#include "ScriptJson.h"

#include <cmath>
#include <utility>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>
#include <QVariantHash>
#include <QVariantMap>

#include "cefrt/script_bounds.h"

namespace OakWebEngine {

namespace {

bool ToVariant(const QJsonValue& value, int depth, QVariant* out) {
    switch (value.type()) {
    case QJsonValue::Bool: *out = value.toBool(); return true;
    case QJsonValue::Double: *out = value.toDouble(); return true;
    case QJsonValue::String: *out = value.toString(); return true;
    case QJsonValue::Array: {
        if (depth >= cefrt::ScriptValueDepthLimit()) return false;
        QVariantList list;
        const QJsonArray array = value.toArray();
        list.reserve(array.size());
        for (const QJsonValue& item : array) {
            QVariant converted;
            if (!ToVariant(item, depth + 1, &converted)) return false;
            list.append(converted);
        }
        *out = list;
        return true;
    }
    case QJsonValue::Object: {
        if (depth >= cefrt::ScriptValueDepthLimit()) return false;
        QVariantMap map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            QVariant converted;
            if (!ToVariant(it.value(), depth + 1, &converted)) return false;
            map.insert(it.key(), converted);
        }
        *out = map;
        return true;
    }
    default: *out = QVariant::fromValue(nullptr); return true;
    }
}

void AppendString(const QString& text, QString* out) {
    out->append('"');
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text[i];
        const ushort u = c.unicode();
        if (u == '"' || u == '\\') {
            out->append('\\');
            out->append(c);
        } else if (u < 0x20 || u == 0xfeff || u == 0x2028 || u == 0x2029 ||
                   (c.isHighSurrogate() && (i + 1 == size || !text[i + 1].isLowSurrogate())) ||
                   (c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate()))) {
            // A lone surrogate escaped survives every UTF-8 step on the way.
            out->append(QStringLiteral("\\u%1").arg(u, 4, 16, QChar('0')));
        } else {
            out->append(c);
        }
    }
    out->append('"');
}

class Writer {
public:
    explicit Writer(QString subject) : subject_(std::move(subject)) {}
    QString text;
    QString reason;

    bool Write(const QVariant& value, int depth) {
        switch (static_cast<QMetaType::Type>(value.userType())) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr: text += QLatin1String("null"); return true;
        case QMetaType::Bool: text += value.toBool() ? QLatin1String("true") : QLatin1String("false"); return true;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Float:
        case QMetaType::Double: {
            const double number = value.toDouble();
            if (std::isfinite(number))
                text += QString::number(number, 'g', QLocale::FloatingPointShortest);
            else
                text += QLatin1String("null");
            return true;
        }
        case QMetaType::QString: AppendString(value.toString(), &text); return true;
        case QMetaType::QStringList: return WriteList(QVariant(value.toStringList()).toList(), depth);
        case QMetaType::QVariantList: return WriteList(value.toList(), depth);
        case QMetaType::QVariantMap: return WriteMap(value.toMap(), depth);
        case QMetaType::QVariantHash: {
            const QVariantHash hash = value.toHash();
            QVariantMap map;
            for (auto it = hash.begin(); it != hash.end(); ++it) map.insert(it.key(), it.value());
            return WriteMap(map, depth);
        }
        case QMetaType::QJsonValue: return Write(value.toJsonValue().toVariant(), depth);
        case QMetaType::QJsonArray: return WriteList(value.toJsonArray().toVariantList(), depth);
        case QMetaType::QJsonObject: return WriteMap(value.toJsonObject().toVariantMap(), depth);
        case QMetaType::QJsonDocument: {
            const QJsonDocument document = value.toJsonDocument();
            if (document.isArray()) return WriteList(document.array().toVariantList(), depth);
            if (document.isObject()) return WriteMap(document.object().toVariantMap(), depth);
            text += QLatin1String("null");
            return true;
        }
        default:
            reason = QStringLiteral("%1 holds a value of type %2, which JSON cannot carry.")
                         .arg(subject_, QLatin1String(value.typeName()));
            return false;
        }
    }

private:
    const QString subject_;

    bool Deeper(int depth) {
        if (depth < cefrt::ScriptValueDepthLimit()) return true;
        reason = QStringLiteral("%1 nests more than %2 arrays and objects.").arg(subject_).arg(cefrt::ScriptValueDepthLimit());
        return false;
    }
    bool WriteList(const QVariantList& list, int depth) {
        if (!Deeper(depth)) return false;
        text += '[';
        for (int i = 0; i < list.size(); ++i) {
            if (i > 0) text += ',';
            if (!Write(list[i], depth + 1)) return false;
        }
        text += ']';
        return true;
    }
    bool WriteMap(const QVariantMap& map, int depth) {
        if (!Deeper(depth)) return false;
        text += '{';
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (it != map.begin()) text += ',';
            AppendString(it.key(), &text);
            text += ':';
            if (!Write(it.value(), depth + 1)) return false;
        }
        text += '}';
        return true;
    }
};

}  // namespace

bool ReadScriptCall(const QString& text, QString* name, QVariantList* args, QString* reason) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    const QJsonArray call = document.array();
    if (error.error != QJsonParseError::NoError || !document.isArray() || call.isEmpty() || !call.first().isString()) {
        *reason = QStringLiteral("The call arrived incomplete or malformed.");
        return false;
    }
    *name = call.first().toString();
    args->clear();
    args->reserve(call.size() - 1);
    for (int i = 1; i < call.size(); ++i) {
        QVariant value;
        if (!ToVariant(call[i], 0, &value)) {
            *reason = QStringLiteral("The arguments nest more than %1 arrays and objects.")
                          .arg(cefrt::ScriptValueDepthLimit());
            return false;
        }
        args->append(value);
    }
    return true;
}

bool WriteScriptJson(const QVariant& value, QString* text, QString* reason, const QString& subject) {
    Writer writer(subject);
    if (!writer.Write(value, 0)) {
        *reason = writer.reason;
        return false;
    }
    if (writer.text.size() > cefrt::ScriptTextSizeLimit()) {
        *reason = QStringLiteral("%1 is larger than the bridge carries (%2 characters of JSON; at most %3).")
                      .arg(subject)
                      .arg(writer.text.size())
                      .arg(cefrt::ScriptTextSizeLimit());
        return false;
    }
    *text = std::move(writer.text);
    return true;
}

}  // namespace OakWebEngine
