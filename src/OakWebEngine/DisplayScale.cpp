#include "DisplayScale.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <platform/Displays.h>
#include <platform/QtMajor.h>

namespace OakWebEngine {

bool AnyDisplayAboveFullHd() {
    for (int i = 0;; ++i) {
        platform::DisplayDevice device;
        if (!platform::Displays().EnumDisplayDevice(i, device)) return false;
        qDebug() << "Screan:" << i << "     " << device.width << "    " << device.height;
        if (device.width > 1920 || device.height > 1080) return true;
    }
}

float MonitorScaleFactor(QWidget* widget) {
    float scale = 1.0f;
    if (platform::HighDpiScalingEnabled()) {
        platform::MonitorInfo monitor;
        if (platform::Displays().MonitorFromWindow(static_cast<platform::WindowHandle>(widget->winId()), monitor)) {
            // A failed mode query leaves 0 x 0, which no screen matches.
            int width = 0, height = 0;
            platform::Displays().CurrentMode(monitor.device, width, height);
            qDebug() << "[kqz-4k]main GetMonitorInfo Physical:" << width << "-" << height;
            for (QScreen* screen : QGuiApplication::screens()) {
                if (!screen) continue;
                const QRect geometry = screen->geometry();
                qDebug() << "[kqz-4k]main QScreen:" << geometry.width() << "-" << geometry.height();
                const double ratio = screen->devicePixelRatio();
                if (geometry.width() * ratio == double(width) && geometry.height() * ratio == double(height)) {
                    qDebug() << "[kqz-4k]screen dprVal" << ratio;
                    scale = static_cast<float>(ratio);
                    break;
                }
            }
        }
    }
    return scale > 1.0f ? scale : 1.0f;
}

}  // namespace OakWebEngine
