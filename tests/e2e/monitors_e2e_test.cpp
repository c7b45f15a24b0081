// The game on a desktop of two monitors (Xorg's dummy driver: a 1366 x 768 laptop panel at 60 Hz
// and a 1920 x 1080 screen at 144 Hz), laid out as players lay them out: it opens on the primary
// monitor, within its work area, at the largest 16:9 size that fits there, and plays there.
#include <cstdio>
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

std::string areaName(const sf::IntRect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " +
           std::to_string(r.left) + "," + std::to_string(r.top);
}

class SeveralMonitors : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SeveralMonitors, TheGameOpensAndPlaysOnThePrimaryWithinItsWorkArea) {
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

} // namespace
