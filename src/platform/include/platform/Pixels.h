#pragma once

#include <QRect>

class QWidget;

namespace platform {

// Screen pixels per logical pixel of the widget's screen; 1 for a null widget or when Qt knows none.
qreal PixelRatio(const QWidget* widget);

// Conversions between screen pixels (native windows, X) and a widget's logical pixels (Qt geometry),
// at the widget's ratio; each coordinate is rounded to the nearest pixel on its own.
QRect ToLogicalPixels(const QWidget* widget, const QRect& screen);
QRect ToScreenPixels(const QWidget* widget, const QRect& logical);

}  // namespace platform
