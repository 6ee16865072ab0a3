#include "ClientApp.h"

#include "CefText.h"

namespace OakWebEngine {

void CClientApp::OnBeforeCommandLineProcessing(const CefString&, CefRefPtr<CefCommandLine> command_line) {
    for (auto it = map_commands.constBegin(); it != map_commands.constEnd(); ++it)
        command_line->AppendSwitchWithValue(ToCef(it.key()), ToCef(it.value()));
}

void CClientApp::OnRegisterCustomSchemes(CefSchemeRegistrar* registrar) {
    for (const auto& scheme : list_schemes) registrar->AddCustomScheme(ToCef(scheme.first), scheme.second);
}

}  // namespace OakWebEngine
