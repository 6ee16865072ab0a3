#pragma once

#include <QObject>

class QWidget;

namespace cefrt {

// Turns the mouse input of a browser's input widget into Windows-style messages (target window,
// time, screen pixels) and runs them through the hook chain of the runtime's UI thread.
class InputMessages : public QObject {
    Q_OBJECT
public:
    // A native child of `host`, filling it, to hold the view: with the view native too, the
    // window that receives the input is the host window's grandchild, as the mouse monitor expects.
    static QWidget* Frame(QWidget* host);
    // Watches the widget that receives the view's input (its focus proxy).
    static void Watch(QWidget* input);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit InputMessages(QWidget* input);
};

}  // namespace cefrt
