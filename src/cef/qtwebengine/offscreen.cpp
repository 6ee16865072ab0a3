#include "offscreen.h"

#include <QGuiApplication>
#include <QStringList>

#include <OakBase/VrexFormatLog.h>

#include "../runtime.h"

namespace cefrt {

bool PrepareOffscreenPlatform() {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) return false;
#if QT_VERSION_MAJOR < 6
    // Qt 5's view has no OpenGL context here: the scene graph draws in software and Chromium
    // composites without a GPU process.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    QStringList flags = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")).split(' ', Qt::SkipEmptyParts);
    if (!flags.contains(QLatin1String("--disable-gpu"))) flags << QStringLiteral("--disable-gpu");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(' ').toLocal8Bit());
#endif
    CEFRT_LOG(3, "cef::CefInitialize",
              "Qt's offscreen platform: pages render without a display; mouse monitoring and display "
              "scaling need X and report nothing here.");
    return true;
}

}  // namespace cefrt
