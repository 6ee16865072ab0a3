#pragma once

#include <string>
#include <utility>

// UTF-16 text, as CEF's strings are.
class CefString {
public:
    CefString() = default;
    CefString(const std::u16string& s) : str_(s) {}
    CefString(std::u16string&& s) : str_(std::move(s)) {}
    CefString(const char16_t* s) : str_(s ? s : u"") {}
    CefString(const std::wstring& s);
    CefString(const wchar_t* s);
    CefString(const std::string& utf8);
    CefString(const char* utf8);

    std::string ToString() const;      // UTF-8
    std::wstring ToWString() const;    // UTF-32 on Linux
    const std::u16string& ToString16() const { return str_; }

    bool empty() const { return str_.empty(); }
    size_t length() const { return str_.size(); }
    void clear() { str_.clear(); }

    bool operator==(const CefString& other) const { return str_ == other.str_; }
    bool operator!=(const CefString& other) const { return str_ != other.str_; }
    bool operator<(const CefString& other) const { return str_ < other.str_; }

private:
    std::u16string str_;
};
