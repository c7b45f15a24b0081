#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

const sf::Vector2i kStartButton{954, 534}; // the start button image's centre
const sf::IntRect kTitleRegion{825, 300, 300, 75};

TEST(Devices, WithoutASoundCardTheGamePlaysSilently) {
    XServer server;
    TempDir scratch;
    GameOptions options;
    options.display = server.display;
    options.noAudioDevice = true;
    GameProcess game(options, scratch.path);
    ASSERT_TRUE(game.waitForWindow());
    game.click(kStartButton.x, kStartButton.y);
    EXPECT_TRUE(waitUntil(
        [&] { return regionStats(game.screenshot(), kTitleRegion).brightShare < 0.001; }, 10.0));
    // Targets come and go, escapes play their (silent) sound.
    std::this_thread::sleep_for(std::chrono::seconds(8));
    EXPECT_TRUE(game.running());
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0) << game.errors().substr(0, 2000);
}

} // namespace
