#pragma once

#include <QUrl>

namespace OakWebEngine {

// Why a popup that would load into the page's main frame must not, or null when it may: a page gets no
// window without the user's click, and no popup puts into the top frame a document that Chromium never
// lets a page put there.
const char* PopupRefusal(const QUrl& target, const QUrl& opener, bool user_gesture);

}  // namespace OakWebEngine
