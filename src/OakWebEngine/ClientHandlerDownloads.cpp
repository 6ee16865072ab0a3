#include "ClientHandler.h"
#include "DownloadCallbacks.h"
#include "HostCallScope.h"
#include "OakLog.h"
#include "cef/cef_task.h"

namespace OakWebEngine {

void CClientHandler::OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                                      const CefString& suggested_name, CefRefPtr<CefBeforeDownloadCallback> callback) {
    CEF_REQUIRE_UI_THREAD();
    OAK_LOG(3, "OakWebEngine::CClientHandler::OnBeforeDownload", "CefDownloadHandler OnBeforeDownload");
    auto impl = std::make_shared<CCallBackBeforeDownload>(download_item, callback, suggested_name);
    auto handle = std::make_shared<CCallBackBeforeDownloadInterface>(impl);
    // The lock keeps the page alive while its forwarder runs; the host's function runs after it, so a
    // page destroyed meanwhile never waits for host code.
    HostCallScope host_call;
    {
        std::lock_guard<std::mutex> lock(download_callback_mutex);
        if (before_download_callback) before_download_callback(browser.get(), handle);
    }
    host_call.Run();
}

void CClientHandler::OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                                       CefRefPtr<CefDownloadItemCallback> callback) {
    CEF_REQUIRE_UI_THREAD();
    auto impl = std::make_shared<CCallBackDownloadUpdated>(download_item, callback);
    auto handle = std::make_shared<CCallBackDownloadUpdatedInterface>(impl);
    HostCallScope host_call;
    {
        std::lock_guard<std::mutex> lock(download_callback_mutex);
        if (download_updated_callback) download_updated_callback(browser.get(), handle);
    }
    host_call.Run();
}

}  // namespace OakWebEngine
