/*
 * Passes the page's keys and context menu on to the client. Keys arrive through an event filter on
 * three widgets: the host, which gets the keys the page left unhandled; the view, whose new
 * children hint at a new render widget; and the view's focus proxy, where Escape and Ctrl+wheel
 * are seen first. The filter only watches and lets each event go on to its target. For a context
 * menu, Qt's standard menu is built, offered to the client as a list of labels, and cut down to
 * what the client left in it.
 */
#include "page_input.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWheelEvent>
#if QT_VERSION_MAJOR >= 6
#include <QWebEngineContextMenuRequest>
#else
#include <QWebEngineContextMenuData>
#endif

#include "../context_menu.h"
#include "browser_view.h"
#include "input_messages.h"
#include "key_events.h"
#include "page_zoom.h"
#include "web_page.h"

namespace cefrt {

namespace {

// What the client is told about the spot under the pointer; flags combines CM_TYPEFLAG bits.
struct MenuFacts {
    QPoint position;
    int flags = CM_TYPEFLAG_NONE;
    QString link;
    QString selection;
    bool editable = false;
};

// What was under the pointer; Qt 6 calls it the context menu request.
MenuFacts ReadMenuFacts(QWebEngineView* view) {
#if QT_VERSION_MAJOR >= 6
    const QWebEngineContextMenuRequest& data = *view->lastContextMenuRequest();
    const bool media = data.mediaType() != QWebEngineContextMenuRequest::MediaTypeNone;
#else
    const QWebEngineContextMenuData data = view->page()->contextMenuData();
    const bool media = data.mediaType() != QWebEngineContextMenuData::MediaTypeNone;
#endif
    MenuFacts facts;
    facts.position = data.position();
    facts.link = data.linkUrl().toString();
    facts.selection = data.selectedText();
    facts.editable = data.isContentEditable();
    if (!facts.link.isEmpty()) facts.flags |= CM_TYPEFLAG_LINK;
    if (media) facts.flags |= CM_TYPEFLAG_MEDIA;
    if (!facts.selection.isEmpty()) facts.flags |= CM_TYPEFLAG_SELECTION;
    if (facts.editable) facts.flags |= CM_TYPEFLAG_EDITABLE;
    // PAGE stands only for a spot with nothing special: selected text inside a link gives LINK and
    // SELECTION, without PAGE.
    if (facts.flags == CM_TYPEFLAG_NONE) facts.flags = CM_TYPEFLAG_PAGE;
    return facts;
}

// The caller owns the menu and must delete it.
QMenu* StandardMenu(QWebEngineView* view) {
#if QT_VERSION_MAJOR >= 6
    return view->createStandardContextMenu();
#else
    return view->page()->createStandardContextMenu();
#endif
}

}  // namespace

// The focus proxy is not watched yet: it is picked up through the view's ChildAdded event.
PageInput::PageInput(BrowserView& browser, QWidget* host) : browser_(browser), host_(host) {
    host->installEventFilter(this);
    browser.view()->installEventFilter(this);
}

// Returns false only when there is no page or view, or off the GUI thread; true means the event is
// dealt with, even if no menu is shown.
bool PageInput::OnContextMenu(QContextMenuEvent* event) {
    CEFRT_REQUIRE_GUI_THREAD(false);
    OakWebView* view = browser_.view();
    if (!browser_.page() || !view) return false;
    QMenu* menu = StandardMenu(view);
    QList<QAction*> actions;
    // Holds the text of actions[i] at index i. Separators are in neither list, so the client's
    // indices count real entries only.
    QList<QString> labels;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        actions.append(action);
        labels.append(action->text());
    }
    const MenuFacts facts = ReadMenuFacts(view);
    CefRefPtr<ContextMenuParamsImpl> params = new ContextMenuParamsImpl(
        facts.position.x(), facts.position.y(), facts.flags, facts.link, facts.selection, facts.editable);
    CefRefPtr<MenuModelImpl> model = new MenuModelImpl(labels);
    browser_.client()->BeforeContextMenu(params, model);

    // For a menu of Back, separator, Reload the client sees indices 0 and 1; if it removes 0, only
    // 1 remains and Back is taken out. Separators stay in the menu.
    const QList<int> remaining = model->Remaining();
    for (int i = 0; i < actions.size(); ++i)
        if (!remaining.contains(i)) menu->removeAction(actions[i]);
    if (remaining.isEmpty()) {
        delete menu;
        return true;
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    return true;
}

// Builds one client key event out of a Qt one. The message decides what wParam carries: the
// character for WM_CHAR, the Windows key code for key-down and key-up.
void PageInput::OnKeyEvent(QKeyEvent* event, unsigned int message) {
    CefKeyEvent key;
    key.modifiers = KeyEventFlags(event);
    key.windows_key_code = WindowsKeyCode(event->key());
    key.native_key_code = int(event->nativeScanCode());
    const QString text = event->text();
    key.character = text.isEmpty() ? 0 : text.at(0).unicode();
    key.unmodified_character = key.character;
    CefNativeKeyMessage native;
    native.message = message;
    if (message == WM_CHAR) {
        key.type = KEYEVENT_CHAR;
        native.wParam = key.character;
    } else {
        key.type = message == WM_KEYUP ? KEYEVENT_KEYUP : KEYEVENT_RAWKEYDOWN;
        native.wParam = uintptr_t(key.windows_key_code);
    }
    // Nothing is reported for a key that has no Windows code, or for a character of 0.
    if (native.wParam == 0) return;
    browser_.client()->KeyEvent(key, native);
}

// Gives the order Windows has, key-down before character. A key without text, such as an arrow,
// sends the key-down alone.
void PageInput::OnKeyPress(QKeyEvent* event) {
    OnKeyEvent(event, WM_KEYDOWN);
    if (!event->text().isEmpty()) OnKeyEvent(event, WM_CHAR);
}

bool PageInput::eventFilter(QObject* watched, QEvent* event) {
    // A key coming straight from the window system is spontaneous and is skipped here; one sent on
    // by the view is not.
    if (watched == host_ && !event->spontaneous()) {
        // Keys the page did not handle come back to the view's parent.
        if (event->type() == QEvent::KeyPress) OnKeyPress(static_cast<QKeyEvent*>(event));
        else if (event->type() == QEvent::KeyRelease) OnKeyEvent(static_cast<QKeyEvent*>(event), WM_KEYUP);
    } else if (watched == browser_.view() && event->type() == QEvent::ChildAdded) {
        // The view sets its focus proxy just after adding the render widget.
        QTimer::singleShot(0, this, &PageInput::WatchFocusProxy);
    } else if (watched == focus_proxy_ && event->type() == QEvent::ShortcutOverride) {
        // Escape's key-down never comes back from the page; only its release does.
        auto* key = static_cast<QKeyEvent*>(event);
        // ShortcutOverride comes ahead of the key press itself. Repeats are left out, so holding
        // Escape down reports a single press.
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) OnKeyPress(key);
    } else if (watched == focus_proxy_ && event->type() == QEvent::Wheel &&
               (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier)) {
        browser_.zoom().WatchWheel();
    }
    return QObject::eventFilter(watched, event);
}

// Moves the filter to the view's current input widget. Runs from the event loop, when the view may
// be gone or the proxy unchanged; both cases return early, so repeated calls install nothing
// twice.
void PageInput::WatchFocusProxy() {
    OakWebView* view = browser_.view();
    QWidget* proxy = view ? view->focusProxy() : nullptr;
    if (!proxy || proxy == focus_proxy_) return;
    if (focus_proxy_) focus_proxy_->removeEventFilter(this);
    focus_proxy_ = proxy;
    proxy->installEventFilter(this);
    InputMessages::Watch(proxy, browser_.input_window());
}

// Each widget may already be gone, hence the checks.
void PageInput::LetGo() {
    if (host_) host_->removeEventFilter(this);
    if (browser_.view()) browser_.view()->removeEventFilter(this);
    if (focus_proxy_) focus_proxy_->removeEventFilter(this);
}

}  // namespace cefrt
