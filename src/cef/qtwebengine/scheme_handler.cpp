#include "scheme_handler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <OakBase/VrexFormatLog.h>

#include "../browser_adapter.h"
#include "../cef_qstring.h"
#include "../runtime.h"
#include "resource_device.h"

namespace cefrt {

namespace {

const char* kScheme = "cef::SchemeHandler";

QWebEngineUrlScheme::Flags QtFlags(const CustomScheme& scheme) {
    QWebEngineUrlScheme::Flags flags;
    if (scheme.options & CEF_SCHEME_OPTION_SECURE) flags |= QWebEngineUrlScheme::SecureScheme;
    if (scheme.options & CEF_SCHEME_OPTION_LOCAL) flags |= QWebEngineUrlScheme::LocalScheme;
    if (scheme.options & CEF_SCHEME_OPTION_CORS_ENABLED) flags |= QWebEngineUrlScheme::CorsEnabled;
    if (scheme.options & CEF_SCHEME_OPTION_CSP_BYPASSING) flags |= QWebEngineUrlScheme::ContentSecurityPolicyIgnored;
    return flags;
}

// One request between Qt's job and the handler the factory made; dies with the job.
class SchemeRequest : public QObject {
public:
    SchemeRequest(QWebEngineUrlRequestJob* job, CefRefPtr<CefResourceHandler> handler, CefRefPtr<CefRequest> request)
        : QObject(job), job_(job), handler_(handler), request_(request) {}

    void Open();
    void Respond();
    void Fail(QWebEngineUrlRequestJob::Error error) {
        if (answered_) return;
        answered_ = true;
        handler_->Cancel();
        job_->fail(error);
    }

private:
    QWebEngineUrlRequestJob* job_;
    CefRefPtr<CefResourceHandler> handler_;
    CefRefPtr<CefRequest> request_;
    bool answered_ = false;
};

// Open()'s later answer, from any thread, carried to the GUI thread while the request lives.
class OpenCallback : public CefCallback {
public:
    explicit OpenCallback(SchemeRequest* request) : request_(request) {}
    void Continue() override {
        QPointer<SchemeRequest> request = request_;
        PostToGui([request] { if (request) request->Respond(); });
    }
    void Cancel() override {
        QPointer<SchemeRequest> request = request_;
        PostToGui([request] { if (request) request->Fail(QWebEngineUrlRequestJob::RequestAborted); });
    }

private:
    QPointer<SchemeRequest> request_;
    IMPLEMENT_REFCOUNTING(OpenCallback);
};

void SchemeRequest::Open() {
    bool handle_request = false;
    if (!handler_->Open(request_, handle_request, new OpenCallback(this))) {
        Fail(QWebEngineUrlRequestJob::RequestAborted);
        return;
    }
    if (handle_request) Respond();
}

// The first byte a "Range: bytes=N-" asks for, or -1.
qint64 RangeStart(const QByteArray& range) {
    if (range.isEmpty()) return -1;
    static const QRegularExpression bytes(QStringLiteral("^\\s*bytes\\s*=\\s*(\\d+)\\s*-"));
    const QRegularExpressionMatch match = bytes.match(QString::fromLatin1(range));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

QWebEngineUrlRequestJob::Error ErrorForStatus(int status) {
    if (status == 404 || status == 410) return QWebEngineUrlRequestJob::UrlNotFound;
    if (status == 401 || status == 403) return QWebEngineUrlRequestJob::RequestDenied;
    return QWebEngineUrlRequestJob::RequestFailed;
}

void SchemeRequest::Respond() {
    if (answered_) return;
    CefRefPtr<CefResponse> response = CefResponse::Create();
    int64_t length = -1;
    CefString redirect;
    handler_->GetResponseHeaders(response, length, redirect);
    const int status = response->GetStatus() == 0 ? 200 : response->GetStatus();
    if (redirect.empty() && status >= 300 && status < 400) redirect = response->GetHeaderByName("Location");
    if (!redirect.empty()) {
        answered_ = true;
        handler_->Cancel();
        job_->redirect(job_->requestUrl().resolved(ToUrl(redirect)));
        return;
    }
    if (status >= 400) {
        Fail(ErrorForStatus(status));
        return;
    }
    // Qt does not answer a range past the end: the request would never end.
    if (length >= 0 && RangeStart(request_->GetHeaderByName("Range").ToString().c_str()) >= qMax<int64_t>(length, 1)) {
        Fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    QByteArray content_type = FromCef(response->GetMimeType()).toLatin1();
    if (content_type.isEmpty()) content_type = "application/octet-stream";
    const QByteArray charset = FromCef(response->GetCharset()).toLatin1();
    QByteArray prefix;
#if QT_VERSION_MAJOR >= 6
    if (!charset.isEmpty()) content_type += "; charset=" + charset;
#else
    // Qt 5 passes the content type on as the MIME type, so a charset cannot go with it; Chromium decodes
    // a body with a byte order mark as UTF-8 whatever it is told.
    if (charset.compare("utf-8", Qt::CaseInsensitive) == 0) prefix = "\xEF\xBB\xBF";
#endif
    answered_ = true;
    // Qt reads the device until the job goes, and the device goes with the job.
    job_->reply(content_type, new ResourceDevice(handler_, length, prefix, this));
}

// Qt WebEngine answers a custom scheme to every origin without a CORS check, so a web page could read the
// application's content: only the scheme's own pages and the application's own loads (no initiator) may
// reach it. An opaque origin ("null") is another scheme's.
bool StartedByAnotherScheme(const QUrl& initiator, const QString& scheme) {
    return !initiator.isEmpty() && initiator.scheme().compare(scheme, Qt::CaseInsensitive) != 0;
}

class SchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        const QString scheme = url.scheme().toLower();
        if (StartedByAnotherScheme(job->initiator(), scheme)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        CefRefPtr<CefSchemeHandlerFactory> factory = FindSchemeHandlerFactory(scheme, url.host().toLower());
        CefRefPtr<CefRequest> request = CefRequest::Create();
        request->SetURL(ToCef(url.toString(QUrl::FullyEncoded)));
        request->SetMethod(ToCef(QString::fromLatin1(job->requestMethod())));
        CefRequest::HeaderMap headers;
        const QMap<QByteArray, QByteArray> qt_headers = job->requestHeaders();
        for (auto it = qt_headers.constBegin(); it != qt_headers.constEnd(); ++it)
            headers.emplace(ToCef(QString::fromLatin1(it.key())), ToCef(QString::fromLatin1(it.value())));
        request->SetHeaderMap(headers);
        CefRefPtr<CefResourceHandler> handler = factory ? factory->Create(nullptr, nullptr, ToCef(scheme), request) : nullptr;
        if (!handler) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        (new SchemeRequest(job, handler, request))->Open();
    }
};

// Qt WebEngine before 6.6 refuses fetch() on custom schemes; XMLHttpRequest reaches them.
QWebEngineScript FetchScript(const QStringList& schemes) {
    QFile file(QStringLiteral(":/oakcef/scripts/scheme_fetch.js"));
    file.open(QIODevice::ReadOnly);
    QString source = QString::fromUtf8(file.readAll());
    source.replace(QStringLiteral("/* @SCHEMES@ */[]"),
                   QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(schemes)).toJson(QJsonDocument::Compact)));
    QWebEngineScript script;
    script.setName(QStringLiteral("oak-scheme-fetch"));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

}  // namespace

namespace engine {

void RegisterSchemes(const QList<CustomScheme>& schemes) {
    for (const CustomScheme& custom : schemes) {
        QWebEngineUrlScheme scheme(custom.name.toLatin1());
        scheme.setSyntax((custom.options & CEF_SCHEME_OPTION_STANDARD) ? QWebEngineUrlScheme::Syntax::Host
                                                                        : QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QtFlags(custom));
        QWebEngineUrlScheme::registerScheme(scheme);
        if (custom.options & CEF_SCHEME_OPTION_DISPLAY_ISOLATED)
            CEFRT_LOG(3, kScheme, "Scheme %s: display isolation is not available; the scheme is registered without it.",
                      custom.name.toStdString().c_str());
    }
}

}  // namespace engine

void InstallSchemeHandlers(QWebEngineProfile* profile) {
    QStringList fetch_schemes;
    for (const CustomScheme& custom : CustomSchemes()) {
        profile->installUrlSchemeHandler(custom.name.toLatin1(), new SchemeHandler(profile));
        if (custom.options & CEF_SCHEME_OPTION_FETCH_ENABLED) fetch_schemes << custom.name + ":";
    }
    if (!fetch_schemes.isEmpty()) profile->scripts()->insert(FetchScript(fetch_schemes));
}

}  // namespace cefrt
