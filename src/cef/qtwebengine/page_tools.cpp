#include "browser_view.h"

#include <QTimer>
#include <QWebEngineFindTextResult>

#include <OakBase/VrexFormatLog.h>

#include "web_page.h"

namespace cefrt {

void BrowserView::ConnectPageTools() {
    connect(page_, &QWebEnginePage::findTextFinished, this, [this](const QWebEngineFindTextResult& result) {
        if (!restarting_find_) ReportFindResult(result.activeMatch(), result.numberOfMatches());
    });
}

void BrowserView::ReportFindResult(int active, int count) {
    client_->FindResult(find_requests_, count, active);
}

void BrowserView::SetZoomFactor(double zoom_factor) {
    CEFRT_REQUIRE_GUI_THREAD();
    if (!page_) return;
    page_->setZoomFactor(zoom_factor);
    ReportZoom();
}

void BrowserView::ReportZoom() {
    if (page_) client_->ZoomFactorChange(page_->zoomFactor());
}

void BrowserView::WatchWheelZoom() {
    // Qt says nothing when Chromium zooms for Ctrl+wheel; look once it has had time to.
    QPointer<BrowserView> self(this);
    for (int delay : {100, 400})
        QTimer::singleShot(delay, this, [self] {
            if (self) self->ReportZoom();
        });
}

void BrowserView::Find(const QString& text, bool forward, bool match_case) {
    CEFRT_REQUIRE_GUI_THREAD();
    if (!page_) return;
    ++find_requests_;
    if (!HasRenderer()) {
        CEFRT_LOG(4, "CefBrowserHost::Find", "The page's renderer is gone; nothing to search.");
        ReportFindResult(0, 0);
        return;
    }
    // Chromium goes on with the same text's search whatever the case flag says: start a new one.
    if (text == find_text_ && match_case != find_match_case_) {
        restarting_find_ = true;  // Qt answers the stop inside the call
        page_->findText(QString());
        restarting_find_ = false;
    }
    find_text_ = text;
    find_match_case_ = match_case;
    QWebEnginePage::FindFlags flags;
    if (!forward) flags |= QWebEnginePage::FindBackward;
    if (match_case) flags |= QWebEnginePage::FindCaseSensitively;
    page_->findText(text, flags);
}

void BrowserView::StopFinding(bool clear_selection) {
    CEFRT_REQUIRE_GUI_THREAD();
    if (!page_) return;
    ++find_requests_;
    // Qt stops finding for an empty text and keeps the active match selected.
    find_text_.clear();
    if (!HasRenderer()) {
        ReportFindResult(0, 0);
        return;
    }
    page_->findText(QString());
    if (clear_selection) page_->triggerAction(QWebEnginePage::Unselect);
}

}  // namespace cefrt
