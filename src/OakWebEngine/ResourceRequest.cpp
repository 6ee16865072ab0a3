#include <OakWebEngine/RequestInterface.h>

#include <QUrl>

#include "CefText.h"
#include "RequestFunction.h"

namespace OakWebEngine {

namespace {

// RFC 9110's token characters.
bool IsHeaderName(const QString& name) {
    static const QString punctuation = QStringLiteral("!#$%&'*+-.^_`|~");
    if (name.isEmpty()) return false;
    for (const QChar c : name) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && !punctuation.contains(c)) return false;
    }
    return true;
}

bool IsHeaderValue(const QString& value) {
    for (const QChar c : value)
        if (c == '\r' || c == '\n' || c == QChar(0)) return false;
    return true;
}

}  // namespace

CResourceRequest::CResourceRequest(CResourceRequestPrivate* impl) : d_ptr(impl) {}

QString CResourceRequest::GetURL() const {
    return ToQString(d_ptr->request->GetURL());
}

QString CResourceRequest::GetMethod() const {
    return ToQString(d_ptr->request->GetMethod());
}

ResourceType CResourceRequest::GetResourceType() const {
    return static_cast<ResourceType>(d_ptr->request->GetResourceType());
}

QString CResourceRequest::GetFrameOrigin() const {
    return d_ptr->initiator;
}

QString CResourceRequest::GetFirstPartyURL() const {
    return ToQString(d_ptr->request->GetFirstPartyForCookies());
}

bool CResourceRequest::IsFirstParty() const {
    if (GetResourceType() == ResourceMainFrame) return true;
    const QString host = QUrl(GetURL()).host();
    return !host.isEmpty() && host.compare(QUrl(GetFirstPartyURL()).host(), Qt::CaseInsensitive) == 0;
}

void CResourceRequest::Block() {
    d_ptr->blocked = true;
}

bool CResourceRequest::IsBlocked() const {
    return d_ptr->blocked;
}

bool CResourceRequest::Redirect(const QString& url) {
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || target.isRelative()) return false;
    d_ptr->request->SetURL(ToCef(target.toString()));
    return true;
}

bool CResourceRequest::SetHeader(const QString& name, const QString& value) {
    if (!IsHeaderName(name) || !IsHeaderValue(value)) return false;
    d_ptr->request->SetHeaderByName(ToCef(name), ToCef(value), true);
    return true;
}

}  // namespace OakWebEngine
