#include <chrono>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const sf::IntRect kTitleRegion{825, 300, 300, 75};  // "Pebblenook" at size 50
const sf::IntRect kFieldRegion{100, 350, 500, 300}; // background only on the start screen
constexpr int kButtonX = 954;                       // the button image's centre on screen
constexpr int kButtonY = 534;

constexpr double kMenuAloneSeconds = 2.0;   // of recording before the click
constexpr double kThemeWindowSeconds = 2.5; // after the click, where the round music is looked for

TEST(StartScreen, ShowsBackgroundAndTitleAndStartsARoundWithItsMusic) {
    XServer server;
    TempDir scratch;
    const std::string wav = scratch.path + "/audio.wav";
    const Clock::time_point started = Clock::now();
    GameProcess game(gameOptions(server.display, "", wav), scratch.path);
    ASSERT_TRUE(game.waitForWindow());

    // The start screen as drawn: a dark, animated background under a readable title.
    RegionStats field, title;
    EXPECT_TRUE(waitUntil(
        [&] {
            const sf::Image start = game.screenshot();
            field = regionStats(start, kFieldRegion);
            title = regionStats(start, kTitleRegion);
            if (field.meanLuma <= 5.0 || field.lumaSpread <= 0.5 || field.meanLuma >= 150.0 ||
                title.brightShare <= 0.03)
                return false;
            saveShot(start, "start.png");
            return true;
        },
        10.0))
        << "background mean luma " << field.meanLuma << " (dark but not black: 5 to 150), spread "
        << field.lumaSpread << " (not flat: above 0.5); title's white share " << title.brightShare
        << " (above 0.03)";

    EXPECT_EQ(game.uniformComplaints(), "") << "a background shader lacks a uniform it is given";

    // Two seconds of the menu music alone, then the click.
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds(wav) > kMenuAloneSeconds; }, 20.0))
        << "nothing recorded";
    const double clickAt = secondsSince(started);
    game.click(kButtonX, kButtonY);
    EXPECT_TRUE(waitUntil(
        [&] { return regionStats(game.screenshot(), kTitleRegion).brightShare < 0.001; }, 10.0))
        << "the start screen stayed after the click";
    // The recording runs behind the test's clock: wait until it holds the stretch looked at.
    ASSERT_TRUE(
        waitUntil([&] { return recordedSeconds(wav) > clickAt + kThemeWindowSeconds; }, 20.0))
        << "the recording stopped";
    EXPECT_EQ(game.uniformComplaints(), "");

    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
    // No message; on a slow machine the round may have gone on long enough for an escape.
    EXPECT_EQ(countOf(game.output(), "eliminado") * std::string("eliminado").size(),
              game.output().size())
        << game.output();

    // The menu music plays from before the click; the round music joins at the click.
    const Recording recording = readWav(wav);
    ASSERT_GT(recording.sampleRate, 0u);
    const auto excerpt = [&](const char* track) {
        return decodeTrack(runtimeDir() + "/sounds/" + track, 0.5, 0.2, recording.sampleRate);
    };
    const Match menu = findExcerpt(recording, excerpt("menu.ogg"), 0.0, clickAt);
    EXPECT_GT(menu.score, 0.9);
    EXPECT_LT(menu.seconds, clickAt - 0.5);
    const Match theme =
        findExcerpt(recording, excerpt("theme.ogg"), clickAt - 1.0, clickAt + kThemeWindowSeconds);
    EXPECT_GT(theme.score, 0.5) << "round music not heard after the click";
    EXPECT_GT(theme.seconds, menu.seconds + 1.0);
    std::printf("click %.2f s; menu at %.2f s (%.2f); round music at %.2f s (%.2f)\n", clickAt,
                menu.seconds, menu.score, theme.seconds, theme.score);
}

TEST(StartScreen, MissingShadersAreReportedAndTheGameGoesOn) {
    XServer server;
    TempDir scratch;
    const std::string runtime = scratch.path + "/game";
    copyRuntime(runtime);
    for (const char* shader : {"bshader.frag", "startbshader.frag", "lv3shader.frag"})
        fs::remove(runtime + "/shaders/" + shader);

    GameProcess game(gameOptions(server.display, runtime), scratch.path);
    ASSERT_TRUE(game.waitForWindow());
    // Without its shader the background is a plain white rectangle.
    EXPECT_TRUE(waitUntil(
        [&] { return regionStats(game.screenshot(), kFieldRegion).brightShare > 0.99; }, 10.0));
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
    EXPECT_EQ(game.output(),
              "Error al cargar el shader\nError al cargar el shader\nError al cargar el shader\n");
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
