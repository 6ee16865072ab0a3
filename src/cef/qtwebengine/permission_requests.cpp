/*
 * Carries a page's permission requests to the client and the client's answers back to Qt. Each
 * request gets an id and waits in pending_ until Answer is called with that id or Qt cancels it.
 * Screen capture never reaches the client and is denied on the spot. An answer to an id no longer
 * in pending_ is logged and dropped.
 */
#include "permission_requests.h"

#include <OakBase/VrexFormatLog.h>

#include "browser_view.h"
#include "web_page.h"

namespace cefrt {

namespace {

// Maps a Qt feature to the client's permission bits. One feature can give two: audio and video
// capture together yields camera and microphone. NONE means the client is not asked.
uint32_t CefPermissions(QWebEnginePage::Feature feature) {
    switch (feature) {
    case QWebEnginePage::Geolocation: return CEF_PERMISSION_TYPE_GEOLOCATION;
    case QWebEnginePage::Notifications: return CEF_PERMISSION_TYPE_NOTIFICATIONS;
    case QWebEnginePage::MediaAudioCapture: return CEF_PERMISSION_TYPE_MIC_STREAM;
    case QWebEnginePage::MediaVideoCapture: return CEF_PERMISSION_TYPE_CAMERA_STREAM;
    case QWebEnginePage::MediaAudioVideoCapture: return CEF_PERMISSION_TYPE_CAMERA_STREAM | CEF_PERMISSION_TYPE_MIC_STREAM;
    case QWebEnginePage::MouseLock: return CEF_PERMISSION_TYPE_POINTER_LOCK;
    case QWebEnginePage::DesktopVideoCapture:
    case QWebEnginePage::DesktopAudioVideoCapture: break;
    }
    return CEF_PERMISSION_TYPE_NONE;
}

}  // namespace

// Qt WebEngine keeps a request open until the page's owner answers it; the page waits as long.
PermissionRequests::PermissionRequests(BrowserView& browser) : browser_(browser) {
    OakWebPage* page = browser.page();
    // With the browser as context object, the connection ends when the browser is destroyed.
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, &browser,
                     [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                         OakWebPage* asking = browser_.page();
                         if (!asking) return;
                         const uint32_t permissions = CefPermissions(feature);
                         if (permissions == CEF_PERMISSION_TYPE_NONE) {
                             CEFRT_LOG(3, "CefPermissionHandler::OnShowPermissionPrompt",
                                       "Screen capture is not offered to the client; denied.origin:%s",
                                       origin.toString().toStdString().c_str());
                             asking->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                             return;
                         }
                         // Shared by all browsers of the process, so an id is never used for two
                         // requests, whichever browser they belong to. Ids start at 1.
                         static uint64_t next_prompt_id = 1;
                         const uint64_t id = next_prompt_id++;
                         // Stored before the client hears of it, so that an answer given inside
                         // PermissionRequested finds its entry.
                         pending_[id] = {origin, int(feature)};
                         browser_.client()->PermissionRequested(id, origin.toString(), permissions);
                     });
    QObject::connect(page, &QWebEnginePage::featurePermissionRequestCanceled, &browser,
                     [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                         // Qt names only origin and feature, not a single request, so every
                         // matching entry goes. A later answer to one of them ends in the dropped
                         // branch of Answer.
                         for (auto it = pending_.begin(); it != pending_.end();) {
                             if (it->second.origin == origin && it->second.feature == int(feature)) it = pending_.erase(it);
                             else ++it;
                         }
                     });
}

void PermissionRequests::Answer(uint64_t prompt_id, bool granted) {
    auto it = pending_.find(prompt_id);
    OakWebPage* page = browser_.page();
    if (it == pending_.end() || !page) {
        CEFRT_LOG(4, "CefPermissionPromptCallback::Continue", "The page no longer waits for this answer; dropped.");
        return;
    }
    // Copied because erasing invalidates the iterator. The entry is gone before Qt is told, so a
    // second answer with the same id does nothing but log.
    const Pending request = it->second;
    pending_.erase(it);
    page->setFeaturePermission(request.origin, static_cast<QWebEnginePage::Feature>(request.feature),
                               granted ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
}

}  // namespace cefrt
