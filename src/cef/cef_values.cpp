#include "cef/cef_values.h"

CefRefPtr<CefValue> CefValue::Create() {
    return new CefValue();
}

CefValueType CefValue::GetType() const { return type_; }
bool CefValue::GetBool() const { return type_ == VTYPE_BOOL && bool_; }
int CefValue::GetInt() const { return type_ == VTYPE_INT ? int_ : 0; }
double CefValue::GetDouble() const { return type_ == VTYPE_DOUBLE ? double_ : 0.0; }
CefString CefValue::GetString() const { return type_ == VTYPE_STRING ? string_ : CefString(); }
CefRefPtr<CefListValue> CefValue::GetList() const { return type_ == VTYPE_LIST ? list_ : nullptr; }
CefRefPtr<CefDictionaryValue> CefValue::GetDictionary() const { return type_ == VTYPE_DICTIONARY ? dictionary_ : nullptr; }

void CefValue::SetNull() { SetType(VTYPE_NULL); }
void CefValue::SetBool(bool value) { SetType(VTYPE_BOOL); bool_ = value; }
void CefValue::SetInt(int value) { SetType(VTYPE_INT); int_ = value; }
void CefValue::SetDouble(double value) { SetType(VTYPE_DOUBLE); double_ = value; }
void CefValue::SetString(const CefString& value) { SetType(VTYPE_STRING); string_ = value; }
void CefValue::SetList(CefRefPtr<CefListValue> value) { SetType(VTYPE_LIST); list_ = value; }
void CefValue::SetDictionary(CefRefPtr<CefDictionaryValue> value) { SetType(VTYPE_DICTIONARY); dictionary_ = value; }

void CefValue::SetType(CefValueType type) {
    type_ = type;
    bool_ = false;
    int_ = 0;
    double_ = 0;
    string_.clear();
    list_ = nullptr;
    dictionary_ = nullptr;
}

CefRefPtr<CefListValue> CefListValue::Create() {
    return new CefListValue();
}

CefRefPtr<CefValue> CefListValue::slot(size_t index) {
    if (index >= values_.size()) values_.resize(index + 1);
    if (!values_[index]) values_[index] = CefValue::Create();
    return values_[index];
}

CefValueType CefListValue::GetType(size_t index) const {
    return index < values_.size() && values_[index] ? values_[index]->GetType() : VTYPE_INVALID;
}

CefRefPtr<CefValue> CefListValue::GetValue(size_t index) const {
    if (index >= values_.size()) return nullptr;
    if (!values_[index]) return CefValue::Create();
    return values_[index];
}

bool CefListValue::GetBool(size_t index) const { auto v = GetValue(index); return v && v->GetBool(); }
int CefListValue::GetInt(size_t index) const { auto v = GetValue(index); return v ? v->GetInt() : 0; }
double CefListValue::GetDouble(size_t index) const { auto v = GetValue(index); return v ? v->GetDouble() : 0.0; }
CefString CefListValue::GetString(size_t index) const { auto v = GetValue(index); return v ? v->GetString() : CefString(); }

bool CefListValue::SetValue(size_t index, CefRefPtr<CefValue> value) {
    if (index >= values_.size()) values_.resize(index + 1);
    values_[index] = value;
    return true;
}
bool CefListValue::SetNull(size_t index) { slot(index)->SetNull(); return true; }
bool CefListValue::SetBool(size_t index, bool value) { slot(index)->SetBool(value); return true; }
bool CefListValue::SetInt(size_t index, int value) { slot(index)->SetInt(value); return true; }
bool CefListValue::SetDouble(size_t index, double value) { slot(index)->SetDouble(value); return true; }
bool CefListValue::SetString(size_t index, const CefString& value) { slot(index)->SetString(value); return true; }

CefRefPtr<CefDictionaryValue> CefDictionaryValue::Create() {
    return new CefDictionaryValue();
}

bool CefDictionaryValue::GetKeys(KeyList& keys) const {
    for (const auto& entry : values_) keys.push_back(entry.first);
    return true;
}

CefRefPtr<CefValue> CefDictionaryValue::GetValue(const CefString& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : it->second;
}

bool CefDictionaryValue::SetValue(const CefString& key, CefRefPtr<CefValue> value) {
    values_[key] = value;
    return true;
}

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
    CefRefPtr<CefProcessMessage> message = new CefProcessMessage();
    message->name_ = name;
    message->args_ = CefListValue::Create();
    return message;
}
