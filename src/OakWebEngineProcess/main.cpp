#include <QCoreApplication>

// Chromium's child processes (zygotes, renderers, GPU) start here.
namespace QtWebEngineCore {
int processMain(int argc, const char** argv);  // exported by libQt5WebEngineCore and libQt6WebEngineCore, declared in no public header
}

int main(int argc, const char** argv) {
    // Qt's half of the child process expects an application object.
    QCoreApplication application(argc, const_cast<char**>(argv));
    return QtWebEngineCore::processMain(argc, argv);
}
