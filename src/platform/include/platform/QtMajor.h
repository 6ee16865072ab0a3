#pragma once

#include <QPointF>

class QMouseEvent;
struct xcb_connection_t;

// What differs between Qt 5 and Qt 6 outside the runtime, one function each; nothing else in the
// tree asks which major it builds against.
namespace platform {

// Qt's own connection to the X server; null when the application does not run on X11. GUI thread only.
xcb_connection_t* QtX11Connection();

// Whether Qt scales widgets by the screen's device pixel ratio: on Qt 5 only when the application
// set Qt::AA_EnableHighDpiScaling before creating its application object, on Qt 6 always.
bool HighDpiScalingEnabled();

// Asks Qt for high-DPI scaling; call before the application object exists. Nothing to do on Qt 6.
void EnableHighDpiScaling();

// Where a mouse event happened, in the receiving widget's logical pixels (Qt 5 localPos(), Qt 6 position()).
QPointF MousePosition(const QMouseEvent& event);
// Where a mouse event happened on the screen, in logical pixels (Qt 5 screenPos(), Qt 6 globalPosition()).
QPointF MouseScreenPosition(const QMouseEvent& event);

}  // namespace platform
