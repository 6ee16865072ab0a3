#include "browser_view.h"

#include "script_calls.h"
#include "web_page.h"

namespace cefrt {

namespace {

// An int: Qt passes a status outside its own enum (-1) when no renderer could be started.
cef_termination_status_t TerminationStatus(int status) {
    switch (status) {
    // A live page's renderer never ends normally; Chromium says "normal" when it cannot learn the status
    // (the zygote the renderer came from is gone).
    case QWebEnginePage::NormalTerminationStatus:
    case QWebEnginePage::AbnormalTerminationStatus: return TS_ABNORMAL_TERMINATION;
    case QWebEnginePage::CrashedTerminationStatus: return TS_PROCESS_CRASHED;
    case QWebEnginePage::KilledTerminationStatus: return TS_PROCESS_WAS_KILLED;
    default: return TS_LAUNCH_FAILED;
    }
}

}  // namespace

void BrowserView::ConnectRendererEvents() {
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exit_code) {
                if (!page_) return;
                renderer_gone_ = true;
                client_->RenderProcessTerminated(TerminationStatus(static_cast<int>(status)), exit_code);
                calls_->RendererGone();
                EndLoadWithoutRenderer();
            });
}

bool BrowserView::HasRenderer() {
    CEFRT_REQUIRE_GUI_THREAD(false);
    // Qt forgets the dead renderer's id at once; a new id is a new renderer.
    if (renderer_gone_ && page_ && page_->renderProcessPid() != 0) renderer_gone_ = false;
    return page_ && !renderer_gone_;
}

void BrowserView::EndLoadWithoutRenderer() {
    // The page answers no more questions about its loads.
    ReleaseHeldEvents();
    // Nothing ends this load now; Qt's own report of it, which follows, is dropped.
    if (main_loading_) EndLoad(QStringLiteral("ERR_FAILED"));
}

}  // namespace cefrt
