#pragma once

#include <map>
#include <vector>

#include "cef/cef_base.h"
#include "cef/cef_string.h"

// The browser process's Chromium switches, in the order they were appended.
class CefCommandLine : public CefBaseRefCounted {
public:
    static CefRefPtr<CefCommandLine> CreateCommandLine();

    void AppendSwitch(const CefString& name);
    void AppendSwitchWithValue(const CefString& name, const CefString& value);
    // name → value pairs, one per name, in first-appended order.
    std::vector<std::pair<CefString, CefString>> GetSwitches() const { return switches_; }

private:
    std::vector<std::pair<CefString, CefString>> switches_;

    IMPLEMENT_REFCOUNTING(CefCommandLine);
};
