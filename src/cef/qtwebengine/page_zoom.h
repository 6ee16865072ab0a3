#pragma once

#include <QObject>

namespace cefrt {

class BrowserView;

// The page's zoom factor, reported whenever it may have changed (GUI thread). Qt says nothing when
// Chromium zooms for Ctrl+wheel, so the factor is looked at after each such wheel.
class PageZoom : public QObject {
    Q_OBJECT
public:
    explicit PageZoom(BrowserView& browser);

    void SetFactor(double zoom_factor);
    // A Ctrl+wheel over the view.
    void WatchWheel();

private:
    void Report();

    BrowserView& browser_;
};

}  // namespace cefrt
