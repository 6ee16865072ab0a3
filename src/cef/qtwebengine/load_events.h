#pragma once

#include <deque>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QUrl>

class QWebEngineLoadingInfo;

namespace cefrt {

class BrowserView;

// The main frame's loads as the client hears them (each start has one end or error, in order), with the
// address, title, icon and history events of the page (GUI thread).
class LoadEvents : public QObject {
    Q_OBJECT
public:
    // Hears the page of `browser`, in the browser's name: its connections go when it lets the page go.
    explicit LoadEvents(BrowserView& browser);

    // A main-frame navigation that the page lets go ahead (a redirect: the same navigation's next URL).
    void OnMainFrameNavigation(const QUrl& url, bool redirect);
    // Ends the load in progress with an error: with its renderer gone it would never end.
    void EndWithoutRenderer();

private:
    void OnLoadStarted();
#if QT_VERSION_MAJOR >= 6
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);
#else
    void OnLoadFinished(bool ok);
#endif
    void StartLoad();
    void EndLoad(const QString& error_name, bool page_loaded = true);
    std::function<void()> LoadOutcome(const QString& error_name, int sequence, const QUrl& failed_url,
                                      bool page_loaded = true);
    // Load and address events wait behind a failed load whose outcome the page is still asked for.
    struct HeldEvent {
        bool ready = false;
        std::function<void()> run;
    };
    void InOrder(std::function<void()> event);
#if QT_VERSION_MAJOR < 6
    std::shared_ptr<HeldEvent> HoldEvents(std::function<void()> fallback);
    void Release(const std::shared_ptr<HeldEvent>& held, std::function<void()> event);
#endif
    // Runs every held event, a fallback where no answer came.
    void ReleaseHeldEvents();
    void OnUrlChanged(const QUrl& url);
    void ReportIcons();
    void UpdateHistoryState(bool is_loading);

    BrowserView& browser_;
    int load_sequence_ = 0;
    bool main_loading_ = false;
    QUrl main_load_url_;
    std::deque<std::shared_ptr<HeldEvent>> held_events_;
};

}  // namespace cefrt
