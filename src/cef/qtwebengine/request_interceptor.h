#pragma once

#include <QWebEngineUrlRequestInterceptor>

#include "../browser_adapter_client.h"

class QWebEngineProfile;

namespace cefrt {

// Hands each request to the resource request handlers before it starts: the profile's instance to the
// global context's (`browser` null), a page's to its browser's client. Qt WebEngine calls it on the GUI
// thread, the profile's first, and the page's only when the profile's let the request go.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    RequestInterceptor(CefRefPtr<BrowserAdapterClient> browser, QObject* parent);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    CefRefPtr<BrowserAdapterClient> browser_;
};

// Gives `profile` its interceptor while the global context has a handler, and takes it away otherwise.
void WatchProfileRequests(QWebEngineProfile* profile);

}  // namespace cefrt
