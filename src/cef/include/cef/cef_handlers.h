#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "cef/cef_base.h"
#include "cef/cef_browser.h"
#include "cef/cef_callback.h"
#include "cef/cef_request.h"
#include "cef/cef_string.h"
#include "cef/cef_types.h"
#include "cef/cef_values.h"

// ---- context menu ----
enum cef_context_menu_type_flags_t {
    CM_TYPEFLAG_NONE = 0,
    CM_TYPEFLAG_PAGE = 1 << 0,
    CM_TYPEFLAG_FRAME = 1 << 1,
    CM_TYPEFLAG_LINK = 1 << 2,
    CM_TYPEFLAG_MEDIA = 1 << 3,
    CM_TYPEFLAG_SELECTION = 1 << 4,
    CM_TYPEFLAG_EDITABLE = 1 << 5,
};
typedef int cef_context_menu_type_flags_mask_t;

class CefContextMenuParams : public virtual CefBaseRefCounted {
public:
    virtual int GetXCoord() = 0;
    virtual int GetYCoord() = 0;
    virtual cef_context_menu_type_flags_mask_t GetTypeFlags() = 0;
    virtual CefString GetLinkUrl() = 0;
    virtual CefString GetSelectionText() = 0;
    virtual bool IsEditable() = 0;
};

class CefMenuModel : public virtual CefBaseRefCounted {
public:
    virtual size_t GetCount() = 0;
    virtual bool Clear() = 0;
    virtual CefString GetLabelAt(size_t index) = 0;
    virtual bool RemoveAt(size_t index) = 0;
};

// ---- keyboard ----
enum cef_key_event_type_t {
    KEYEVENT_RAWKEYDOWN = 0,
    KEYEVENT_KEYDOWN,
    KEYEVENT_KEYUP,
    KEYEVENT_CHAR,
};

enum cef_event_flags_t {
    EVENTFLAG_NONE = 0,
    EVENTFLAG_CAPS_LOCK_ON = 1 << 0,
    EVENTFLAG_SHIFT_DOWN = 1 << 1,
    EVENTFLAG_CONTROL_DOWN = 1 << 2,
    EVENTFLAG_ALT_DOWN = 1 << 3,
    EVENTFLAG_LEFT_MOUSE_BUTTON = 1 << 4,
    EVENTFLAG_MIDDLE_MOUSE_BUTTON = 1 << 5,
    EVENTFLAG_RIGHT_MOUSE_BUTTON = 1 << 6,
    EVENTFLAG_COMMAND_DOWN = 1 << 7,
    EVENTFLAG_NUM_LOCK_ON = 1 << 8,
    EVENTFLAG_IS_KEY_PAD = 1 << 9,
    EVENTFLAG_IS_LEFT = 1 << 10,
    EVENTFLAG_IS_RIGHT = 1 << 11,
};

struct CefKeyEvent {
    cef_key_event_type_t type = KEYEVENT_RAWKEYDOWN;
    uint32_t modifiers = 0;
    int windows_key_code = 0;
    int native_key_code = 0;
    int is_system_key = 0;
    char16_t character = 0;
    char16_t unmodified_character = 0;
    int focus_on_editable_field = 0;
};

// The Windows-style message behind a key event: WM_KEYDOWN, WM_KEYUP or WM_CHAR with its wParam.
struct CefNativeKeyMessage {
    unsigned int message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};
typedef const CefNativeKeyMessage* CefEventHandle;

enum cef_window_open_disposition_t {
    WOD_UNKNOWN = 0,
    WOD_CURRENT_TAB,
    WOD_SINGLETON_TAB,
    WOD_NEW_FOREGROUND_TAB,
    WOD_NEW_BACKGROUND_TAB,
    WOD_NEW_POPUP,
    WOD_NEW_WINDOW,
    WOD_SAVE_TO_DISK,
    WOD_OFF_THE_RECORD,
    WOD_IGNORE_ACTION,
};

struct CefPopupFeatures {
    int x = 0, xSet = 0, y = 0, ySet = 0, width = 0, widthSet = 0, height = 0, heightSet = 0;
};

typedef int cef_transition_type_t;

enum cef_errorcode_t {
    ERR_NONE = 0,
    ERR_ABORTED = -3,
    ERR_FILE_NOT_FOUND = -6,
    ERR_CONNECTION_REFUSED = -102,
    ERR_NAME_NOT_RESOLVED = -105,
    ERR_UNKNOWN_URL_SCHEME = -302,
};

// ---- downloads ----
struct cef_time_t {
    int year = 0, month = 0, day_of_week = 0, day_of_month = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};
typedef cef_time_t CefTime;
// Seconds since 1970-01-01 UTC; false when the time is empty.
bool cef_time_to_timet(const cef_time_t* cef_time, time_t* time);

class CefDownloadItem : public virtual CefBaseRefCounted {
public:
    virtual bool IsValid() = 0;
    virtual bool IsInProgress() = 0;
    virtual bool IsComplete() = 0;
    virtual bool IsCanceled() = 0;
    virtual int64_t GetCurrentSpeed() = 0;
    virtual int GetPercentComplete() = 0;
    virtual int64_t GetTotalBytes() = 0;
    virtual int64_t GetReceivedBytes() = 0;
    virtual CefTime GetStartTime() = 0;
    virtual CefString GetFullPath() = 0;
    virtual uint32_t GetId() = 0;
    virtual CefString GetURL() = 0;
    virtual CefString GetSuggestedFileName() = 0;
};

class CefBeforeDownloadCallback : public virtual CefBaseRefCounted {
public:
    virtual void Continue(const CefString& download_path, bool show_dialog) = 0;
};

class CefDownloadItemCallback : public virtual CefBaseRefCounted {
public:
    virtual void Cancel() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

// ---- handler interfaces ----
class CefClient;

class CefDisplayHandler : public virtual CefBaseRefCounted {
public:
    virtual void OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&) {}
    virtual void OnTitleChange(CefRefPtr<CefBrowser>, const CefString&) {}
    virtual void OnFaviconURLChange(CefRefPtr<CefBrowser>, const std::vector<CefString>&) {}
    virtual bool OnConsoleMessage(CefRefPtr<CefBrowser>, cef_log_severity_t, const CefString&, const CefString&, int) {
        return false;
    }
    // Beyond CEF's API: the page's zoom factor changed, through SetZoomFactor or the user's Ctrl+wheel.
    virtual void OnZoomFactorChange(CefRefPtr<CefBrowser>, double /*zoom_factor*/) {}
};

class CefLifeSpanHandler : public virtual CefBaseRefCounted {
public:
    virtual bool OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&, const CefString&,
                               cef_window_open_disposition_t, bool, const CefPopupFeatures&, CefWindowInfo&,
                               CefRefPtr<CefClient>&, CefBrowserSettings&, CefRefPtr<CefDictionaryValue>&, bool*) {
        return false;
    }
    virtual void OnAfterCreated(CefRefPtr<CefBrowser>) {}
    virtual bool DoClose(CefRefPtr<CefBrowser>) { return false; }
    virtual void OnBeforeClose(CefRefPtr<CefBrowser>) {}
};

class CefContextMenuHandler : public virtual CefBaseRefCounted {
public:
    virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefContextMenuParams>,
                                     CefRefPtr<CefMenuModel>) {}
};

class CefKeyboardHandler : public virtual CefBaseRefCounted {
public:
    virtual bool OnPreKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent&, CefEventHandle, bool*) { return false; }
    virtual bool OnKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent&, CefEventHandle) { return false; }
};

// Why a renderer process ended.
enum cef_termination_status_t {
    TS_ABNORMAL_TERMINATION = 0,  // it exited, or Chromium could not learn why it ended
    TS_PROCESS_WAS_KILLED = 1,    // a signal such as SIGKILL
    TS_PROCESS_CRASHED = 2,       // a fault such as SIGSEGV
    TS_LAUNCH_FAILED = 4,         // no renderer could be started
};

// Credentials for one authentication challenge; any thread, the first call counts.
class CefAuthCallback : public virtual CefBaseRefCounted {
public:
    virtual void Continue(const CefString& username, const CefString& password) = 0;
    virtual void Cancel() = 0;
};

class CefX509CertPrincipal : public virtual CefBaseRefCounted {
public:
    // The common name, or else the organisation.
    virtual CefString GetDisplayName() = 0;
};

class CefX509Certificate : public virtual CefBaseRefCounted {
public:
    virtual CefRefPtr<CefX509CertPrincipal> GetSubject() = 0;
};

class CefSSLInfo : public virtual CefBaseRefCounted {
public:
    // The server's certificate; null when the server sent none.
    virtual CefRefPtr<CefX509Certificate> GetX509Certificate() = 0;
};

class CefRequestHandler : public virtual CefBaseRefCounted {
public:
    typedef cef_termination_status_t TerminationStatus;
    // The handler of a request of this browser's pages, asked after the global context's; GUI thread (see
    // CefResourceRequestHandler). Qt WebEngine does not say which frame asks: `frame` is null, and
    // `request_initiator` is the origin of the document that made the request (empty for a navigation the
    // host or the user started).
    virtual CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                                           CefRefPtr<CefRequest>,
                                                                           bool /*is_navigation*/, bool /*is_download*/,
                                                                           const CefString& /*request_initiator*/,
                                                                           bool& /*disable_default_handling*/) {
        return nullptr;
    }
    // Beyond CEF's API: whether GetResourceRequestHandler is asked about this browser's requests; GUI
    // thread. Qt WebEngine charges every request of a page whose requests are watched, so a client that
    // watches none answers false, and calls CefRefreshResourceRequestWatch() when its answer changes.
    virtual bool WatchesResourceRequests() { return true; }
    // A server (or, with `isProxy`, the proxy `host`) asks for credentials; UI thread. True: the handler
    // answers through `callback`, now or later, while the GUI thread waits in a nested event loop (Qt WebEngine
    // takes the answer only inside its signal, and runs no engine work meanwhile); false: the challenge is
    // cancelled at once and the page shows the server's refusal. `scheme` is empty: Qt WebEngine does not
    // name it.
    virtual bool GetAuthCredentials(CefRefPtr<CefBrowser>, const CefString& /*origin_url*/, bool /*isProxy*/,
                                    const CefString& /*host*/, int /*port*/, const CefString& /*realm*/,
                                    const CefString& /*scheme*/, CefRefPtr<CefAuthCallback>) {
        return false;
    }
    // A certificate error (`cert_error` is Chromium's code, -200 to -219 or -150) on a load of the browser;
    // UI thread. True: the handler answers through `callback`, now or later (Continue loads, Cancel fails
    // the load); false: the load fails at once.
    virtual bool OnCertificateError(CefRefPtr<CefBrowser>, cef_errorcode_t, const CefString&, CefRefPtr<CefSSLInfo>,
                                    CefRefPtr<CefCallback>) {
        return false;
    }
    // The browser's renderer process ended; the page shows and runs nothing until a reload or a load starts a
    // new one. `error_code` is the process's exit code, or the signal that ended it.
    virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser>, TerminationStatus, int) {}
};

// ---- permissions ----
enum cef_permission_request_types_t {
    CEF_PERMISSION_TYPE_NONE = 0,
    CEF_PERMISSION_TYPE_CAMERA_STREAM = 1 << 0,
    CEF_PERMISSION_TYPE_GEOLOCATION = 1 << 1,
    CEF_PERMISSION_TYPE_MIC_STREAM = 1 << 2,
    CEF_PERMISSION_TYPE_NOTIFICATIONS = 1 << 3,
    CEF_PERMISSION_TYPE_POINTER_LOCK = 1 << 4,
};

enum cef_permission_request_result_t {
    CEF_PERMISSION_RESULT_ACCEPT = 0,
    CEF_PERMISSION_RESULT_DENY,
    CEF_PERMISSION_RESULT_DISMISS,
    CEF_PERMISSION_RESULT_IGNORE,
};

// The answer to one permission prompt; any thread, the first call counts. Released unanswered, it denies.
class CefPermissionPromptCallback : public virtual CefBaseRefCounted {
public:
    virtual void Continue(cef_permission_request_result_t result) = 0;
};

class CefPermissionHandler : public virtual CefBaseRefCounted {
public:
    // A page asks for `requested_permissions` (cef_permission_request_types_t bits). True: the handler answers
    // through `callback`, now or later; false: the request is denied at once.
    virtual bool OnShowPermissionPrompt(CefRefPtr<CefBrowser>, uint64_t, const CefString&, uint32_t,
                                        CefRefPtr<CefPermissionPromptCallback>) {
        return false;
    }
};

class CefLoadHandler : public virtual CefBaseRefCounted {
public:
    typedef cef_errorcode_t ErrorCode;
    typedef cef_transition_type_t TransitionType;
    virtual void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool, bool, bool) {}
    virtual void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, TransitionType) {}
    virtual void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int) {}
    virtual void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, ErrorCode, const CefString&, const CefString&) {}
};

class CefDownloadHandler : public virtual CefBaseRefCounted {
public:
    virtual void OnBeforeDownload(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem>, const CefString&,
                                  CefRefPtr<CefBeforeDownloadCallback>) {}
    virtual void OnDownloadUpdated(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem>, CefRefPtr<CefDownloadItemCallback>) {}
};

class CefFindHandler : public virtual CefBaseRefCounted {
public:
    // The outcome of CefBrowserHost::Find: `count` matches, the `activeMatchOrdinal`-th (from 1) selected;
    // 0 of 0 when nothing matched or after StopFinding. Only final counts are reported.
    virtual void OnFindResult(CefRefPtr<CefBrowser>, int /*identifier*/, int /*count*/, const CefRect& /*selectionRect*/,
                              int /*activeMatchOrdinal*/, bool /*finalUpdate*/) {}
};

// Handlers the runtime never calls; a client keeps the default null.
class CefAudioHandler : public virtual CefBaseRefCounted {};
class CefDialogHandler : public virtual CefBaseRefCounted {};
class CefDragHandler : public virtual CefBaseRefCounted {};
class CefFocusHandler : public virtual CefBaseRefCounted {};
class CefJSDialogHandler : public virtual CefBaseRefCounted {};
class CefRenderHandler : public virtual CefBaseRefCounted {};

class CefClient : public virtual CefBaseRefCounted {
public:
    virtual CefRefPtr<CefAudioHandler> GetAudioHandler() { return nullptr; }
    virtual CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() { return nullptr; }
    virtual CefRefPtr<CefDialogHandler> GetDialogHandler() { return nullptr; }
    virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
    virtual CefRefPtr<CefDownloadHandler> GetDownloadHandler() { return nullptr; }
    virtual CefRefPtr<CefDragHandler> GetDragHandler() { return nullptr; }
    virtual CefRefPtr<CefFindHandler> GetFindHandler() { return nullptr; }
    virtual CefRefPtr<CefFocusHandler> GetFocusHandler() { return nullptr; }
    virtual CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() { return nullptr; }
    virtual CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() { return nullptr; }
    virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
    virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
    virtual CefRefPtr<CefPermissionHandler> GetPermissionHandler() { return nullptr; }
    virtual CefRefPtr<CefRenderHandler> GetRenderHandler() { return nullptr; }
    virtual CefRefPtr<CefRequestHandler> GetRequestHandler() { return nullptr; }
    virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefProcessId,
                                          CefRefPtr<CefProcessMessage>) {
        return false;
    }
};
