#pragma once

#include <cstdint>

#include <platform/Windows.h>

namespace OakWebEngine {

// What the mouse monitor needs of a page, copied by the page on the GUI thread so the UI thread
// reads it without touching the widget. The page's address is identity only, never dereferenced.
struct PageWindowState {
    std::intptr_t page = 0;
    bool monitoring = false;
    int width = 0;   // logical pixels
    int height = 0;
};

void PublishPageWindow(platform::WindowHandle window, const PageWindowState& state);
void ForgetPageWindow(platform::WindowHandle window);
// False when no live page has this window.
bool FindPageWindow(platform::WindowHandle window, PageWindowState& state);

}  // namespace OakWebEngine
