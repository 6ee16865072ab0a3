#include <OakWebEngine/OakWebEngine.h>

#include <QRegularExpression>
#include <QStringList>

#include "CefText.h"
#include "FolderSchemeHandler.h"
#include "HostSchemeHandler.h"
#include "OakLog.h"
#include "OakWebEnginePrivate.h"

namespace OakWebEngine {

namespace {

int CefSchemeOptions(int options) {
    int cef = 0;
    if (options & SchemeStandard) cef |= CEF_SCHEME_OPTION_STANDARD;
    if (options & SchemeSecure) cef |= CEF_SCHEME_OPTION_SECURE;
    if (options & SchemeCorsEnabled) cef |= CEF_SCHEME_OPTION_CORS_ENABLED;
    if (options & SchemeFetchEnabled) cef |= CEF_SCHEME_OPTION_FETCH_ENABLED;
    if (options & SchemeLocal) cef |= CEF_SCHEME_OPTION_LOCAL;
    if (options & SchemeCspBypassing) cef |= CEF_SCHEME_OPTION_CSP_BYPASSING;
    return cef;
}

// Kept until Init() registers it, or registered at once after.
bool AddSchemeHost(COakWebEnginePrivate* d, const char* function, const QString& scheme, const QString& host,
                   CefRefPtr<CefSchemeHandlerFactory> factory) {
    const QString name = scheme.toLower();
    bool known = false;
    for (const auto& registered : d->list_schemes) known = known || registered.first == name;
    if (!known) {
        OAK_LOG(4, function, "Refused, the scheme %s is not registered.", name.toStdString().c_str());
        return false;
    }
    if (d->is_inited) return CefRegisterSchemeHandlerFactory(ToCef(name), ToCef(host.toLower()), factory);
    for (int i = 0; i < d->list_scheme_hosts.size(); ++i)
        if (d->list_scheme_hosts[i].qstr_scheme == name && d->list_scheme_hosts[i].qstr_host == host.toLower())
            d->list_scheme_hosts.removeAt(i--);
    d->list_scheme_hosts.append({name, host.toLower(), factory});
    return true;
}

}  // namespace

bool COakWebEngine::RegisterScheme(const QString& qstr_scheme, int options) {
    COakWebEnginePrivate* d = d_func();
    if (d->is_inited) {
        OAK_LOG(4, "OakWebEngine::COakWebEngine::RegisterScheme", "Setting refused, the engine is initialised already.");
        return false;
    }
    const QString name = qstr_scheme.toLower();
    static const QRegularExpression valid(QStringLiteral("^[a-z][a-z0-9+.-]*$"));
    static const QStringList built_in{"http", "https", "ws", "wss", "ftp", "file", "data", "blob", "about",
                                      "javascript", "filesystem", "chrome", "chrome-error", "devtools", "qrc",
                                      "view-source"};
    bool taken = built_in.contains(name);
    for (const auto& registered : d->list_schemes) taken = taken || registered.first == name;
    if (taken || !valid.match(name).hasMatch()) {
        OAK_LOG(4, "OakWebEngine::COakWebEngine::RegisterScheme", "Scheme refused.scheme:%s", name.toStdString().c_str());
        return false;
    }
    d->list_schemes.append({name, CefSchemeOptions(options)});
    return true;
}

bool COakWebEngine::MapFolderToHost(const QString& qstr_scheme, const QString& qstr_host, const QString& qstr_folder) {
    return AddSchemeHost(d_func(), "OakWebEngine::COakWebEngine::MapFolderToHost", qstr_scheme, qstr_host,
                         new CFolderSchemeFactory(qstr_folder));
}

bool COakWebEngine::SetSchemeHandler(const QString& qstr_scheme, const QString& qstr_host, SchemeHandlerFunction handler) {
    CefRefPtr<CefSchemeHandlerFactory> factory;
    if (handler) factory = new CHostSchemeFactory(std::move(handler));
    return AddSchemeHost(d_func(), "OakWebEngine::COakWebEngine::SetSchemeHandler", qstr_scheme, qstr_host, factory);
}

void COakWebEngine::RegisterSchemeHosts() {
    for (const auto& entry : d_func()->list_scheme_hosts)
        CefRegisterSchemeHandlerFactory(ToCef(entry.qstr_scheme), ToCef(entry.qstr_host), entry.factory);
    d_func()->list_scheme_hosts.clear();
}

}  // namespace OakWebEngine
