#pragma once

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#if QT_VERSION_MAJOR >= 6
#include <QWebEngineNewWindowRequest>
#endif

namespace cefrt {

class BrowserView;

class OakWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    OakWebPage(BrowserView* owner, QWebEngineProfile* profile, QObject* parent);
    QUrl last_subframe_request() const { return last_subframe_request_; }
    // The URL the main frame was last asked to go to; Qt forgets it when the scheme is unknown.
    QUrl last_main_request() const { return last_main_request_; }
    void set_last_main_request(const QUrl& url) { last_main_request_ = url; }

protected:
#if QT_VERSION_MAJOR < 6
    bool certificateError(const QWebEngineCertificateError& error) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
#endif
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;

private:
#if QT_VERSION_MAJOR >= 6
    void OnNewWindowRequested(QWebEngineNewWindowRequest& request);
#endif

    QPointer<BrowserView> owner_;
    QUrl last_subframe_request_;
    QUrl last_main_request_;
};

#if QT_VERSION_MAJOR < 6
// A page that exists only to learn a popup's target URL, then goes away.
class PopupCatcher : public QWebEnginePage {
    Q_OBJECT
public:
    // Owned by the opener's page, with its profile.
    PopupCatcher(BrowserView* owner, int disposition, QWebEnginePage* opener);
    // Tells the browser the window's target (empty: it has none) and goes; only the first call counts.
    void Navigated(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;

private:
    QPointer<BrowserView> owner_;
    int disposition_;
    bool done_ = false;
};
#endif

class OakWebView : public QWebEngineView {
    Q_OBJECT
public:
    OakWebView(BrowserView* owner, QWidget* parent);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<BrowserView> owner_;
};

}  // namespace cefrt
