#pragma once

#include <functional>

namespace cefrt {

class BrowserView;

// Whether the page has a live renderer process, and the report of its end (GUI thread).
class RendererWatch {
public:
    // Hears the page of `browser`, in the browser's name: its connection goes when it lets the page go.
    // `gone` runs after the client has heard of a renderer's end.
    RendererWatch(BrowserView& browser, std::function<void()> gone);

    // False from the renderer's end until a reload or a load has started a new one.
    bool HasRenderer();

private:
    BrowserView& browser_;
    const std::function<void()> gone_;
    bool renderer_gone_ = false;
};

}  // namespace cefrt
