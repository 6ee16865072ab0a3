/*
 * Keeps two process-wide tables: the custom schemes the application declares, and the factories
 * that answer for them. A factory is accepted only for a scheme already in the first table, so
 * AddCustomScheme has to run before CefRegisterSchemeHandlerFactory. The factory table has a
 * mutex; the scheme list has none and relies on being complete before other threads read it. The
 * CefResponse header calls hand over to the shared header helpers.
 */
#include "scheme_registry.h"

#include <map>
#include <mutex>
#include <utility>

#include <QRegularExpression>
#include <QStringList>

#include "cef_qstring.h"
#include "header_map.h"

namespace cefrt {

namespace {

QList<CustomScheme>& Schemes() {
    static QList<CustomScheme> schemes;
    return schemes;
}

struct Factories {
    std::mutex mutex;
    // An empty host in the key stands for every host of the scheme.
    std::map<std::pair<QString, QString>, CefRefPtr<CefSchemeHandlerFactory>> by_scheme_and_host;
};

Factories& TheFactories() {
    static Factories* factories = new Factories();  // outlives static destruction: pages may still ask
    return *factories;
}

// Chromium's own schemes, and Qt's, keep their meaning.
bool IsBuiltInScheme(const QString& name) {
    static const QStringList built_in{"http", "https", "ws", "wss", "ftp", "file", "data", "blob", "about",
                                      "javascript", "filesystem", "chrome", "chrome-error", "devtools",
                                      "qrc", "view-source", "content", "cid", "mailto"};
    return built_in.contains(name);
}

}  // namespace

const QList<CustomScheme>& CustomSchemes() {
    return Schemes();
}

bool AddCustomScheme(const QString& name, int options) {
    // Upper case is refused, not folded: "App" fails where "app" passes.
    // CefRegisterSchemeHandlerFactory lowers its argument before comparing, so a stored "App"
    // could never match.
    static const QRegularExpression valid(QStringLiteral("^[a-z][a-z0-9+.-]*$"));
    if (!valid.match(name).hasMatch() || IsBuiltInScheme(name)) return false;
    for (const CustomScheme& scheme : Schemes())
        if (scheme.name == name) return false;
    Schemes().append({name, options});
    return true;
}

CefRefPtr<CefSchemeHandlerFactory> FindSchemeHandlerFactory(const QString& scheme, const QString& host) {
    Factories& factories = TheFactories();
    std::lock_guard<std::mutex> lock(factories.mutex);
    auto found = factories.by_scheme_and_host.find({scheme, host});
    // With entries for ("app", "") and ("app", "a"), host "b" gets the first. Nothing is lowered
    // here, while the stored keys are lower case, so both arguments must be too.
    if (found == factories.by_scheme_and_host.end()) found = factories.by_scheme_and_host.find({scheme, QString()});
    // The returned reference is taken under the lock, so the factory outlives a replacement or
    // clearing on another thread.
    return found == factories.by_scheme_and_host.end() ? nullptr : found->second;
}

}  // namespace cefrt

CefRefPtr<CefResponse> CefResponse::Create() {
    return new CefResponse();
}

CefString CefResponse::GetHeaderByName(const CefString& name) const {
    return cefrt::FindHeader(headers_, name);
}

void CefResponse::SetHeaderByName(const CefString& name, const CefString& value, bool overwrite) {
    cefrt::SetHeader(headers_, name, value, overwrite);
}

bool CefRegisterSchemeHandlerFactory(const CefString& scheme_name, const CefString& domain_name,
                                     CefRefPtr<CefSchemeHandlerFactory> factory) {
    using namespace cefrt;
    const QString scheme = FromCef(scheme_name).toLower();
    bool known = false;
    for (const CustomScheme& custom : CustomSchemes()) known = known || custom.name == scheme;
    if (!known) return false;
    Factories& factories = TheFactories();
    std::lock_guard<std::mutex> lock(factories.mutex);
    const std::pair<QString, QString> key{scheme, FromCef(domain_name).toLower()};
    // A null factory removes the entry; the result is true even when there was none.
    if (factory) factories.by_scheme_and_host[key] = factory;
    else factories.by_scheme_and_host.erase(key);
    return true;
}

bool CefClearSchemeHandlerFactories() {
    cefrt::Factories& factories = cefrt::TheFactories();
    std::lock_guard<std::mutex> lock(factories.mutex);
    factories.by_scheme_and_host.clear();
    return true;
}
