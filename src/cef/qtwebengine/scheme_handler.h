#pragma once

class QWebEngineProfile;

namespace cefrt {

// Answers the application's schemes on `profile` through the registered scheme handler factories, and
// gives its pages fetch() for the schemes that ask for it; GUI thread, once per profile.
void InstallSchemeHandlers(QWebEngineProfile* profile);

}  // namespace cefrt
