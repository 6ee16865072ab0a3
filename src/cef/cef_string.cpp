#include "cef/cef_string.h"

#include <QString>

#include "cef_qstring.h"

CefString::CefString(const std::wstring& s) : str_(QString::fromStdWString(s).toStdU16String()) {}
CefString::CefString(const wchar_t* s) : CefString(std::wstring(s ? s : L"")) {}
CefString::CefString(const std::string& utf8) : str_(QString::fromStdString(utf8).toStdU16String()) {}
CefString::CefString(const char* utf8) : CefString(std::string(utf8 ? utf8 : "")) {}

std::string CefString::ToString() const {
    return cefrt::FromUtf16Units(str_).toStdString();
}

std::wstring CefString::ToWString() const {
    return cefrt::FromUtf16Units(str_).toStdWString();
}
