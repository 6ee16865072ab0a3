#include "ClientApp.h"

namespace OakWebEngine {

void CClientApp::OnBeforeCommandLineProcessing(const CefString&, CefRefPtr<CefCommandLine> command_line) {
    for (auto it = map_commands.constBegin(); it != map_commands.constEnd(); ++it)
        command_line->AppendSwitchWithValue(CefString(it.key().toStdU16String()), CefString(it.value().toStdU16String()));
}

void CClientApp::OnRegisterCustomSchemes(CefSchemeRegistrar* registrar) {
    for (const auto& scheme : list_schemes) registrar->AddCustomScheme(CefString(scheme.first.toStdU16String()), scheme.second);
}

}  // namespace OakWebEngine
