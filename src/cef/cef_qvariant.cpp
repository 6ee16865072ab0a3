#include "cef_qvariant.h"

#include <limits>

#include <QVariantList>
#include <QVariantMap>

#include "cef_qstring.h"

namespace cefrt {

namespace {

void SetNumber(CefValue& target, double number) {
    if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max() &&
        number == static_cast<int>(number))
        target.SetInt(static_cast<int>(number));
    else
        target.SetDouble(number);
}

}  // namespace

CefRefPtr<CefValue> ToCefValue(const QVariant& value) {
    CefRefPtr<CefValue> result = CefValue::Create();
    switch (value.userType()) {
    case QMetaType::Bool: result->SetBool(value.toBool()); break;
    case QMetaType::Int: result->SetInt(value.toInt()); break;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: SetNumber(*result, value.toDouble()); break;
    case QMetaType::Double: result->SetDouble(value.toDouble()); break;
    case QMetaType::QString: result->SetString(ToCef(value.toString())); break;
    case QMetaType::QVariantList: {
        CefRefPtr<CefListValue> list = CefListValue::Create();
        const QVariantList items = value.toList();
        for (int i = 0; i < items.size(); ++i) list->SetValue(size_t(i), ToCefValue(items[i]));
        result->SetList(list);
        break;
    }
    case QMetaType::QVariantMap: {
        CefRefPtr<CefDictionaryValue> dictionary = CefDictionaryValue::Create();
        const QVariantMap items = value.toMap();
        for (auto it = items.begin(); it != items.end(); ++it) dictionary->SetValue(ToCef(it.key()), ToCefValue(it.value()));
        result->SetDictionary(dictionary);
        break;
    }
    default: result->SetNull(); break;
    }
    return result;
}

QVariantList ToVariantList(CefRefPtr<CefListValue> list) {
    QVariantList values;
    for (size_t i = 0; i < list->GetSize(); ++i) {
        switch (list->GetType(i)) {
        case VTYPE_BOOL: values.append(list->GetBool(i)); break;
        case VTYPE_INT: values.append(list->GetInt(i)); break;
        case VTYPE_DOUBLE: values.append(list->GetDouble(i)); break;
        case VTYPE_STRING: values.append(FromCef(list->GetString(i))); break;
        default: values.append(QVariant()); break;
        }
    }
    return values;
}

}  // namespace cefrt
