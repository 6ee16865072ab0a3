#include "renderer_watch.h"

#include <utility>

#include "browser_view.h"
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

RendererWatch::RendererWatch(BrowserView& browser, std::function<void()> gone)
    : browser_(browser), gone_(std::move(gone)) {
    QObject::connect(browser.page(), &QWebEnginePage::renderProcessTerminated, &browser,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int exit_code) {
                         if (!browser_.page()) return;
                         renderer_gone_ = true;
                         browser_.client()->RenderProcessTerminated(TerminationStatus(static_cast<int>(status)),
                                                                    exit_code);
                         gone_();
                     });
}

bool RendererWatch::HasRenderer() {
    OakWebPage* page = browser_.page();
    // Qt forgets the dead renderer's id at once; a new id is a new renderer.
    if (renderer_gone_ && page && page->renderProcessPid() != 0) renderer_gone_ = false;
    return page && !renderer_gone_;
}

}  // namespace cefrt
