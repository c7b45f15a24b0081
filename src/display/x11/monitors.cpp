/*
 * Builds the list of monitors from what the X server and the window manager tell, and finds the
 * one a window is on. monitorsOn reads geometry and rates through RandR, falls back to the whole
 * screen, then gives each monitor a work area from the window manager's properties. Monitors::list
 * and Monitors::of open a connection for the call, while callers that hold one pass it to the free
 * functions.
 */
#include "display/monitors.hpp"

#include <string>

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include "display/x11/x_monitors.hpp"

namespace {

constexpr long kDesktopsRead = 32; // of the window manager's virtual desktops

// A mode's rate from its timings, as xrandr computes it.
double modeRate(const XRRModeInfo& mode) {
    // A double, as halving an odd count must keep its half line: 1125 interlaced lines become
    // 562.5, and 74,250,000 / (2200 * 562.5) gives 60.
    double lines = mode.vTotal;
    if (mode.modeFlags & RR_DoubleScan)
        lines *= 2;
    if (mode.modeFlags & RR_Interlace)
        lines /= 2;
    if (mode.hTotal == 0 || lines <= 0)
        return 0;
    return static_cast<double>(mode.dotClock) / (mode.hTotal * lines);
}

double crtcRate(const XRRScreenResources& resources, RRMode mode) {
    for (int i = 0; i < resources.nmode; ++i)
        if (resources.modes[i].id == mode)
            return modeRate(resources.modes[i]);
    return 0;
}

// The rate of the CRTC that drives `output`; 0 where it drives none or tells no rate.
double outputRate(Display* display, XRRScreenResources* resources, RROutput output) {
    double rate = 0;
    XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
    if (info == nullptr)
        return 0;
    if (info->crtc != 0) {
        if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, info->crtc)) {
            rate = crtcRate(*resources, crtc->mode);
            XRRFreeCrtcInfo(crtc);
        }
    }
    XRRFreeOutputInfo(info);
    return rate;
}

bool randrAtLeast(Display* display, int wantedMinor) {
    int event = 0, error = 0, major = 0, minor = 0;
    // A higher major version passes whatever its minor: with 5 wanted, 1.4 fails, while 1.5 and
    // 2.0 pass.
    return XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= wantedMinor));
}

// RandR 1.5's monitors: one per screen a player sees, however many CRTCs drive it (a tiled
// screen has two), with the output the server calls primary.
std::vector<Monitor> randrMonitors(Display* display, Window root) {
    std::vector<Monitor> monitors;
    // Needed for the rates alone: when null, the monitors are still listed, without one. The
    // Current call takes what the server already knows and does not make it probe the outputs.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    int count = 0;
    XRRMonitorInfo* found = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; found != nullptr && i < count; ++i) {
        const XRRMonitorInfo& m = found[i];
        Monitor monitor;
        monitor.area = {m.x, m.y, m.width, m.height};
        monitor.primary = m.primary != 0;
        if (char* name = XGetAtomName(display, m.name)) {
            monitor.name = name;
            XFree(name);
        }
        // Stops at the first output that tells a rate, so a tiled screen takes it from one of its
        // tiles.
        for (int o = 0; resources != nullptr && o < m.noutput && monitor.refreshHz == 0; ++o)
            monitor.refreshHz = outputRate(display, resources, m.outputs[o]);
        monitors.push_back(monitor);
    }
    if (found != nullptr)
        XRRFreeMonitors(found);
    if (resources != nullptr)
        XRRFreeScreenResources(resources);
    return monitors;
}

// What the window manager publishes for the current desktop.
PublishedWorkAreas published(Display* display, Window root) {
    PublishedWorkAreas areas;
    const std::vector<long> current =
        propertyLongs(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    const long desktop = current.empty() ? 0 : current.front();
    // The number comes from another program, so it is bounded before it serves as an index and in
    // a property name.
    if (desktop < 0 || desktop >= kDesktopsRead)
        return areas;
    const std::vector<long> whole = propertyLongs(display, root, "_NET_WORKAREA", XA_CARDINAL);
    // Four longs for each desktop: desktop 2 needs at least 12 values and reads those from index 8
    // on.
    if (whole.size() >= 4 * (static_cast<std::size_t>(desktop) + 1)) {
        const long* a = &whole[4 * desktop];
        areas.whole = sf::IntRect(static_cast<int>(a[0]), static_cast<int>(a[1]),
                                  static_cast<int>(a[2]), static_cast<int>(a[3]));
    }
    // As GTK reads them: only where the window manager says it keeps them up to date.
    if (windowManagerSupports(display, "_GTK_WORKAREAS")) {
        const std::string name = "_GTK_WORKAREAS_D" + std::to_string(desktop);
        const std::vector<long> each = propertyLongs(display, root, name.c_str(), XA_CARDINAL);
        // An incomplete group at the end is left out: 10 values give two rectangles.
        for (std::size_t i = 0; i + 4 <= each.size(); i += 4)
            areas.perMonitor.emplace_back(static_cast<int>(each[i]), static_cast<int>(each[i + 1]),
                                          static_cast<int>(each[i + 2]),
                                          static_cast<int>(each[i + 3]));
    }
    return areas;
}

} // namespace

std::vector<Monitor> monitorsOn(Display* display) {
    const Window root = DefaultRootWindow(display);
    std::vector<Monitor> monitors;
    if (randrAtLeast(display, 5))
        monitors = randrMonitors(display, root);
    // The list is never empty after this, and monitorOf indexes it without a check.
    if (monitors.empty()) {
        Monitor whole;
        whole.area = {0, 0, DisplayWidth(display, DefaultScreen(display)),
                      DisplayHeight(display, DefaultScreen(display))};
        monitors.push_back(whole);
    }
    const PublishedWorkAreas areas = published(display, root);
    const std::size_t primary = Monitors::primaryOf(monitors);
    for (std::size_t i = 0; i < monitors.size(); ++i)
        monitors[i].workArea = Monitors::workArea(monitors[i].area, i == primary, areas);
    return monitors;
}

sf::IntRect areaOnScreen(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return {};
    // The attributes' x and y count from the parent, which may be the window manager's frame, so
    // the client area's origin is translated to the root's coordinates.
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return {};
    return {x, y, attributes.width, attributes.height};
}

Monitor monitorOf(Display* display, Window window) {
    // Reads the whole list anew; a caller that asks often passes its own list to the overload
    // below.
    return monitorOf(display, monitorsOn(display), window);
}

Monitor monitorOf(Display* display, const std::vector<Monitor>& monitors, Window window) {
    return monitors[Monitors::holding(monitors, areaOnScreen(display, window))];
}

std::vector<Monitor> Monitors::list() {
    const XDisplay display;
    if (!display)
        return {};
    return monitorsOn(display);
}

Monitor Monitors::of(const sf::Window& window) {
    const XDisplay display;
    if (!display)
        return primary();
    return monitorOf(display, window.getSystemHandle());
}
