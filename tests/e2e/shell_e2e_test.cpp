#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const sf::IntRect kTitleRegion{825, 300, 300, 75};  // "Pebblenook" at size 50
const sf::IntRect kFieldRegion{100, 350, 500, 300}; // background only on the start screen
constexpr int kButtonX = 954;                       // the button image's centre on screen
constexpr int kButtonY = 534;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(StartScreen, ShowsBackgroundAndTitleAndStartsARoundWithItsMusic) {
    XServer server;
    TempDir scratch;
    const std::string wav = scratch.path + "/audio.wav";
    const Clock::time_point started = Clock::now();
    GameProcess game(gameOptions(server.display, "", wav), scratch.path);
    ASSERT_TRUE(game.waitForWindow());

    const sf::Image start = game.screenshot();
    saveShot(start, "start.png");
    const RegionStats field = regionStats(start, kFieldRegion);
    EXPECT_GT(field.meanLuma, 5.0) << "background is black";
    EXPECT_GT(field.lumaSpread, 0.5) << "background is a flat colour";
    EXPECT_LT(field.meanLuma, 150.0) << "background too bright for white text";
    EXPECT_GT(regionStats(start, kTitleRegion).brightShare, 0.03) << "no title";

    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double clickAt = secondsSince(started);
    game.click(kButtonX, kButtonY);
    EXPECT_TRUE(waitUntil(
        [&] { return regionStats(game.screenshot(), kTitleRegion).brightShare < 0.001; }, 10.0))
        << "the start screen stayed after the click";
    std::this_thread::sleep_for(std::chrono::seconds(2));

    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
    EXPECT_EQ(game.output(), "");

    // The menu music plays from before the click; the round music joins at the click.
    const Recording recording = readWav(wav);
    ASSERT_GT(recording.sampleRate, 0u);
    const auto excerpt = [&](const char* track) {
        return decodeTrack(runtimeDir() + "/sounds/" + track, 0.5, 0.2, recording.sampleRate);
    };
    const Match menu = findExcerpt(recording, excerpt("menu.ogg"), 0.0, clickAt);
    EXPECT_GT(menu.score, 0.9);
    EXPECT_LT(menu.seconds, clickAt - 0.5);
    const Match theme = findExcerpt(recording, excerpt("theme.ogg"), clickAt - 1.0, clickAt + 2.5);
    EXPECT_GT(theme.score, 0.5) << "round music not heard after the click";
    EXPECT_GT(theme.seconds, menu.seconds + 1.0);
    std::printf("click %.2f s; menu at %.2f s (%.2f); round music at %.2f s (%.2f)\n", clickAt,
                menu.seconds, menu.score, theme.seconds, theme.score);
}

// White text that reads: some of the region is text, and the rest is not white too.
bool textReads(const sf::Image& shot, const sf::IntRect& region) {
    const double share = regionStats(shot, region).brightShare;
    return share > 0.03 && share < 0.6;
}

TEST(StartScreen, WithoutShadersEveryScreenStillReads) {
    const sf::IntRect kScoreRegion{45, 45, 200, 45};       // "SCORE 0"
    const sf::IntRect kLivesRegion{1695, 45, 70, 45};      // "X 3", left of the life icon
    const sf::IntRect kGameOverRegion{600, 200, 700, 160}; // "GAME OVER"
    const sf::IntRect kYouScoreRegion{745, 400, 300, 90};  // "You Score"
    const sf::Vector2i kParking{975, 700};
    XServer server;
    TempDir scratch;
    const std::string runtime = scratch.path + "/game";
    copyRuntime(runtime);
    for (const char* shader : {"bshader.frag", "startbshader.frag", "lv3shader.frag"})
        fs::remove(runtime + "/shaders/" + shader);

    GameProcess game(gameOptions(server.display, runtime), scratch.path);
    ASSERT_TRUE(game.waitForWindow());
    // Each background is painted in a dark colour of its own, under the white texts.
    sf::Image shot;
    EXPECT_TRUE(waitUntil(
        [&] {
            shot = game.screenshot();
            return textReads(shot, kTitleRegion) && regionStats(shot, kFieldRegion).meanLuma < 80;
        },
        10.0))
        << "start screen: title share " << regionStats(shot, kTitleRegion).brightShare
        << ", background luma " << regionStats(shot, kFieldRegion).meanLuma;

    game.click(kButtonX, kButtonY);
    game.moveMouse(kParking.x, kParking.y);
    EXPECT_TRUE(waitUntil(
        [&] {
            shot = game.screenshot();
            return textReads(shot, kScoreRegion) && textReads(shot, kLivesRegion);
        },
        10.0))
        << "HUD: score share " << regionStats(shot, kScoreRegion).brightShare << ", lives share "
        << regionStats(shot, kLivesRegion).brightShare;

    // Hands off: three enemies escape and the round is lost.
    EXPECT_TRUE(waitUntil(
        [&] {
            shot = game.screenshot();
            return textReads(shot, kGameOverRegion) && textReads(shot, kYouScoreRegion) &&
                   regionStats(shot, kFieldRegion).meanLuma < 80;
        },
        90.0))
        << "game over: title share " << regionStats(shot, kGameOverRegion).brightShare
        << ", score share " << regionStats(shot, kYouScoreRegion).brightShare
        << ", background luma " << regionStats(shot, kFieldRegion).meanLuma;
    saveShot(shot, "game-over-without-shaders.png");

    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
    const std::string out = game.output();
    EXPECT_EQ(out.rfind("Error al cargar el shader\nError al cargar el shader\nError al cargar "
                        "el shader\n",
                        0),
              0u)
        << out;
    EXPECT_EQ(countOf(out, "Error al cargar el shader"), 3) << out;
}

TEST(StartScreen, NoDisplayIsAClearError) {
    TempDir scratch;
    GameProcess game(gameOptions(":4242"), scratch.path);
    const int code = game.waitExit();
    EXPECT_NE(code, 0);
    EXPECT_NE(code, -1);
    EXPECT_NE(game.errors().find("display"), std::string::npos) << game.errors();
}

} // namespace
