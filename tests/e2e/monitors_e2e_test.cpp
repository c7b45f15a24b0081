// The game on a desktop of two monitors (Xorg's dummy driver: a 1366 x 768 laptop panel at 60 Hz
// and a 1920 x 1080 screen at 144 Hz), laid out as players lay them out: it opens on the primary
// monitor, within its work area, at the largest 16:9 size that fits there, and plays there.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "desktop.hpp"
#include "harness.hpp"

namespace {

constexpr int kPanelRows = 40; // along the bottom of the primary monitor, under openbox

struct LayoutCase {
    const char* name;
    MonitorLayout monitors;
    bool windowManager; // openbox and a panel, or a bare X server
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name << (c.windowManager ? ", openbox and a panel" : ", no window manager");
}

// A round being played, made fullscreen by `enter` and back by `leave` (X keysyms, each with
// Alt held or not): fullscreen covers exactly `monitor` (the monitor the window is on), shows the
// whole field scaled to it with the round's score and lives, takes a hit where a target is drawn
// and, while played, keeps the pointer on that monitor however far the player moves it (towards
// `elsewhere`, another monitor, when there is one); back, the window is where it was, as it was.
struct Key {
    const char* keysym;
    bool alt;
};
void playFullscreen(GameProcess& game, const sf::IntRect& monitor,
                    const sf::IntRect* elsewhere, Key enter, Key leave,
                    const std::function<void()>& picture = {}) {
    const sf::IntRect windowed = game.windowArea(), windowedFrame = game.frameArea();
    game.pressKey(enter.keysym, enter.alt);
    sf::IntRect covers, frame;
    ASSERT_TRUE(waitUntil(
        [&] {
            covers = game.windowArea();
            frame = game.frameArea();
            return covers == monitor && frame == monitor;
        },
        10.0))
        << enter.keysym << ": the window covers " << areaName(covers) << " in " << areaName(frame)
        << ", the monitor is " << areaName(monitor);
    game.followWindow();
    const ViewScale scale(monitor.width / 1920.f, monitor.height / 1080.f);
    const sf::IntRect whole{0, 0, monitor.width, monitor.height};
    sf::Image shot;
    EXPECT_TRUE(waitUntil(
        [&] {
            shot = game.screenshot(whole);
            return scoreTextPixels(shot, scale) > kScoreShowsPixels &&
                   regionStats(shot, scale.toWindow(screen::kLives)).brightShare > 0.03;
        },
        10.0))
        << "fullscreen: no score and lives where the scaled field has them (score "
        << scoreTextPixels(shot, scale) << " text pixels)";
    if (picture)
        picture();

    const sf::Vector2i parking = scale.toWindow(screen::kParking);
    if (elsewhere != nullptr) {
        // The pointer is sent to the other monitor's middle, as a hand sweeps the mouse across.
        const sf::Vector2i far = centreOf(*elsewhere);
        sf::Vector2i at;
        for (int step = 1; step <= 8; ++step) {
            const sf::Vector2i from = sf::Vector2i(monitor.left, monitor.top) + parking;
            const sf::Vector2i to = from + (far - from) * step / 8;
            game.moveMouse(to.x - monitor.left, to.y - monitor.top);
            sleepSeconds(0.02);
        }
        at = game.pointerOnScreen();
        EXPECT_TRUE(monitor.contains(at))
            << "fullscreen, while played: the pointer left its monitor for " << at.x << "," << at.y;
    }
    game.moveMouse(parking.x, parking.y);
    const HitAttempts hit = hitATarget(game, parking, scale);
    EXPECT_TRUE(hit.scored) << "fullscreen: none of " << hit.clicks
                            << " clicks on a fresh target changed the score";

    game.pressKey(leave.keysym, leave.alt);
    sf::IntRect back, backFrame;
    EXPECT_TRUE(waitUntil(
        [&] {
            back = game.windowArea();
            backFrame = game.frameArea();
            return back == windowed && backFrame == windowedFrame;
        },
        10.0))
        << leave.keysym << ": back at " << areaName(back) << " in " << areaName(backFrame)
        << ", was " << areaName(windowed) << " in " << areaName(windowedFrame);
    game.followWindow();
}

class SeveralMonitors : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SeveralMonitors, OpensOnThePrimaryInItsWorkAreaAndPlaysThereWindowedAndFullscreen) {
    const LayoutCase& param = GetParam();
    XorgServer server(param.monitors);
    const sf::IntRect primary = primaryOf(param.monitors).area();
    std::unique_ptr<Desktop> desktop;
    sf::IntRect work = primary;
    if (param.windowManager) {
        desktop = std::make_unique<Desktop>(server.display, kPanelRows, primary);
        primary.intersects(desktop->workArea(), work);
    }
    TempDir scratch;
    GameProcess game(gameOptions(server.display), scratch.path);
    ASSERT_TRUE(game.waitForWindowAnywhere(30.0)) << "no game window drawn";
    // Under a window manager the frame comes a moment after the window.
    sf::IntRect client, frame;
    waitUntil(
        [&] {
            client = game.windowArea();
            frame = game.frameArea();
            return !param.windowManager || frame != client;
        },
        5.0);
    const std::string opened = "client area " + areaName(client) + ", window " + areaName(frame) +
                               ", the primary's work area " + areaName(work);
    std::printf("%s\n", opened.c_str());
    EXPECT_EQ(client.width * 9, client.height * 16) << opened << ": not 16:9";
    EXPECT_EQ(edgesCrossed(frame, work), "") << opened << ": the window and the work area";
    const int frameWidth = frame.width - client.width, frameHeight = frame.height - client.height;
    EXPECT_TRUE(client.width + 16 + frameWidth > work.width ||
                client.height + 9 + frameHeight > work.height)
        << opened << " leaves room for a larger window";

    game.followWindow();
    const ViewScale scale(client.width / 1920.f);
    const auto shot = [&] { return game.screenshot({0, 0, client.width, client.height}); };
    const auto textShows = [&](const sf::Image& picture, const sf::IntRect& region) {
        return regionStats(picture, scale.toWindow(region)).brightShare > 0.03;
    };
    ASSERT_TRUE(waitUntil([&] { return textShows(shot(), screen::kTitle); }, 10.0))
        << opened << ": no title where the scaled field has it";
    server.saveDesktop(std::string("monitors-") + param.name +
                       (param.windowManager ? "-openbox" : "-bare") + ".png");

    const sf::Vector2i button = scale.toWindow(screen::kStartButton);
    game.click(button.x, button.y);
    const sf::Vector2i parking = scale.toWindow(screen::kParking);
    game.moveMouse(parking.x, parking.y);
    sf::Image playing;
    EXPECT_TRUE(waitUntil(
        [&] {
            playing = shot();
            return !textShows(playing, screen::kTitle) &&
                   scoreTextPixels(playing, scale) > kScoreShowsPixels &&
                   textShows(playing, screen::kLives);
        },
        10.0))
        << opened << ": no round with its score and lives after a click on the button (score "
        << scoreTextPixels(playing, scale) << " text pixels, lives share "
        << regionStats(playing, scale.toWindow(screen::kLives)).brightShare << ")";
    const HitAttempts hit = hitATarget(game, parking, scale);
    EXPECT_TRUE(hit.scored) << opened << ": none of " << hit.clicks
                            << " clicks on a fresh target changed the score";

    // F11 to fullscreen and Alt+Enter back, on the primary.
    const MonitorLayout& layout = param.monitors;
    const sf::IntRect other =
        (&layout[0] == &primaryOf(layout) ? layout[1] : layout[0]).area();
    const std::string name = std::string("monitors-") + param.name +
                             (param.windowManager ? "-openbox" : "-bare") + "-fullscreen.png";
    playFullscreen(game, primary, &other, {"F11", false}, {"Return", true},
                   [&] { server.saveDesktop(name); });

    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
}

// Laid out as the display settings lay them out: either monitor at the desktop's origin, either
// one primary, side by side at the top or at different heights, and none marked primary (as
// Wayland desktops leave the programs they run through XWayland).
const PlacedMonitor laptopAt(int x, int y, bool primary = false) {
    return {kLaptop60, {x, y}, primary};
}
const PlacedMonitor externalAt(int x, int y, bool primary = false) {
    return {kExternal144, {x, y}, primary};
}

const MonitorLayout kLaptopPrimaryFirst{laptopAt(0, 0, true), externalAt(1366, 0)};
const MonitorLayout kExternalPrimaryFirst{externalAt(0, 0, true), laptopAt(1920, 0)};
const MonitorLayout kExternalPrimarySecond{laptopAt(0, 0), externalAt(1366, 0, true)};
const MonitorLayout kLaptopPrimarySecondLower{externalAt(0, 0), laptopAt(1920, 312, true)};
const MonitorLayout kExternalPrimarySecondLower{laptopAt(0, 0), externalAt(1366, 400, true)};
const MonitorLayout kNoneMarked{laptopAt(1920, 0), externalAt(0, 0)};

INSTANTIATE_TEST_SUITE_P(
    Layouts, SeveralMonitors,
    ::testing::Values(LayoutCase{"laptopPrimaryFirst", kLaptopPrimaryFirst, true},
                      LayoutCase{"laptopPrimaryFirst", kLaptopPrimaryFirst, false},
                      LayoutCase{"externalPrimaryFirst", kExternalPrimaryFirst, true},
                      LayoutCase{"externalPrimaryFirst", kExternalPrimaryFirst, false},
                      LayoutCase{"externalPrimarySecond", kExternalPrimarySecond, true},
                      LayoutCase{"externalPrimarySecond", kExternalPrimarySecond, false},
                      LayoutCase{"laptopPrimarySecondLower", kLaptopPrimarySecondLower, true},
                      LayoutCase{"laptopPrimarySecondLower", kLaptopPrimarySecondLower, false},
                      LayoutCase{"externalPrimarySecondLower", kExternalPrimarySecondLower, true},
                      LayoutCase{"externalPrimarySecondLower", kExternalPrimarySecondLower, false},
                      LayoutCase{"noneMarked", kNoneMarked, true}),
    [](const auto& info) {
        return std::string(info.param.name) + (info.param.windowManager ? "_openbox" : "_bare");
    });

// Windows, under Wine on one screen: Alt+Enter makes the window a popup over the whole screen,
// F11 brings back the window as it was.
TEST(Fullscreen, AltEnterCoversTheScreenAndF11BringsTheWindowBackWindows) {
    ASSERT_EQ(windowsUnavailable(), "");
    const sf::Vector2u screen = fullWindowScreen(Platform::Windows);
    XServer server(screen.x, screen.y);
    TempDir scratch;
    GameProcess game(gameOptions(server.display, "", "", Platform::Windows), scratch.path);
    ASSERT_TRUE(game.waitForWindow()) << "no game window";
    const sf::IntRect client = game.windowArea();
    const ViewScale scale(client.width / 1920.f, client.height / 1080.f);
    const sf::Vector2i button = scale.toWindow(screen::kStartButton);
    game.click(button.x, button.y);
    const sf::Vector2i parking = scale.toWindow(screen::kParking);
    game.moveMouse(parking.x, parking.y);
    ASSERT_TRUE(waitUntil(
        [&] { return scoreTextPixels(game.screenshot(), scale) > kScoreShowsPixels; }, 10.0))
        << "the round did not start";
    const sf::IntRect whole{0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y)};
    playFullscreen(game, whole, nullptr, {"Return", true}, {"F11", false});
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
}

} // namespace
