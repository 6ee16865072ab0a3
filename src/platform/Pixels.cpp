/*
 * Converts rectangles between Qt's logical pixels and screen pixels by the widget's device pixel
 * ratio, taking 1.0 when there is no widget or no usable ratio.
 */
#include <platform/Pixels.h>

#include <QWidget>

namespace platform {

qreal PixelRatio(const QWidget* widget) {
    const qreal ratio = widget ? widget->devicePixelRatioF() : 0;
    return ratio > 0 ? ratio : 1.0;
}

QRect ToLogicalPixels(const QWidget* widget, const QRect& screen) {
    const qreal ratio = PixelRatio(widget);
    return QRect(qRound(screen.x() / ratio), qRound(screen.y() / ratio), qRound(screen.width() / ratio),
                 qRound(screen.height() / ratio));
}

QRect ToScreenPixels(const QWidget* widget, const QRect& logical) {
    const qreal ratio = PixelRatio(widget);
    // Each component rounds on its own: at ratio 1.5, x 10 and width 101 become 15 and 152.
    return QRect(qRound(logical.x() * ratio), qRound(logical.y() * ratio), qRound(logical.width() * ratio),
                 qRound(logical.height() * ratio));
}

}  // namespace platform
