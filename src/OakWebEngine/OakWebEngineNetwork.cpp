/*
 * Stores the user agent and language list that Init hands to CEF, ignoring changes after it, and
 * installs the host's callbacks for resource requests and certificate errors.
 */
#include <OakWebEngine/OakWebEngine.h>

#include "CertificateFunction.h"
#include "OakWebEnginePrivate.h"
#include "RequestFunction.h"

namespace OakWebEngine {

void COakWebEngine::SetUserAgent(const QString& user_agent) {
    if (d_func()->is_inited) return;
    d_func()->qstr_user_agent = user_agent;
}

void COakWebEngine::SetAcceptLanguage(const QString& languages) {
    if (d_func()->is_inited) return;
    d_func()->qstr_accept_language = languages;
}

void COakWebEngine::RegisterBeforeResourceLoad(std::function<void(CResourceRequest&)> func) {
    // An empty function sets a null handler, so no wrapper is left that would call it.
    CefRequestContext::GetGlobalContext()->SetHandler(func ? new CEngineRequestContextHandler(std::move(func))
                                                           : nullptr);
}

void COakWebEngine::RegisterCertificateError(
    std::function<bool(const QString& url, int error_code, const QString& subject)> func) {
    SetCertificateFunction(std::move(func));
}

}  // namespace OakWebEngine
