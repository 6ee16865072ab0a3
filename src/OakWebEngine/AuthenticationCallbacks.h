#pragma once

#include <atomic>
#include <memory>

#include <QMetaType>
#include <QString>

#include <OakWebEngine/AuthenticationInterface.h>

#include "cef/cef_handlers.h"

namespace OakWebEngine {

// One request for credentials: CEF's callback and what the server or proxy said.
class CCallBackAuthenticationRequest {
public:
    CCallBackAuthenticationRequest(CefRefPtr<CefAuthCallback> callback, const QString& url, bool is_proxy,
                                   const QString& host, int port, const QString& realm);
    // Unanswered, the request is cancelled.
    ~CCallBackAuthenticationRequest();
    // The first answer counts; any later one is refused. Without credentials it cancels.
    bool Answer(bool with_credentials, const QString& user, const QString& password);

    const QString url;
    const bool is_proxy;
    const QString host;
    const int port;
    const QString realm;

private:
    CefRefPtr<CefAuthCallback> callback_;
    std::atomic<bool> answered_{false};
};

}  // namespace OakWebEngine

// The handle crosses from the UI thread to the GUI thread inside a queued signal.
Q_DECLARE_METATYPE(std::shared_ptr<OakWebEngine::CCallBackAuthenticationRequestInterface>)
