// The game's monitor rooms on a real X server with two monitors of real rates (Xorg's dummy
// driver), each driven in this process with a plain SFML window as the game drives its own: the
// monitor the window is on, its rate, and the watch that says when it changes; and fullscreen.
//
// Every case starts an X server of its own and points DISPLAY at it before SFML opens anything,
// so each must run in a process of its own, as ctest runs them.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/Window.hpp>

#include "desktop.hpp"
#include "display/fullscreen.hpp"
#include "display/monitor_watch.hpp"
#include "display/monitors.hpp"
#include "display/swap_interval.hpp"
#include "display/window_ends.hpp"
#include "display/window_fit.hpp"
#include "harness.hpp"
#include "pacing/frame_loop.hpp"

// After SFML's headers: Xlib's macros clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

const sf::Vector2u kField{1920, 1080};
constexpr int kPanelRows = 40;
constexpr double kWaitSeconds = 10.0;
constexpr int kFrameReach = 30; // pixels from a window manager's frame to the client area
// A 1920 x 1080 mode at 60 Hz, to switch the external screen to.
const MonitorMode kExternal60{"1920x1080_60", 1920, 1080, 173.0e6 / (2576.0 * 1120.0),
                              "173.00 1920 2048 2248 2576 1080 1083 1088 1120"};

// The test's own connection to the server, to see the window as the player does and move things.
class Observer {
public:
    explicit Observer(const std::string& name) : display(XOpenDisplay(name.c_str())) {
        if (display == nullptr)
            throw std::runtime_error("cannot open " + name);
    }
    ~Observer() { XCloseDisplay(display); }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    // The window's client area on the screen.
    sf::IntRect client(Window window) const { return windowOnScreen(display, window); }
    // The whole window on the screen: its top-level ancestor, a window manager's frame included.
    sf::IntRect frame(Window window) const { return frameOnScreen(display, window); }
    bool viewable(Window window) const {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }
    // Moves the window as a player's drag ends there: its client area's corner to `corner`.
    void move(Window window, const sf::Vector2i& corner) const {
        XMoveWindow(display, window, corner.x, corner.y);
        XSync(display, False);
    }
    // The pointer moved by the player (XTest, as a mouse does), and where it ended up.
    sf::Vector2i movePointer(const sf::Vector2i& to) const {
        XTestFakeMotionEvent(display, -1, to.x, to.y, CurrentTime);
        XSync(display, False);
        return pointer();
    }
    sf::Vector2i pointer() const {
        Window root = 0, child = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
        return {x, y};
    }

private:
    Display* display;
};

// Polls `condition` while the window's events are handled, as the game's loop handles them.
bool waitWith(sf::Window& window, const std::function<bool()>& condition,
              double seconds = kWaitSeconds) {
    return waitUntil(
        [&] {
            sf::Event event;
            while (window.pollEvent(event)) {
            }
            return condition();
        },
        seconds);
}

// A window opened as the game opens its own: sized and placed by the fit, on the primary.
std::unique_ptr<sf::RenderWindow> openWindow(const char* title) {
    const sf::Vector2u size = WindowFit::openingSize(kField);
    auto window = std::make_unique<sf::RenderWindow>(sf::VideoMode(size.x, size.y), title);
    WindowFit::apply(*window, kField);
    return window;
}

// The server's display for everything in this process: SFML and the rooms read DISPLAY.
void useDisplay(const std::string& display) { setenv("DISPLAY", display.c_str(), 1); }

bool within(const sf::Vector2i& point, const sf::IntRect& area) { return area.contains(point); }

// Opened on the 144 Hz screen, the window has its rate; moved to the 60 Hz laptop panel, the watch
// says so once and the rate is the panel's; moves within a monitor, and a drag's many steps across
// to the other, count once or not at all; and the screen switched to 60 Hz under the window counts.
class MonitorRate : public ::testing::TestWithParam<bool> {}; // under openbox, or bare

TEST_P(MonitorRate, FollowsTheMonitorTheWindowIsOnAndItsMode) {
    const bool windowManager = GetParam();
    const MonitorLayout layout{{kExternal144, {0, 0}, true}, {kLaptop60, {1920, 0}, false}};
    XorgServer server(layout);
    useDisplay(server.display);
    std::unique_ptr<Desktop> desktop;
    if (windowManager)
        desktop = std::make_unique<Desktop>(server.display, kPanelRows, layout[0].area());
    Observer observer(server.display);
    MonitorWatch watch;
    std::unique_ptr<sf::RenderWindow> window = openWindow("Pebblenook rate");
    // Whether the OpenGL driver lets a program set its swap interval (Mesa's software renderer on
    // Xorg's dummy driver does not): where it does not, the pacer keeps sync off on every screen.
    const bool swapControl = SwapInterval::set(*window, 1);
    // The game's own loop on the window's real ends, drawing nothing: its pacer follows the
    // window's monitor.
    FrameLoop loop(windowEndsOf(*window), FramePacer::realTiming());
    loop.followMonitor();
    FrameLoop::Screens screens;
    screens.playing = [] { return false; };
    screens.drawBackground = [&] { window->clear(); };
    screens.logic = [](const std::vector<sf::Event>&) {};
    screens.draw = [](bool) {};
    screens.followPause = [](RoundPause::Change) {};
    screens.backgroundDetail = [](DrawingBudget::Detail) {};
    // The pacer's refresh and swap interval once the loop has turned for a moment.
    const auto pacedFor = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < until)
            loop.runFrame(screens);
        return std::make_pair(1e9 / static_cast<double>(loop.framePacer.refresh().count()),
                              loop.framePacer.swapInterval());
    };
    const auto pacedText = [](const std::pair<double, int>& paced) {
        return std::to_string(paced.first) + " Hz at swap interval " + std::to_string(paced.second);
    };
    const auto expectPaced = [&](const std::pair<double, int>& paced, double hz, const char* what) {
        EXPECT_NEAR(paced.first, hz, 0.01) << what;
        EXPECT_EQ(paced.second, swapControl ? FramePacer::swapIntervalFor(hz) : 0) << what;
    };
    const Window handle = window->getSystemHandle();
    ASSERT_TRUE(waitWith(
        *window, [&] { return within(centreOf(observer.client(handle)), layout[0].area()); }))
        << "the window is not on the primary screen: " << areaName(observer.client(handle));

    const std::optional<Monitor> first = watch.changed(*window);
    ASSERT_TRUE(first) << "the first question tells where the window is";
    EXPECT_NEAR(first->refreshHz, kExternal144.hz, 0.01);
    EXPECT_NEAR(Monitors::of(*window).refreshHz, kExternal144.hz, 0.01);
    const auto pacedAtFirst = pacedFor();
    expectPaced(pacedAtFirst, kExternal144.hz, "opened on the 144 Hz screen");
    const sf::Vector2u small{640, 360};
    window->setSize(small);

    // The watch is asked after each move, as the game's frames ask while a window is dragged, or
    // once after all of them, as when the game was busy all through the drag.
    struct Step {
        const char* what;
        std::vector<sf::Vector2i> moves; // the client area's corner, one place after the other
        bool askEachMove;
        int changes;
        double hz;
    };
    const Step steps[] = {
        {"moved onto the laptop panel", {{2200, 200}}, true, 1, kLaptop60.hz},
        {"moved about on the panel",
         {{2250, 220}, {2300, 300}, {2100, 100}},
         true,
         0,
         kLaptop60.hz},
        {"dragged back across",
         {{2000, 200}, {1900, 200}, {1700, 200}, {1500, 200}, {1300, 200}},
         true,
         1,
         kExternal144.hz},
        {"dragged across and back while nobody asked",
         {{1600, 200}, {2000, 200}, {2300, 200}, {1500, 200}, {1200, 200}},
         false,
         0,
         kExternal144.hz},
    };
    // The moves' notifications take a moment to reach the watch's own connection.
    const auto changesTold = [&] {
        int changes = 0;
        waitWith(
            *window,
            [&] {
                changes += watch.changed(*window).has_value() ? 1 : 0;
                return false;
            },
            0.3);
        return changes;
    };
    for (const Step& step : steps) {
        int changes = 0;
        for (const sf::Vector2i& corner : step.moves) {
            observer.move(handle, corner);
            // A window manager puts the frame's corner there, the client area a little within.
            ASSERT_TRUE(waitWith(*window,
                                 [&] {
                                     const sf::IntRect now = observer.client(handle);
                                     return std::abs(now.left - corner.x) <= kFrameReach &&
                                            std::abs(now.top - corner.y) <= kFrameReach;
                                 }))
                << step.what << ": the window is at " << areaName(observer.client(handle));
            if (step.askEachMove)
                changes += changesTold();
        }
        if (!step.askEachMove)
            changes += changesTold();
        EXPECT_EQ(changes, step.changes) << step.what;
        EXPECT_NEAR(Monitors::of(*window).refreshHz, step.hz, 0.01) << step.what;
        const auto paced = pacedFor();
        expectPaced(paced, step.hz, step.what);
        if (&step == &steps[0])
            std::printf("the pacer: %s on the 144 Hz screen, %s once moved to the 60 Hz panel\n",
                        pacedText(pacedAtFirst).c_str(), pacedText(paced).c_str());
    }

    // The screen under the window switches to 60 Hz, as a laptop's panel does on battery.
    MonitorLayout slower = layout;
    slower[0].mode = kExternal60;
    server.arrange(slower);
    std::optional<Monitor> switched;
    ASSERT_TRUE(waitWith(*window, [&] { return (switched = watch.changed(*window)).has_value(); }))
        << "the mode's change was not told";
    EXPECT_NEAR(switched->refreshHz, kExternal60.hz, 0.01) << "the monitor told";
    EXPECT_NEAR(Monitors::of(*window).refreshHz, kExternal60.hz, 0.01);
    EXPECT_FALSE(watch.changed(*window)) << "one change told twice";
    expectPaced(pacedFor(), kExternal60.hz, "the screen switched to 60 Hz");
    std::printf("rates: %.3f Hz, then %.3f Hz on the panel, %.3f Hz switched\n", kExternal144.hz,
                kLaptop60.hz, kExternal60.hz);
}

INSTANTIATE_TEST_SUITE_P(, MonitorRate, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "openbox" : "bare"; });

struct LayoutCase {
    const char* name;
    MonitorLayout monitors;
    bool windowManager; // openbox and a panel, or a bare X server
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name << (c.windowManager ? ", openbox and a panel" : ", no window manager");
}

class FullscreenOnTwoMonitors : public ::testing::TestWithParam<LayoutCase> {};

// On the primary, then on the other monitor: fullscreen covers exactly the monitor the window is
// on, keeps the pointer on it while confined, lets it go, and comes back to the window as it was;
// under a window manager another window's focus leaves it be.
TEST_P(FullscreenOnTwoMonitors, CoversItsMonitorHoldsThePointerAndComesBack) {
    const LayoutCase& param = GetParam();
    XorgServer server(param.monitors);
    useDisplay(server.display);
    const PlacedMonitor& primary = primaryOf(param.monitors);
    const PlacedMonitor& other =
        &param.monitors[0] == &primary ? param.monitors[1] : param.monitors[0];
    std::unique_ptr<Desktop> desktop;
    if (param.windowManager)
        desktop = std::make_unique<Desktop>(server.display, kPanelRows, primary.area());
    Observer observer(server.display);
    Fullscreen fullscreen;
    std::unique_ptr<sf::RenderWindow> window = openWindow("Pebblenook fullscreen");
    const Window handle = window->getSystemHandle();

    struct Turn {
        const char* where;
        sf::IntRect monitor;
        sf::IntRect away; // the other monitor, where the pointer is sent
    };
    const Turn turns[] = {{"on the primary", primary.area(), other.area()},
                          {"on the other monitor", other.area(), primary.area()}};
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.where);
        if (turn.monitor != primary.area())
            observer.move(handle, {turn.monitor.left + 50, turn.monitor.top + 50});
        sf::IntRect windowed, windowedFrame;
        ASSERT_TRUE(waitWith(*window,
                             [&] {
                                 windowed = observer.client(handle);
                                 windowedFrame = observer.frame(handle);
                                 return turn.monitor.contains(centreOf(windowed)) &&
                                        (!param.windowManager || windowedFrame != windowed);
                             }))
            << "the window is not there: " << areaName(windowed);

        fullscreen.toggle(*window);
        EXPECT_TRUE(fullscreen.active());
        sf::IntRect covers;
        EXPECT_TRUE(waitWith(*window,
                             [&] {
                                 covers = observer.frame(handle);
                                 return observer.client(handle) == turn.monitor &&
                                        covers == turn.monitor;
                             }))
            << "fullscreen covers " << areaName(covers) << ", the monitor is "
            << areaName(turn.monitor);
        EXPECT_TRUE(waitWith(*window, [&] {
            return window->getSize() == sf::Vector2u(turn.monitor.width, turn.monitor.height);
        })) << "SFML's window did not take the monitor's size";

        fullscreen.confine(*window, true);
        const sf::Vector2i kept = observer.movePointer(centreOf(turn.away));
        EXPECT_TRUE(turn.monitor.contains(kept))
            << "the pointer went to " << kept.x << "," << kept.y << " while confined";
        fullscreen.confine(*window, false);
        sf::Vector2i freed;
        EXPECT_TRUE(waitWith(*window,
                             [&] {
                                 freed = observer.movePointer(centreOf(turn.away));
                                 return turn.away.contains(freed);
                             }))
            << "the pointer stayed at " << freed.x << "," << freed.y << " once let go";

        if (param.windowManager) {
            OtherWindow chat(server.display);
            chat.takeFocus();
            EXPECT_FALSE(waitWith(
                *window, [&] { return !observer.viewable(handle); }, 1.0))
                << "the window was hidden when another took the focus";
            EXPECT_EQ(observer.frame(handle), turn.monitor) << "no longer fullscreen";
        }

        fullscreen.toggle(*window);
        EXPECT_FALSE(fullscreen.active());
        sf::IntRect back, backFrame;
        EXPECT_TRUE(waitWith(*window,
                             [&] {
                                 back = observer.client(handle);
                                 backFrame = observer.frame(handle);
                                 return back == windowed && backFrame == windowedFrame;
                             }))
            << "back at " << areaName(back) << " in " << areaName(backFrame) << ", was "
            << areaName(windowed) << " in " << areaName(windowedFrame);
    }
}

const PlacedMonitor laptopAt(int x, int y, bool primary = false) {
    return {kLaptop60, {x, y}, primary};
}
const PlacedMonitor externalAt(int x, int y, bool primary = false) {
    return {kExternal144, {x, y}, primary};
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FullscreenOnTwoMonitors,
    ::testing::Values(
        LayoutCase{"laptopPrimaryFirst", {laptopAt(0, 0, true), externalAt(1366, 0)}, true},
        LayoutCase{"laptopPrimaryFirst", {laptopAt(0, 0, true), externalAt(1366, 0)}, false},
        LayoutCase{"externalPrimaryFirst", {externalAt(0, 0, true), laptopAt(1920, 0)}, true},
        LayoutCase{"externalPrimaryFirst", {externalAt(0, 0, true), laptopAt(1920, 0)}, false},
        LayoutCase{"externalPrimarySecond", {laptopAt(0, 0), externalAt(1366, 0, true)}, true},
        LayoutCase{"externalPrimarySecond", {laptopAt(0, 0), externalAt(1366, 0, true)}, false},
        LayoutCase{"laptopPrimarySecondLower", {externalAt(0, 0), laptopAt(1920, 312, true)}, true},
        LayoutCase{
            "laptopPrimarySecondLower", {externalAt(0, 0), laptopAt(1920, 312, true)}, false},
        LayoutCase{
            "externalPrimarySecondLower", {laptopAt(0, 0), externalAt(1366, 400, true)}, true},
        LayoutCase{
            "externalPrimarySecondLower", {laptopAt(0, 0), externalAt(1366, 400, true)}, false}),
    [](const auto& info) {
        return std::string(info.param.name) + (info.param.windowManager ? "_openbox" : "_bare");
    });

} // namespace

// SFML keeps a connection to the server it first used until the process's exit handlers, by when
// the case's server has ended: the process ends without them, its output flushed.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(result);
}
