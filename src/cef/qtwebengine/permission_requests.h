#pragma once

#include <cstdint>
#include <map>

#include <QUrl>

namespace cefrt {

class BrowserView;

// The page's permission requests, each held open until the client answers it (GUI thread).
class PermissionRequests {
public:
    // Hears the page of `browser`, in the browser's name: its connections go when it lets the page go.
    explicit PermissionRequests(BrowserView& browser);

    // The client's answer to the request `prompt_id`; nothing when the page withdrew it.
    void Answer(uint64_t prompt_id, bool granted);

private:
    struct Pending {
        QUrl origin;
        int feature;  // QWebEnginePage::Feature
    };

    BrowserView& browser_;
    std::map<uint64_t, Pending> pending_;
};

}  // namespace cefrt
