// The field's shape, told to the window manager, holds when the player resizes the window.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "desktop.hpp"
#include "harness.hpp"

namespace {

constexpr int kPanelRows = 40;

// Under openbox the player drags the window's bottom-right corner up and far to the left, a shape
// much wider than the field's: openbox keeps the 16:9 the game asks for (to within its rounding
// of a pixel), and the whole field still shows in the smaller window.
TEST(PlayerResize, DraggingACornerKeepsTheFieldsShape) {
    XServer server(1920, 1080);
    Desktop desktop(server.display, kPanelRows);
    TempDir scratch;
    GameProcess game(gameOptions(server.display), scratch.path);
    ASSERT_TRUE(game.waitForWindow(20.0, false)) << "no game window";
    sf::IntRect before, frame;
    ASSERT_TRUE(waitUntil(
        [&] {
            before = game.windowArea();
            frame = game.frameArea();
            return frame != before;
        },
        5.0))
        << "openbox did not frame the window";
    game.followWindow();

    // The corner's grip, from the client area's corner, where the pointer's moves start from.
    const sf::Vector2i grip{frame.left + frame.width - 2 - before.left,
                            frame.top + frame.height - 2 - before.top};
    const sf::Vector2i drag{-500, -60};
    constexpr int kSteps = 10;
    game.moveMouse(grip.x, grip.y);
    game.pressButton(1);
    for (int step = 1; step <= kSteps; ++step) {
        sleepSeconds(0.03); // a hand's drag comes as many small moves
        game.moveMouse(grip.x + drag.x * step / kSteps, grip.y + drag.y * step / kSteps);
    }
    game.releaseButton(1);
    sf::IntRect after;
    ASSERT_TRUE(waitUntil(
        [&] {
            after = game.windowArea();
            return after.width < before.width - 100;
        },
        5.0))
        << "the drag did not resize the window: " << areaName(after);
    // Settled: the same size twice in a row.
    waitUntil(
        [&] {
            const sf::IntRect now = game.windowArea();
            const bool settled = now == after;
            after = now;
            return settled;
        },
        5.0);
    const std::string resized = "resized from " + areaName(before) + " to " + areaName(after);
    std::printf("%s\n", resized.c_str());
    EXPECT_LE(std::abs(after.height * 16 - after.width * 9), 16) << resized << ": not 16:9";

    game.followWindow();
    const ViewScale scale(after.width / 1920.f, after.height / 1080.f);
    EXPECT_TRUE(waitUntil(
        [&] {
            return regionStats(game.screenshot({0, 0, after.width, after.height}),
                               scale.toWindow(screen::kTitle))
                       .brightShare > 0.03;
        },
        10.0))
        << resized << ": no title where the scaled field has it";
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
}

} // namespace
