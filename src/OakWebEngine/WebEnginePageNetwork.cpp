#include <OakWebEngine/WebEnginePage.h>

#include "PageCallGuard.h"
#include "WebEnginePagePrivate.h"

namespace OakWebEngine {

void CWebEnginePage::RegisterBeforeResourceLoad(std::function<void(CResourceRequest&)> func) {
    if (!PageCallAllowed(this, "OakWebEngine::CWebEnginePage::RegisterBeforeResourceLoad") || !d_ptr) return;
    d_ptr->client_handler->SetRequestFunction(std::move(func));
}

}  // namespace OakWebEngine
