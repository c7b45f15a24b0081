#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace sf {
// Names a window size in test output.
void PrintTo(const Vector2u& size, std::ostream* out) { *out << size.x << "x" << size.y; }
} // namespace sf

namespace {

const sf::Vector2f kStartButton{954.f, 534.f}; // the start button image's centre, in the view
const sf::IntRect kTitleRegion{825, 300, 300, 75};

// The window shows the whole 1920 x 1080 view scaled to its size.
struct Scaled {
    float scale;
    sf::Vector2i toWindow(const sf::Vector2f& view) const {
        return {static_cast<int>(std::lround(view.x * scale)),
                static_cast<int>(std::lround(view.y * scale))};
    }
    sf::IntRect toWindow(const sf::IntRect& view) const {
        const sf::Vector2i corner = toWindow(sf::Vector2f(view.left, view.top));
        return {corner.x, corner.y, static_cast<int>(view.width * scale),
                static_cast<int>(view.height * scale)};
    }
};

// Where the crosshair shows: the centre of the bright pixels near `around`.
sf::Vector2f brightCentre(const sf::Image& shot, const sf::Vector2i& around, int reach) {
    double sumX = 0, sumY = 0, count = 0;
    for (int y = around.y - reach; y <= around.y + reach; ++y)
        for (int x = around.x - reach; x <= around.x + reach; ++x) {
            if (x < 0 || y < 0 || x >= static_cast<int>(shot.getSize().x) ||
                y >= static_cast<int>(shot.getSize().y))
                continue;
            const sf::Color c = shot.getPixel(x, y);
            if (c.r + c.g + c.b > 600) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    if (count == 0)
        return {-1000.f, -1000.f};
    return {static_cast<float>(sumX / count), static_cast<float>(sumY / count)};
}

class ResizedWindow : public ::testing::TestWithParam<sf::Vector2u> {};

// Whatever the window's size, the button, the targets and the crosshair are where they show.
TEST_P(ResizedWindow, ClicksAndPointerMatchWhatIsDrawn) {
    const sf::Vector2u size = GetParam();
    XServer server(2600, 1500);
    TempDir scratch;
    GameProcess game(gameOptions(server.display), scratch.path);
    ASSERT_TRUE(game.waitForWindow());
    game.resizeWindow(size.x, size.y);
    const Scaled window{size.x / 1920.f};
    // The title is drawn into the resized window once the game has seen the new size.
    ASSERT_TRUE(waitUntil(
        [&] {
            return regionStats(game.screenshot(), window.toWindow(kTitleRegion)).brightShare > 0.03;
        },
        10.0));

    const sf::Vector2i button = window.toWindow(kStartButton);
    game.click(button.x, button.y);
    ASSERT_TRUE(waitUntil(
        [&] {
            return regionStats(game.screenshot(), window.toWindow(kTitleRegion)).brightShare <
                   0.001;
        },
        10.0))
        << "a click on the button's picture did not start the round";

    // The crosshair sits on the pointer, not where the pointer would be in the view.
    const sf::Vector2i pointer = window.toWindow({1750.f, 1000.f});
    game.moveMouse(pointer.x, pointer.y);
    sf::Vector2f crosshair;
    EXPECT_TRUE(waitUntil(
        [&] {
            crosshair =
                brightCentre(game.screenshot(), pointer, static_cast<int>(60 * window.scale));
            return std::hypot(crosshair.x - pointer.x, crosshair.y - pointer.y) < 6.f;
        },
        5.0))
        << "crosshair at " << crosshair.x << ", " << crosshair.y << " for a pointer at "
        << pointer.x << ", " << pointer.y;

    const HitAttempts hit = hitATarget(game, pointer, window.scale);
    EXPECT_TRUE(hit.scored) << "none of " << hit.clicks
                            << " clicks on a fresh target's picture changed the score";
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
    const std::string out = game.output();
    EXPECT_EQ(countOf(out, "Enemy") + countOf(out, "Ally"), hit.scored ? 1 : 0)
        << "the game's hits differ from the clicks that changed the score: " << out;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizedWindow,
                         ::testing::Values(sf::Vector2u(1280, 720), sf::Vector2u(2560, 1440)),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" +
                                    std::to_string(info.param.y);
                         });

TEST(Devices, MinimisingAndRestoringLosesNothing) {
    XServer server;
    TempDir scratch;
    GameProcess game(gameOptions(server.display), scratch.path);
    ASSERT_TRUE(game.waitForWindow());
    game.click(static_cast<int>(kStartButton.x), static_cast<int>(kStartButton.y));
    game.moveMouse(975, 700);
    int slot = -1;
    ASSERT_TRUE(waitUntil([&] { return (slot = firstTarget(game.screenshot())) >= 0; }, 10.0))
        << "no target appeared";

    game.minimise();
    // Two seconds out of sight: not a wait for anything, the stretch the window stays minimised.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(game.running());
    game.restore();
    // The round goes on: targets keep coming and a click still hits one.
    const HitAttempts hit = hitATarget(game, {975, 700});
    EXPECT_TRUE(hit.scored) << "after the restore none of " << hit.clicks
                            << " clicks on a fresh target changed the score";
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
    EXPECT_EQ(countOf(game.output(), "Enemy") + countOf(game.output(), "Ally"), hit.scored ? 1 : 0)
        << game.output();
}

TEST(Devices, WithoutASoundCardTheGamePlaysSilently) {
    XServer server;
    TempDir scratch;
    GameOptions options = gameOptions(server.display);
    options.noAudioDevice = true;
    GameProcess game(options, scratch.path);
    ASSERT_TRUE(game.waitForWindow());
    game.click(static_cast<int>(kStartButton.x), static_cast<int>(kStartButton.y));
    ASSERT_TRUE(waitUntil(
        [&] { return regionStats(game.screenshot(), kTitleRegion).brightShare < 0.001; }, 10.0))
        << "the round did not start";
    // Targets come and go, and the escapes that end the round play their sounds into nothing.
    EXPECT_TRUE(
        waitUntil([&] { return gameOverShows(game.screenshot()) || !game.running(); }, 90.0))
        << "the round did not end";
    EXPECT_TRUE(game.running());
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0) << game.errors().substr(0, 2000);
}

} // namespace
