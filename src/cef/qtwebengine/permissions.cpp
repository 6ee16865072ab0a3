/*
 * Turns the page's feature requests into numbered prompts for the client and takes the client's
 * yes or no back to Qt. A request waits in pending_permissions_ from its prompt until
 * AnswerPermission or the page's own cancellation removes it; whichever comes first wins, and a
 * later answer is dropped. Features without a CEF permission type are denied at once and get no
 * number.
 */
#include "browser_view.h"

#include <OakBase/VrexFormatLog.h>

#include "web_page.h"

namespace cefrt {

namespace {

uint32_t CefPermissions(QWebEnginePage::Feature feature) {
    switch (feature) {
    case QWebEnginePage::Geolocation: return CEF_PERMISSION_TYPE_GEOLOCATION;
    case QWebEnginePage::Notifications: return CEF_PERMISSION_TYPE_NOTIFICATIONS;
    case QWebEnginePage::MediaAudioCapture: return CEF_PERMISSION_TYPE_MIC_STREAM;
    case QWebEnginePage::MediaVideoCapture: return CEF_PERMISSION_TYPE_CAMERA_STREAM;
    // Two bits in one prompt: the single answer grants or denies camera and microphone together.
    case QWebEnginePage::MediaAudioVideoCapture: return CEF_PERMISSION_TYPE_CAMERA_STREAM | CEF_PERMISSION_TYPE_MIC_STREAM;
    case QWebEnginePage::MouseLock: return CEF_PERMISSION_TYPE_POINTER_LOCK;
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture: break;
    }
    return CEF_PERMISSION_TYPE_NONE;
}

}  // namespace

// Qt WebEngine keeps a request open until the page's owner answers it; the page waits as long.
void BrowserView::ConnectPermissionEvents() {
    connect(page_, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                if (!page_) return;
                const uint32_t permissions = CefPermissions(feature);
                if (permissions == CEF_PERMISSION_TYPE_NONE) {
                    CEFRT_LOG(3, "CefPermissionHandler::OnShowPermissionPrompt",
                              "Screen capture is not offered to the client; denied.origin:%s",
                              origin.toString().toStdString().c_str());
                    page_->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                    return;
                }
                // One counter for all views, so two of them cannot hand out the same number.
                static uint64_t next_prompt_id = 1;
                const uint64_t id = next_prompt_id++;
                // Stored before the client hears of it, so that an answer given from inside
                // PermissionRequested finds its entry.
                pending_permissions_[id] = {origin, int(feature)};
                client_->PermissionRequested(id, origin.toString(), permissions);
            });
    connect(page_, &QWebEnginePage::featurePermissionRequestCanceled, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                // Qt names only the origin and the feature, not the number, so two open requests
                // for the same pair are both dropped.
                for (auto it = pending_permissions_.begin(); it != pending_permissions_.end();) {
                    if (it->second.origin == origin && it->second.feature == int(feature)) it = pending_permissions_.erase(it);
                    else ++it;
                }
            });
}

void BrowserView::AnswerPermission(uint64_t prompt_id, bool granted) {
    CEFRT_REQUIRE_GUI_THREAD();
    auto it = pending_permissions_.find(prompt_id);
    if (it == pending_permissions_.end() || !page_) {
        CEFRT_LOG(4, "CefPermissionPromptCallback::Continue", "The page no longer waits for this answer; dropped.");
        return;
    }
    // Copied because erase destroys the entry, and erased before Qt hears, so a repeated answer
    // finds nothing.
    const PendingPermission request = it->second;
    pending_permissions_.erase(it);
    page_->setFeaturePermission(request.origin, static_cast<QWebEnginePage::Feature>(request.feature),
                                granted ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
}

}  // namespace cefrt
