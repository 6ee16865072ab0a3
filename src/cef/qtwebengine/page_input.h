#pragma once

#include <QObject>
#include <QPointer>

class QContextMenuEvent;
class QKeyEvent;
class QWidget;

namespace cefrt {

class BrowserView;

// The page's keys and context menu as the client hears them, and the widget that takes the view's input
// (GUI thread).
class PageInput : public QObject {
    Q_OBJECT
public:
    // Watches the view of `browser` and its host.
    PageInput(BrowserView& browser, QWidget* host);

    bool OnContextMenu(QContextMenuEvent* event);
    // Stops watching the host, the view and its input widget, which someone else keeps for a while.
    void LetGo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnKeyPress(QKeyEvent* event);
    void OnKeyEvent(QKeyEvent* event, unsigned int message);
    void WatchFocusProxy();

    BrowserView& browser_;
    QPointer<QWidget> host_;
    QPointer<QWidget> focus_proxy_;
};

}  // namespace cefrt
