#include <platform/Displays.h>

#include <climits>
#include <mutex>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "XConnection.h"

namespace platform {

namespace {

struct Output {
    QString name;
    QRect rect;  // empty when the output has no active mode
};

// The outputs as last read, and whether RandR tells our connection when they change. Under the
// connection's mutex.
struct OutputCache {
    bool asked = false;     // for RandR's change events
    bool watching = false;  // the server sends them
    bool valid = false;
    std::vector<Output> outputs;
};

OutputCache& Cache() {
    static auto* cache = new OutputCache();
    return *cache;
}

// Every RandR output of the default screen, in the server's order. Read again only after RandR has
// reported a change: each reading costs several round trips, and a page asks at every resize.
std::vector<Output> ReadOutputs() {
    XConnection& x = OwnXConnection();
    std::lock_guard<std::mutex> lock(x.mutex);
    Display* display = x.get();
    if (!display) return {};
    OutputCache& cache = Cache();
    if (!cache.asked) {
        cache.asked = true;
        int event_base = 0, error_base = 0;
        if (XRRQueryExtension(display, &event_base, &error_base)) {
            XRRSelectInput(display, DefaultRootWindow(display),
                           RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
            cache.watching = true;
        }
    }
    // Besides RandR's, this connection gets only the keyboard-mapping notices every client gets: any event
    // is taken for a change.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        cache.valid = false;
    }
    if (cache.watching && cache.valid) return cache.outputs;

    std::vector<Output> outputs;
    // An output or CRTC can go between the requests: its error must not end the process.
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (resources) {
        for (int i = 0; i < resources->noutput; ++i) {
            XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i]);
            if (!info) continue;
            Output output;
            output.name = QString::fromLocal8Bit(info->name, info->nameLen);
            if (info->crtc) {
                if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, info->crtc)) {
                    output.rect = QRect(crtc->x, crtc->y, int(crtc->width), int(crtc->height));
                    XRRFreeCrtcInfo(crtc);
                }
            }
            outputs.push_back(output);
            XRRFreeOutputInfo(info);
        }
        XRRFreeScreenResources(resources);
    }
    XSetErrorHandler(previous);
    cache.outputs = outputs;
    cache.valid = resources != nullptr;
    return outputs;
}

class RandrDisplays : public DisplaySource {
public:
    bool EnumDisplayDevice(int index, DisplayDevice& device) override {
        const std::vector<Output> outputs = ReadOutputs();
        if (index < 0 || index >= int(outputs.size())) return false;
        device.name = outputs[size_t(index)].name;
        device.width = outputs[size_t(index)].rect.width();
        device.height = outputs[size_t(index)].rect.height();
        return true;
    }

    bool MonitorFromWindow(WindowHandle window, MonitorInfo& monitor) override {
        QRect area;
        if (!GetWindowRect(window, area)) return false;
        const Output* best = nullptr;
        long best_distance = LONG_MAX;
        const std::vector<Output> outputs = ReadOutputs();
        for (const Output& output : outputs) {
            if (output.rect.isEmpty()) continue;
            const QRect overlap = output.rect.intersected(area);
            // Overlap wins; otherwise the output whose centre is nearest.
            const long distance = !overlap.isEmpty()
                                      ? -long(overlap.width()) * overlap.height()
                                      : long((output.rect.center() - area.center()).manhattanLength());
            if (distance < best_distance) {
                best_distance = distance;
                best = &output;
            }
        }
        if (!best) return false;
        monitor.device = best->name;
        monitor.rect = best->rect;
        return true;
    }

    bool CurrentMode(const QString& device, int& width, int& height) override {
        for (const Output& output : ReadOutputs()) {
            if (output.name == device && !output.rect.isEmpty()) {
                width = output.rect.width();
                height = output.rect.height();
                return true;
            }
        }
        return false;
    }
};

std::mutex g_source_mutex;
DisplaySource* g_source = nullptr;

}  // namespace

DisplaySource& Displays() {
    static RandrDisplays randr;
    std::lock_guard<std::mutex> lock(g_source_mutex);
    return g_source ? *g_source : randr;
}

void SetDisplaySource(DisplaySource* source) {
    std::lock_guard<std::mutex> lock(g_source_mutex);
    g_source = source;
}

}  // namespace platform
