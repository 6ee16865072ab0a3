#pragma once

#include "cef/cef_base.h"
#include "cef/cef_command_line.h"
#include "cef/cef_scheme.h"
#include "cef/cef_string.h"
#include "cef/cef_types.h"


struct CefSettings {
    int no_sandbox = 0;
    int multi_threaded_message_loop = 0;
    int windowless_rendering_enabled = 0;
    int command_line_args_disabled = 0;
    int ignore_certificate_errors = 0;
    int log_severity = LOGSEVERITY_DEFAULT;
    int remote_debugging_port = 0;
    CefString browser_subprocess_path;
    CefString cache_path;
    CefString log_file;
    CefString locale;
    CefString user_agent;            // empty: Chromium's own
    CefString accept_language_list;  // empty: the locale's
};

struct CefMainArgs {
    CefMainArgs() = default;
    CefMainArgs(int argc_, char** argv_) : argc(argc_), argv(argv_) {}
    int argc = 0;
    char** argv = nullptr;
};

class CefResourceBundleHandler;
class CefBrowserProcessHandler;
class CefRenderProcessHandler;

class CefApp : public virtual CefBaseRefCounted {
public:
    virtual void OnBeforeCommandLineProcessing(const CefString& process_type, CefRefPtr<CefCommandLine> command_line) {
        (void)process_type;
        (void)command_line;
    }
    virtual void OnRegisterCustomSchemes(CefSchemeRegistrar* registrar) { (void)registrar; }
    virtual CefResourceBundleHandler* GetResourceBundleHandler() { return nullptr; }
    virtual CefBrowserProcessHandler* GetBrowserProcessHandler() { return nullptr; }
    virtual CefRenderProcessHandler* GetRenderProcessHandler() { return nullptr; }
};

// Starts the runtime: maps the settings onto Qt WebEngine and starts the runtime's UI thread.
// Call on the GUI thread after the QApplication exists and before any page is created.
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application,
                   void* windows_sandbox_info);
// Closes every browser and stops the UI thread; harmless when repeated or without CefInitialize.
void CefShutdown();
void CefEnableHighDPISupport();
