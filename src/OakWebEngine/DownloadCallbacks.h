#pragma once

#include "cef/cef_handlers.h"

namespace OakWebEngine {

// One download decision: CEF's item, its continue callback and the name CEF suggested.
class CCallBackBeforeDownload {
public:
    CCallBackBeforeDownload(CefRefPtr<CefDownloadItem> item, CefRefPtr<CefBeforeDownloadCallback> callback,
                            const CefString& suggested_name)
        : download_item(item), continue_callback(callback), suggested_name(suggested_name) {}
    ~CCallBackBeforeDownload() {
        suggested_name.clear();
        continue_callback = nullptr;
        download_item = nullptr;
    }

    CefRefPtr<CefDownloadItem> download_item;
    CefRefPtr<CefBeforeDownloadCallback> continue_callback;
    CefString suggested_name;
};

// One progress report: CEF's item and the callback that pauses, resumes or cancels it.
class CCallBackDownloadUpdated {
public:
    CCallBackDownloadUpdated(CefRefPtr<CefDownloadItem> item, CefRefPtr<CefDownloadItemCallback> callback)
        : download_item(item), item_callback(callback) {}
    ~CCallBackDownloadUpdated() {
        item_callback = nullptr;
        download_item = nullptr;
    }

    CefRefPtr<CefDownloadItem> download_item;
    CefRefPtr<CefDownloadItemCallback> item_callback;
};

}  // namespace OakWebEngine
