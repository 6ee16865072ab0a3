#include "find_helper.h"

#include <QWebEngineFindTextResult>

#include <OakBase/VrexFormatLog.h>

#include "browser_view.h"
#include "web_page.h"

namespace cefrt {

FindHelper::FindHelper(BrowserView& browser) : browser_(browser) {
    QObject::connect(browser.page(), &QWebEnginePage::findTextFinished, &browser,
                     [this](const QWebEngineFindTextResult& result) {
                         if (!restarting_) Report(result.activeMatch(), result.numberOfMatches());
                     });
}

void FindHelper::Report(int active, int count) {
    browser_.client()->FindResult(requests_, count, active);
}

void FindHelper::Find(const QString& text, bool forward, bool match_case) {
    OakWebPage* page = browser_.page();
    if (!page) return;
    ++requests_;
    if (!browser_.HasRenderer()) {
        CEFRT_LOG(4, "CefBrowserHost::Find", "The page's renderer is gone; nothing to search.");
        Report(0, 0);
        return;
    }
    // Chromium goes on with the same text's search whatever the case flag says: start a new one.
    if (text == text_ && match_case != match_case_) {
        restarting_ = true;  // Qt answers the stop inside the call
        page->findText(QString());
        restarting_ = false;
    }
    text_ = text;
    match_case_ = match_case;
    QWebEnginePage::FindFlags flags;
    if (!forward) flags |= QWebEnginePage::FindBackward;
    if (match_case) flags |= QWebEnginePage::FindCaseSensitively;
    page->findText(text, flags);
}

void FindHelper::StopFinding(bool clear_selection) {
    OakWebPage* page = browser_.page();
    if (!page) return;
    ++requests_;
    // Qt stops finding for an empty text and keeps the active match selected.
    text_.clear();
    if (!browser_.HasRenderer()) {
        Report(0, 0);
        return;
    }
    page->findText(QString());
    if (clear_selection) page->triggerAction(QWebEnginePage::Unselect);
}

}  // namespace cefrt
