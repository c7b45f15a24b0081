// A simulated monitor for measuring frame pacing where there is none (Xvfb, whose buffer swaps
// return at once). Preloaded into the game (LD_PRELOAD), it makes each glXSwapBuffers return at
// the refresh of a monitor of a given rate that shows the frame, as a driver with sync on does,
// and has XRandR report that rate for every monitor.
//
//   PEBBLENOOK_MONITOR_HZ    the monitor's rate, say 59.94; unset, the library changes nothing
//   PEBBLENOOK_MONITOR_SYNC  interval: a swap waits while the swap interval the game set is 1 or
//                           more (the default); forced: always, as a driver that forces sync on;
//                           off: never, as a driver that forces it off
//
// It advertises GLX_EXT_swap_control, GLX_MESA_swap_control and GLX_SGI_swap_control and keeps
// the interval their calls set, also when the calls are fetched through glXGetProcAddress or
// glXGetProcAddressARB. A swap that waits shows its frame from the first refresh after the swap's
// own work is done, and at least the interval's refreshes after the last frame shown; one that
// does not wait shows from the next refresh (torn in the one under way). The refreshes count from
// when the library loaded.
//
// The rate reaches the game through XRandR rather than through a setting of the game's: the game
// asks the X server as it would on any screen, with no way in for a test, and one library
// simulates the whole monitor. Each mode's timings are rewritten so that dot clock / (horizontal
// total x vertical total) is the rate.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

using Drawable = unsigned long; // GLXDrawable
using Function = void (*)();    // __GLXextFuncPtr

enum class Sync { Interval, Forced, Off };

constexpr long long kNanosPerSecond = 1'000'000'000;
constexpr int kBadValue = 6; // GLX_BAD_VALUE
const char* const kSwapControl = " GLX_EXT_swap_control GLX_MESA_swap_control GLX_SGI_swap_control";

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t); // the steady clock's own on Linux
    return t.tv_sec * kNanosPerSecond + t.tv_nsec;
}

void sleepUntil(long long ns) {
    timespec t{static_cast<time_t>(ns / kNanosPerSecond), static_cast<long>(ns % kNanosPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

struct SimulatedMonitor {
    bool active = false;
    double hz = 0;
    Sync sync = Sync::Interval;
    long long origin = nowNs(); // the first refresh
    std::atomic<int> interval{0};
    std::atomic<long long> lastShown{LLONG_MIN / 2};

    SimulatedMonitor() {
        const char* rate = std::getenv("PEBBLENOOK_MONITOR_HZ");
        const char* sync = std::getenv("PEBBLENOOK_MONITOR_SYNC");
        hz = rate != nullptr ? std::atof(rate) : 0;
        active = hz > 0;
        if (sync != nullptr && std::strcmp(sync, "forced") == 0)
            this->sync = Sync::Forced;
        else if (sync != nullptr && std::strcmp(sync, "off") == 0)
            this->sync = Sync::Off;
    }

    long long refreshAt(long long n) const {
        return origin + std::llround(static_cast<double>(n) * kNanosPerSecond / hz);
    }
    long long firstRefreshFrom(long long t) const {
        long long n = static_cast<long long>(std::floor((t - origin) * hz / kNanosPerSecond));
        while (refreshAt(n) < t)
            ++n;
        return n;
    }
    int waitInterval() const {
        switch (sync) {
        case Sync::Forced:
            return std::max(interval.load(), 1);
        case Sync::Off:
            return 0;
        case Sync::Interval:
            break;
        }
        return interval.load();
    }
};

SimulatedMonitor& monitor() {
    static SimulatedMonitor simulated;
    return simulated;
}

template <class Real> Real real(const char* name) {
    return reinterpret_cast<Real>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

void glXSwapBuffers(Display* display, Drawable drawable) {
    static const auto swap = real<void (*)(Display*, Drawable)>("glXSwapBuffers");
    swap(display, drawable);
    SimulatedMonitor& s = monitor();
    if (!s.active)
        return;
    long long shown = s.firstRefreshFrom(nowNs());
    const int interval = s.waitInterval();
    if (interval > 0) {
        shown = std::max(shown, s.lastShown.load() + interval);
        sleepUntil(s.refreshAt(shown));
    }
    s.lastShown = shown;
}

void glXSwapIntervalEXT(Display*, Drawable, int interval) {
    monitor().interval = std::max(interval, 0);
}

int glXSwapIntervalMESA(unsigned interval) {
    monitor().interval = static_cast<int>(interval);
    return 0;
}

int glXGetSwapIntervalMESA() { return monitor().interval; }

int glXSwapIntervalSGI(int interval) {
    if (interval <= 0)
        return kBadValue;
    monitor().interval = interval;
    return 0;
}

const char* glXQueryExtensionsString(Display* display, int number) {
    static const auto query = real<const char* (*)(Display*, int)>("glXQueryExtensionsString");
    const char* extensions = query(display, number);
    if (!monitor().active)
        return extensions;
    // One lasting string per display and screen, as the real one is.
    static std::mutex mutex;
    static std::map<std::pair<Display*, int>, std::string> strings;
    std::lock_guard<std::mutex> lock(mutex);
    std::string& advertised = strings[{display, number}];
    advertised = std::string(extensions != nullptr ? extensions : "") + kSwapControl;
    return advertised.c_str();
}

Function simulatedFunction(const unsigned char* name) {
    if (!monitor().active)
        return nullptr;
    const std::string wanted = reinterpret_cast<const char*>(name);
    if (wanted == "glXSwapIntervalEXT")
        return reinterpret_cast<Function>(&glXSwapIntervalEXT);
    if (wanted == "glXSwapIntervalMESA")
        return reinterpret_cast<Function>(&glXSwapIntervalMESA);
    if (wanted == "glXGetSwapIntervalMESA")
        return reinterpret_cast<Function>(&glXGetSwapIntervalMESA);
    if (wanted == "glXSwapIntervalSGI")
        return reinterpret_cast<Function>(&glXSwapIntervalSGI);
    if (wanted == "glXSwapBuffers")
        return reinterpret_cast<Function>(&glXSwapBuffers);
    if (wanted == "glXQueryExtensionsString")
        return reinterpret_cast<Function>(&glXQueryExtensionsString);
    return nullptr;
}

Function glXGetProcAddressARB(const unsigned char* name) {
    static const auto get = real<Function (*)(const unsigned char*)>("glXGetProcAddressARB");
    const Function simulated = simulatedFunction(name);
    return simulated != nullptr ? simulated : get(name);
}

Function glXGetProcAddress(const unsigned char* name) {
    static const auto get = real<Function (*)(const unsigned char*)>("glXGetProcAddress");
    const Function simulated = simulatedFunction(name);
    return simulated != nullptr ? simulated : get(name);
}

} // extern "C"

namespace {

// Typical blanking around the visible area, then the dot clock that makes the rate.
XRRScreenResources* atSimulatedRate(XRRScreenResources* resources) {
    if (resources == nullptr || !monitor().active)
        return resources;
    for (int i = 0; i < resources->nmode; ++i) {
        XRRModeInfo& mode = resources->modes[i];
        mode.hTotal = mode.width + 280;
        mode.vTotal = mode.height + 45;
        mode.modeFlags &= ~static_cast<XRRModeFlags>(RR_Interlace | RR_DoubleScan);
        mode.dotClock = static_cast<unsigned long>(
            std::llround(monitor().hz * mode.hTotal * static_cast<double>(mode.vTotal)));
    }
    return resources;
}

} // namespace

extern "C" {

XRRScreenResources* XRRGetScreenResources(Display* display, Window window) {
    static const auto get =
        real<XRRScreenResources* (*)(Display*, Window)>("XRRGetScreenResources");
    return atSimulatedRate(get(display, window));
}

XRRScreenResources* XRRGetScreenResourcesCurrent(Display* display, Window window) {
    static const auto get =
        real<XRRScreenResources* (*)(Display*, Window)>("XRRGetScreenResourcesCurrent");
    return atSimulatedRate(get(display, window));
}

// For the benchmark: the refresh from which the last frame swapped shows, and the monitor's rate
// (0 when the library is not simulating a monitor).
long long pebblenookMonitorShownRefresh() { return monitor().lastShown; }
double pebblenookMonitorHz() { return monitor().active ? monitor().hz : 0; }

} // extern "C"
