#include "cef/cef_command_line.h"

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() {
    return new CefCommandLine();
}

void CefCommandLine::AppendSwitch(const CefString& name) {
    AppendSwitchWithValue(name, CefString());
}

void CefCommandLine::AppendSwitchWithValue(const CefString& name, const CefString& value) {
    for (auto& entry : switches_) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    switches_.emplace_back(name, value);
}
