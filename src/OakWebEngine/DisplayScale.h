#pragma once

#include <platform/Windows.h>

namespace OakWebEngine {

// True when any display output is wider than 1920 or taller than 1080 pixels.
bool AnyDisplayAboveFullHd();

// The device pixel ratio of the Qt screen whose logical size times its ratio equals the physical
// size of the window's monitor; 1 when Qt's high-DPI scaling is off or no screen matches.
float MonitorScaleFactor(platform::WindowHandle window);

}  // namespace OakWebEngine
