#pragma once

#include <QString>

#include "cef/cef_scheme.h"

namespace OakWebEngine {

// Serves a folder, or a Qt resource prefix (":/..."), as one host of a scheme (COakWebEngine::MapFolderToHost).
class CFolderSchemeFactory : public CefSchemeHandlerFactory {
public:
    explicit CFolderSchemeFactory(const QString& folder);
    CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                         const CefString& scheme_name, CefRefPtr<CefRequest> request) override;

private:
    QString root_;  // absolute; for a folder, with its links resolved
    bool is_resource_;
    IMPLEMENT_REFCOUNTING(CFolderSchemeFactory);
};

}  // namespace OakWebEngine
