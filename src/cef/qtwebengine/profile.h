#pragma once

#include <set>

class QWebEngineProfile;

namespace cefrt {

class BrowserView;
class CookieJar;

// The engine's process-wide objects (GUI thread): the one profile and the open browsers.
struct Engine {
    static Engine& Get();

    // Made on first use: Chromium starts its subprocesses with the first profile. Pages must go before it.
    QWebEngineProfile* Profile();

    QWebEngineProfile* profile = nullptr;
    std::set<BrowserView*> views;
    CookieJar* cookies = nullptr;  // the profile's
};

}  // namespace cefrt
