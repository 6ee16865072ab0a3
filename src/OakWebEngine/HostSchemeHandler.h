#pragma once

#include <OakWebEngine/AppScheme.h>

#include "cef/cef_scheme.h"

namespace OakWebEngine {

// Answers a scheme's requests through a host function (COakWebEngine::SetSchemeHandler).
class CHostSchemeFactory : public CefSchemeHandlerFactory {
public:
    explicit CHostSchemeFactory(SchemeHandlerFunction function) : function_(std::move(function)) {}
    CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                         const CefString& scheme_name, CefRefPtr<CefRequest> request) override;

private:
    SchemeHandlerFunction function_;
    IMPLEMENT_REFCOUNTING(CHostSchemeFactory);
};

}  // namespace OakWebEngine
