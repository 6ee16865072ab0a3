#pragma once

#include <QRect>
#include <QString>

#include <platform/Windows.h>

namespace platform {

struct DisplayDevice {
    QString name;     // the output's name, e.g. "screen" or "HDMI-1"
    int width = 0;    // current resolution in physical pixels; 0 when the output is off
    int height = 0;
};

struct MonitorInfo {
    QString device;   // the name of the output
    QRect rect;       // in screen pixels
};

// The machine's displays; a test may put a fake configuration in place.
class DisplaySource {
public:
    virtual ~DisplaySource() = default;
    // The display output at `index` (0, 1, ...); false past the last one.
    virtual bool EnumDisplayDevice(int index, DisplayDevice& device) = 0;
    // The monitor whose area is nearest the window.
    virtual bool MonitorFromWindow(WindowHandle window, MonitorInfo& monitor) = 0;
    // The current mode of the named output, in physical pixels.
    virtual bool CurrentMode(const QString& device, int& width, int& height) = 0;
};

// Visible outside the library that links this layer in, so a test's replacement reaches the
// library's own copy of the source.
#ifndef PLATFORM_SOURCE_API
#define PLATFORM_SOURCE_API __attribute__((visibility("default")))
#endif

PLATFORM_SOURCE_API DisplaySource& Displays();
// Replaces the source (nullptr restores the X11 RandR one); the caller keeps ownership.
PLATFORM_SOURCE_API void SetDisplaySource(DisplaySource* source);

}  // namespace platform
