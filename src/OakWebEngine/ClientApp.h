#pragma once

#include <QMap>
#include <QString>

#include "cef/cef_app.h"

namespace OakWebEngine {

// Hands the composed Chromium switches to the runtime's command line.
class CClientApp : public CefApp {
public:
    CClientApp() = default;
    void OnBeforeCommandLineProcessing(const CefString& process_type, CefRefPtr<CefCommandLine> command_line) override;

    QMap<QString, QString> map_commands;

    IMPLEMENT_REFCOUNTING(CClientApp);
};

}  // namespace OakWebEngine
