#pragma once

#include <QObject>

#include <platform/Windows.h>

class QWidget;

namespace cefrt {

// Turns the mouse input of a browser's input widget into Windows-style messages (target window,
// time, screen pixels) and runs them through the hook chain of the runtime's UI thread.
class InputMessages : public QObject {
    Q_OBJECT
public:
    // A child of `host` to hold the view (the browser keeps it filling the host): the input window is
    // the host window's grandchild, as the mouse monitor expects.
    static QWidget* Frame(QWidget* host);
    // Watches the widget that receives the view's input (its focus proxy); `window` is the window its
    // messages name (0: the widget's native window, where X has no stand-in windows).
    static void Watch(QWidget* input, platform::WindowHandle window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputMessages(QWidget* input, platform::WindowHandle window);

    platform::WindowHandle window_;
};

}  // namespace cefrt
