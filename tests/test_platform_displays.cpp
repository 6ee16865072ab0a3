// The monitors as X's RandR extension has them, read through the platform layer: its answers must follow
// a mode change made by another client, even though it keeps what it read between changes.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <platform/Displays.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

// A failed read comes back as QSize(), which is -1 by -1 and equals no real mode, so a comparison
// with it fails.
QSize CurrentModeOf(const QString& device) {
    int width = 0, height = 0;
    if (!platform::Displays().CurrentMode(device, width, height)) return QSize();
    return QSize(width, height);
}

// Switches the first output to a mode of its own for the test's length, through a connection of the test,
// as a display settings tool would; the old mode comes back at the end.
class OtherMode {
public:
    // Each early return leaves switched_ false, which the test checks before it relies on the
    // mode. The destructor frees whichever members were set by then.
    explicit OtherMode(QSize size) {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        root_ = DefaultRootWindow(display_);
        resources_ = XRRGetScreenResourcesCurrent(display_, root_);
        if (!resources_ || resources_->noutput < 1) return;
        output_ = resources_->outputs[0];
        XRROutputInfo* info = XRRGetOutputInfo(display_, resources_, output_);
        if (!info) return;
        crtc_ = info->crtc;
        XRRFreeOutputInfo(info);
        XRRCrtcInfo* crtc = crtc_ ? XRRGetCrtcInfo(display_, resources_, crtc_) : nullptr;
        if (!crtc) return;
        old_mode_ = crtc->mode;
        rotation_ = crtc->rotation;
        XRRFreeCrtcInfo(crtc);

        name_ = QByteArray("oak-test-") + QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
        XRRModeInfo mode = {};
        mode.width = unsigned(size.width());
        mode.height = unsigned(size.height());
        // Pixels per second: line total times frame total times 60 frames. For 1280x720 that is
        // 1440 * 750 * 60 = 64,800,000. The 160 and 30 must match the blanking in hTotal and
        // vTotal below, or the rate drifts from 60.
        mode.dotClock = 60ul * unsigned(size.width() + 160) * unsigned(size.height() + 30);
        // Visible size, sync start, sync end and total must rise in that order: 1280, 1328, 1360,
        // 1440 across and 720, 723, 728, 750 down.
        mode.hSyncStart = mode.width + 48;
        mode.hSyncEnd = mode.width + 80;
        mode.hTotal = mode.width + 160;
        mode.vSyncStart = mode.height + 3;
        mode.vSyncEnd = mode.height + 8;
        mode.vTotal = mode.height + 30;
        mode.name = name_.data();
        mode.nameLength = unsigned(name_.size());
        new_mode_ = XRRCreateMode(display_, root_, &mode);
        // A CRTC takes a mode only if its output lists it, so this must come before Set.
        XRRAddOutputMode(display_, output_, new_mode_);
        switched_ = Set(new_mode_);
    }
    // The server refuses to destroy a mode in use, so the old mode returns first, then the new one
    // leaves the output, and only then is it destroyed. The connection closes last because each
    // step needs it.
    ~OtherMode() {
        if (switched_) Set(old_mode_);
        if (new_mode_) {
            XRRDeleteOutputMode(display_, output_, new_mode_);
            XRRDestroyMode(display_, new_mode_);
            XSync(display_, False);
        }
        if (resources_) XRRFreeScreenResources(resources_);
        if (display_) XCloseDisplay(display_);
    }
    bool switched() const { return switched_; }

private:
    // Places the mode at 0,0 with the rotation found at the start. The X screen keeps its size, so
    // the mode must fit inside it.
    bool Set(RRMode mode) {
        const Status status = XRRSetCrtcConfig(display_, resources_, crtc_, CurrentTime, 0, 0, mode, rotation_,
                                               &output_, 1);
        XSync(display_, False);
        return status == RRSetConfigSuccess;
    }

    Display* display_ = nullptr;
    Window root_ = 0;
    XRRScreenResources* resources_ = nullptr;
    RROutput output_ = 0;
    RRCrtc crtc_ = 0;
    RRMode old_mode_ = 0;
    RRMode new_mode_ = 0;
    Rotation rotation_ = RR_Rotate_0;
    QByteArray name_;
    bool switched_ = false;
};

TEST(PlatformDisplays, TheMonitorOfAWindowIsTheScreenItShowsOn) {
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    platform::MonitorInfo monitor;
    ASSERT_TRUE(platform::Displays().MonitorFromWindow(static_cast<platform::WindowHandle>(window.winId()), monitor));
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Qt gives geometry in device-independent pixels, while the platform layer is held to the
    // monitor's own: 960x540 at a ratio of 2 is 1920x1080.
    const QSize physical = screen->geometry().size() * screen->devicePixelRatio();
    EXPECT_EQ(monitor.rect.size(), physical);
    EXPECT_EQ(CurrentModeOf(monitor.device), physical);
    platform::DisplayDevice device;
    ASSERT_TRUE(platform::Displays().EnumDisplayDevice(0, device));
    EXPECT_EQ(device.name, monitor.device);
    EXPECT_EQ(QSize(device.width, device.height), physical);
    // Index 1 must be refused, so the test expects a server with a single display.
    EXPECT_FALSE(platform::Displays().EnumDisplayDevice(1, device));
}

TEST(PlatformDisplays, AnswersFollowAModeChangeAndItsUndoing) {
    platform::DisplayDevice device;
    ASSERT_TRUE(platform::Displays().EnumDisplayDevice(0, device));
    const QSize before(device.width, device.height);
    // Read once first, so that what follows must notice the change rather than read afresh by chance.
    ASSERT_EQ(CurrentModeOf(device.name), before);
    {
        OtherMode other(QSize(1280, 720));
        ASSERT_TRUE(other.switched());
        // Asked once, without a wait: the first answer after the switch must already be the new
        // one.
        EXPECT_EQ(CurrentModeOf(device.name), QSize(1280, 720));
        platform::DisplayDevice changed;
        ASSERT_TRUE(platform::Displays().EnumDisplayDevice(0, changed));
        EXPECT_EQ(QSize(changed.width, changed.height), QSize(1280, 720));
    }
    // The block's end ran OtherMode's destructor, so the old mode is back before this read.
    EXPECT_EQ(CurrentModeOf(device.name), before);
}

}  // namespace
