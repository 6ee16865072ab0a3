#pragma once

namespace OakWebEngine {

// What the mouse monitor reports, and which of the page's mouse signals each code becomes.
enum MouseEventCode : int {
    kMouseDown = 0,
    kMouseUp = 1,
    kMouseMove = 2,
    kMouseEnter = 3,
    kMouseLeave = 4,
    kMouseDoubleClick = 5,
    kMouseWheel = 6,
};

}  // namespace OakWebEngine
