/*
 * Finds the refresh rate, in hertz, of the monitor a window is on, asking RandR over an X
 * connection opened and closed within the call. The window's centre is turned into root
 * coordinates, the lit CRTC that holds this point is looked up, and the timings of its mode give
 * the rate. A result of 0 means the rate is unknown, so callers must be ready for it.
 */
#include "refresh_rate.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

// A mode's rate from its timings, as xrandr computes it.
double modeRate(const XRRModeInfo& mode) {
    double lines = mode.vTotal;
    if (mode.modeFlags & RR_DoubleScan)
        lines *= 2;
    if (mode.modeFlags & RR_Interlace)
        lines /= 2;
    if (mode.hTotal == 0 || lines <= 0)
        return 0;
    // A dot clock of 148500000 with totals of 2200 by 1125 gives 60; interlaced, the lines halve
    // to 562.5 and the result is 120.
    return static_cast<double>(mode.dotClock) / (mode.hTotal * lines);
}

double crtcRate(const XRRScreenResources& resources, const XRRCrtcInfo& crtc) {
    for (int i = 0; i < resources.nmode; ++i)
        if (resources.modes[i].id == crtc.mode)
            return modeRate(resources.modes[i]);
    return 0;
}

bool contains(const XRRCrtcInfo& crtc, int x, int y) {
    // The right and bottom edges are exclusive, so of two 1920 pixel wide monitors side by side, x
    // = 1920 belongs to the second alone.
    return crtc.mode != 0 && x >= crtc.x && y >= crtc.y &&
           x < crtc.x + static_cast<int>(crtc.width) && y < crtc.y + static_cast<int>(crtc.height);
}

// The rate of the monitor under (x, y) on the root window; else the primary monitor's; else the
// first lit monitor's.
double rateAt(Display* display, Window root, int x, int y) {
    // The Current variant returns what the server already knows, without the slow probe of the
    // outputs.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (resources == nullptr)
        return 0;
    const RROutput primary = XRRGetOutputPrimary(display, root);
    RRCrtc primaryCrtc = 0;
    if (primary != 0) {
        if (XRROutputInfo* output = XRRGetOutputInfo(display, resources, primary)) {
            primaryCrtc = output->crtc;
            XRRFreeOutputInfo(output);
        }
    }
    double under = 0, ofPrimary = 0, first = 0;
    for (int i = 0; i < resources->ncrtc; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (crtc == nullptr)
            continue;
        if (crtc->mode != 0) {
            const double rate = crtcRate(*resources, *crtc);
            // Where monitors overlap, as when mirrored, the first with a known rate wins.
            if (under == 0 && contains(*crtc, x, y))
                under = rate;
            if (resources->crtcs[i] == primaryCrtc)
                ofPrimary = rate;
            if (first == 0)
                first = rate;
        }
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    // A rate of 0 counts as not found, so each step falls through to the next.
    return under > 0 ? under : ofPrimary > 0 ? ofPrimary : first;
}

} // namespace

double RefreshRate::of(const sf::Window& window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    double rate = 0;
    int event = 0, error = 0, major = 0, minor = 0;
    // Monitors with their own modes came with RandR 1.2.
    if (XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 2))) {
        const Window root = DefaultRootWindow(display);
        const sf::Vector2u size = window.getSize();
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, window.getSystemHandle(), root,
                                   static_cast<int>(size.x / 2), static_cast<int>(size.y / 2), &x,
                                   &y, &child))
            x = y = 0;
        rate = rateAt(display, root, x, y);
    }
    XCloseDisplay(display);
    return rate;
}
