#include "certificate_prompt.h"

#include <OakBase/VrexFormatLog.h>

#include "adapter_calls.h"
#include "browser_adapter.h"
#include "cef_qstring.h"
#include "runtime.h"

namespace cefrt {

void AskCertificateError(CefRefPtr<BrowserImpl> browser, uint64_t error_id, int error_code, const QString& url,
                         const QString& subject) {
    CefRefPtr<CertificateDecision> decision = new CertificateDecision(browser->state(), error_id);
    CefRefPtr<CefClient> client = browser->GetClient();
    CefRefPtr<CefSSLInfo> ssl_info = new SslInfo(subject);
    const CefString request_url = ToCef(url);
    const bool posted = client && Runtime::Get().ui.Post([client, browser, error_code, request_url, ssl_info,
                                                          decision] {
        CefRefPtr<CefRequestHandler> handler = client->GetRequestHandler();
        if (handler && handler->OnCertificateError(browser.get(), static_cast<cef_errorcode_t>(error_code), request_url,
                                                   ssl_info, decision))
            return;
        CEFRT_LOG(3, "CefRequestHandler::OnCertificateError",
                  "No handler took the certificate error %d; refused.url:%s", error_code,
                  request_url.ToString().c_str());
        decision->Cancel();
    });
    if (!posted) decision->Cancel();
}

CertificateDecision::CertificateDecision(std::shared_ptr<BrowserState> state, uint64_t error_id)
    : state_(std::move(state)), error_id_(error_id) {}

CertificateDecision::~CertificateDecision() {
    if (!answered_) Answer(false);
}

void CertificateDecision::Continue() {
    Answer(true);
}
void CertificateDecision::Cancel() {
    Answer(false);
}

void CertificateDecision::Answer(bool allow) {
    if (answered_.exchange(true)) return;
    const uint64_t id = error_id_;
    WithAdapter(state_, [id, allow](BrowserAdapter& adapter) { adapter.AnswerCertificateError(id, allow); });
}

CefString SslInfo::GetDisplayName() {
    return ToCef(subject_);
}

}  // namespace cefrt
