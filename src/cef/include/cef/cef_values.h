/*
 * Models JSON-like data as a tree of reference-counted nodes and the named messages that carry it.
 * A CefValue is one node, tagged with its type; lists and dictionaries hold CefValue references,
 * and a CefValue can hold a list or dictionary in turn, which is how nesting arises. A
 * CefProcessMessage pairs a name with one list of arguments.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cef/cef_base.h"
#include "cef/cef_string.h"

// Numbered in order from 0, so VTYPE_LIST is 8; an enumerator inserted midway would renumber those
// after it.
enum cef_value_type_t {
    VTYPE_INVALID = 0,
    VTYPE_NULL,
    VTYPE_BOOL,
    VTYPE_INT,
    VTYPE_DOUBLE,
    VTYPE_STRING,
    VTYPE_BINARY,
    VTYPE_DICTIONARY,
    VTYPE_LIST,
};
typedef cef_value_type_t CefValueType;

enum cef_process_id_t {
    PID_BROWSER = 0,
    PID_RENDERER,
};
typedef cef_process_id_t CefProcessId;

// Declared ahead because CefValue refers to both containers while both store CefValue references.
class CefListValue;
class CefDictionaryValue;

class CefValue : public CefBaseRefCounted {
public:
    static CefRefPtr<CefValue> Create();

    CefValueType GetType() const;
    bool GetBool() const;
    int GetInt() const;
    double GetDouble() const;
    CefString GetString() const;
    // Null unless the value holds a list (a dictionary).
    CefRefPtr<CefListValue> GetList() const;
    CefRefPtr<CefDictionaryValue> GetDictionary() const;

    void SetNull();
    void SetBool(bool value);
    void SetInt(int value);
    void SetDouble(double value);
    void SetString(const CefString& value);
    // The value holds `value` itself, not a copy.
    void SetList(CefRefPtr<CefListValue> value);
    void SetDictionary(CefRefPtr<CefDictionaryValue> value);
    // A stand-in for value kinds the runtime does not carry (binary).
    void SetType(CefValueType type);

private:
    // Starts as VTYPE_INVALID, which is distinct from VTYPE_NULL, the type of an explicit null.
    CefValueType type_ = VTYPE_INVALID;
    bool bool_ = false;
    int int_ = 0;
    double double_ = 0;
    CefString string_;
    CefRefPtr<CefListValue> list_;
    CefRefPtr<CefDictionaryValue> dictionary_;

    IMPLEMENT_REFCOUNTING(CefValue);
};

class CefListValue : public CefBaseRefCounted {
public:
    static CefRefPtr<CefListValue> Create();

    size_t GetSize() const { return values_.size(); }
    CefValueType GetType(size_t index) const;
    CefRefPtr<CefValue> GetValue(size_t index) const;
    bool GetBool(size_t index) const;
    int GetInt(size_t index) const;
    double GetDouble(size_t index) const;
    CefString GetString(size_t index) const;

    bool SetValue(size_t index, CefRefPtr<CefValue> value);
    bool SetNull(size_t index);
    bool SetBool(size_t index, bool value);
    bool SetInt(size_t index, int value);
    bool SetDouble(size_t index, double value);
    bool SetString(size_t index, const CefString& value);

private:
    CefRefPtr<CefValue> slot(size_t index);
    // Holds references, so copying an element shares the value instead of duplicating it.
    std::vector<CefRefPtr<CefValue>> values_;

    IMPLEMENT_REFCOUNTING(CefListValue);
};

class CefDictionaryValue : public CefBaseRefCounted {
public:
    typedef std::vector<CefString> KeyList;
    static CefRefPtr<CefDictionaryValue> Create();

    size_t GetSize() const { return values_.size(); }
    // Tests the key alone: a key whose value is of type VTYPE_NULL still counts as present.
    bool HasKey(const CefString& key) const { return values_.count(key) > 0; }
    // The keys in their sort order.
    bool GetKeys(KeyList& keys) const;
    // Null for a key the dictionary does not hold.
    CefRefPtr<CefValue> GetValue(const CefString& key) const;
    bool SetValue(const CefString& key, CefRefPtr<CefValue> value);

private:
    // The map keeps keys unique and sorted, which gives GetKeys() its order.
    std::map<CefString, CefRefPtr<CefValue>> values_;

    IMPLEMENT_REFCOUNTING(CefDictionaryValue);
};

class CefProcessMessage : public CefBaseRefCounted {
public:
    static CefRefPtr<CefProcessMessage> Create(const CefString& name);

    CefString GetName() const { return name_; }
    // Hands out the message's own list, not a copy: arguments set through the returned reference
    // become part of this message.
    CefRefPtr<CefListValue> GetArgumentList() const { return args_; }

private:
    CefString name_;
    CefRefPtr<CefListValue> args_;

    IMPLEMENT_REFCOUNTING(CefProcessMessage);
};
