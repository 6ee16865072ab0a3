#pragma once

#include <QList>
#include <QString>

#include "cef/cef_scheme.h"

namespace cefrt {

// A scheme from CefApp::OnRegisterCustomSchemes.
struct CustomScheme {
    QString name;  // lower case
    int options = 0;
};

// The schemes registered during CefInitialize; fixed from then on.
const QList<CustomScheme>& CustomSchemes();
// Collects the application's schemes; false for an invalid or taken name. CefInitialize only.
bool AddCustomScheme(const QString& name, int options);

// The factory for `host` of `scheme`, else the scheme's factory for every host; null when none. Any thread.
CefRefPtr<CefSchemeHandlerFactory> FindSchemeHandlerFactory(const QString& scheme, const QString& host);

}  // namespace cefrt
