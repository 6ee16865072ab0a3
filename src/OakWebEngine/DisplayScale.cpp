#include "DisplayScale.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

#include <platform/Displays.h>

namespace OakWebEngine {

bool AnyDisplayAboveFullHd() {
    for (int i = 0;; ++i) {
        platform::DisplayDevice device;
        if (!platform::Displays().EnumDisplayDevice(i, device)) return false;
        qDebug() << "Screan:" << i << "     " << device.width << "    " << device.height;
        if (device.width > 1920 || device.height > 1080) return true;
    }
}

float MonitorScaleFactor(platform::WindowHandle window) {
    float scale = 1.0f;
    if (QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling)) {
        platform::MonitorInfo monitor;
        int width = 0, height = 0;
        if (platform::Displays().MonitorFromWindow(window, monitor) &&
            platform::Displays().CurrentMode(monitor.device, width, height)) {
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
