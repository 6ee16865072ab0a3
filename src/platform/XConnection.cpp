// Qt before Xlib: its macros break Qt headers.
#include <platform/Windows.h>

#include "XConnection.h"

namespace platform {

Display* XConnection::get() {
    if (!QtOnX11()) return nullptr;
    if (!tried) {
        tried = true;
        display = XOpenDisplay(nullptr);
    }
    return display;
}

XConnection& OwnXConnection() {
    static XConnection* instance = new XConnection();  // never closed: used until the process ends
    return *instance;
}

int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace platform
