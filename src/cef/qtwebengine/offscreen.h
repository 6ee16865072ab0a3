#pragma once

namespace cefrt {

// On Qt's offscreen platform (no X server), sets up what Qt WebEngine needs to render without a
// display before its first object exists, and logs what needs X. Does nothing on any other platform.
// GUI thread, after the QApplication exists; adds to QTWEBENGINE_CHROMIUM_FLAGS. True on offscreen.
bool PrepareOffscreenPlatform();

}  // namespace cefrt
