#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include "cef/cef_app.h"

namespace OakWebEngine {

// Hands the composed Chromium switches to the runtime's command line, and the host's schemes to its registrar.
class CClientApp : public CefApp {
public:
    CClientApp() = default;
    void OnBeforeCommandLineProcessing(const CefString& process_type, CefRefPtr<CefCommandLine> command_line) override;
    void OnRegisterCustomSchemes(CefSchemeRegistrar* registrar) override;

    QMap<QString, QString> map_commands;
    QList<QPair<QString, int>> list_schemes;  // name, CEF scheme options

    IMPLEMENT_REFCOUNTING(CClientApp);
};

}  // namespace OakWebEngine
