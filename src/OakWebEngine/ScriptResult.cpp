#include "ScriptResult.h"

#include <QCoreApplication>
#include <QVariantList>
#include <QVariantMap>

#include "CefText.h"
#include "OakLog.h"

namespace OakWebEngine {

namespace {

QVariant ToVariant(const CefRefPtr<CefValue>& value) {
    if (!value) return QVariant::fromValue(nullptr);
    switch (value->GetType()) {
    case VTYPE_BOOL: return value->GetBool();
    case VTYPE_INT: return value->GetInt();
    case VTYPE_DOUBLE: return value->GetDouble();
    case VTYPE_STRING: return ToQString(value->GetString());
    case VTYPE_LIST: {
        QVariantList items;
        CefRefPtr<CefListValue> list = value->GetList();
        for (size_t i = 0; i < list->GetSize(); ++i) items.append(ToVariant(list->GetValue(i)));
        return items;
    }
    case VTYPE_DICTIONARY: {
        QVariantMap items;
        CefRefPtr<CefDictionaryValue> dictionary = value->GetDictionary();
        CefDictionaryValue::KeyList keys;
        dictionary->GetKeys(keys);
        for (const CefString& key : keys) items.insert(ToQString(key), ToVariant(dictionary->GetValue(key)));
        return items;
    }
    default: return QVariant::fromValue(nullptr);
    }
}

}  // namespace

CScriptResult::CScriptResult(const QString& func, Answer callback) : func_(func), callback_(std::move(callback)) {}

CScriptResult::CScriptResult(const QString& func, const std::function<void(const QVariant&)>& callback)
    : func_(func) {
    if (callback) callback_ = [callback](bool ok, const QVariant& value, const QString&) { callback(ok ? value : QVariant()); };
}

CScriptResult::~CScriptResult() {
    if (answered_) return;
    OAK_LOG(4, "OakWebEngine::CWebEnginePage::RunJavaScript",
            "RunJavaScript failed, function name: %s, the page went away before answering.", func_.toStdString().c_str());
    Fail(QStringLiteral("the page went away before answering"));
}

void CScriptResult::OnEvaluated(CefRefPtr<CefValue> result, const CefString& error) {
    if (answered_) return;
    if (!error.empty()) {
        OAK_LOG(4, "OakWebEngine::CWebEnginePage::RunJavaScript", "RunJavaScript failed, function name: %s, %s.",
                func_.toStdString().c_str(), error.ToString().c_str());
        Fail(ToQString(error));
        return;
    }
    answered_ = true;
    if (callback_) callback_(true, ToVariant(result), QString());
}

void CScriptResult::Fail(const QString& reason) {
    if (answered_) return;
    answered_ = true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!callback_ || !app) return;
    Answer callback = std::move(callback_);
    QMetaObject::invokeMethod(app, [callback, reason] { callback(false, QVariant(), reason); }, Qt::QueuedConnection);
}

}  // namespace OakWebEngine
