/*
 * Sets the page's zoom factor and reports to the client what the page then holds, at once after a
 * set and on two timers after a Ctrl+wheel.
 */
#include "page_zoom.h"

#include <QTimer>

#include "browser_view.h"
#include "web_page.h"

namespace cefrt {

PageZoom::PageZoom(BrowserView& browser) : browser_(browser) {}

void PageZoom::SetFactor(double zoom_factor) {
    if (!browser_.page()) return;
    browser_.page()->setZoomFactor(zoom_factor);
    // Reads the factor back rather than passing on zoom_factor, since Qt ignores values outside
    // its range.
    Report();
}

void PageZoom::Report() {
    if (browser_.page()) browser_.client()->ZoomFactorChange(browser_.page()->zoomFactor());
}

void PageZoom::WatchWheel() {
    // Look once Chromium has had time to zoom.
    for (int delay : {100, 400}) QTimer::singleShot(delay, this, [this] { Report(); });
}

}  // namespace cefrt
