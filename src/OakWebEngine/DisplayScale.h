#pragma once

class QWidget;

namespace OakWebEngine {

// True when any display output is wider than 1920 or taller than 1080 pixels.
bool AnyDisplayAboveFullHd();

// The device pixel ratio of the Qt screen whose logical size times its ratio equals the physical
// size of the monitor nearest the widget's native window; 1 when Qt's high-DPI scaling is off or no
// screen matches. Only with the scaling on does it give the widget a native window.
float MonitorScaleFactor(QWidget* widget);

}  // namespace OakWebEngine
