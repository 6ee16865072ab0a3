/*
 * Opens a developer tools window on the page's browser, creating the dialog at the first call and
 * keeping it for later ones.
 */
#include <OakWebEngine/WebEnginePage.h>

#include "PageCallGuard.h"
#include "WebDevToolDialog.h"
#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

void CWebEnginePage::OpenDeveloperDebugTool() {
    if (!BrowserCallAllowed(this, "OakWebEngine::CWebEnginePage::OpenDeveloperDebugTool")) return;
    if (!d_ptr || !d_ptr->cef_browser) return;
    if (!d_ptr->dev_tool_dialog) d_ptr->dev_tool_dialog = new CWebDevToolDialog(this);
    CWebDevToolDialog* dialog = d_ptr->dev_tool_dialog;
    dialog->resize(800, 600);
    // Set again on each call, so a kept dialog inspects the browser the page has now.
    dialog->SetInspectedBrowser(d_ptr->cef_browser);
    dialog->CreateDevToolsBrowser();
    dialog->show();
}

}  // namespace OakWebEngine
