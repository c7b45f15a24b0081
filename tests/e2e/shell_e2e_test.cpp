#include <chrono>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "harness.hpp"
#include "on_each_platform.hpp"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const sf::IntRect kTitleRegion = screen::kTitle; // "Pebblenook" at size 50
const sf::IntRect kFieldRegion = screen::kField; // background only on the start screen
const int kButtonX = screen::kStartButton.x;     // the button image's centre on screen
const int kButtonY = screen::kStartButton.y;

constexpr double kMenuAloneSeconds = 2.0;   // of recording before the click
constexpr double kThemeWindowSeconds = 2.5; // after the click, where the round music is looked for
constexpr double kCloseSeconds = 2.0;       // from the close request until the window is gone

class StartScreen : public OnEachPlatform {
protected:
    const sf::Vector2u screen = fullWindowScreen(platform);
};

TEST_P(StartScreen, ShowsBackgroundAndTitleAndStartsARoundWithItsMusic) {
    XServer server(screen.x, screen.y);
    TempDir scratch;
    const std::string wav = scratch.path + "/audio.wav";
    const Clock::time_point started = Clock::now();
    GameProcess game(gameOptions(server.display, "", wav, platform), scratch.path);
    ASSERT_TRUE(game.waitForWindow());

    // The start screen as drawn: the start background, dark and animated, under a readable
    // title.
    RegionStats field, title;
    Background background = Background::Start;
    EXPECT_TRUE(waitUntil(
        [&] {
            const sf::Image start = game.screenshot();
            field = regionStats(start, kFieldRegion);
            title = regionStats(start, kTitleRegion);
            background = backgroundOf(start);
            if (field.meanLuma <= 5.0 || field.lumaSpread <= 0.5 || field.meanLuma >= 150.0 ||
                title.brightShare <= 0.03 || background != Background::Start)
                return false;
            saveShot(start, platform == Platform::Windows ? "windows-start.png" : "start.png");
            return true;
        },
        10.0))
        << "the start screen shows " << backgroundName(background) << "; background mean luma "
        << field.meanLuma << " (dark but not black: 5 to 150), spread " << field.lumaSpread
        << " (not flat: above 0.5); title's white share " << title.brightShare << " (above 0.03)";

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
    EXPECT_TRUE(game.waitWindowClosed(kCloseSeconds)) << "the window stayed after the request";
    EXPECT_EQ(game.waitExit(), 0);
    // No message; on a slow machine the round may have gone on long enough for an escape.
    EXPECT_EQ(countOf(game.output(), "eliminado") * std::string("eliminado").size(),
              game.output().size())
        << game.output();

    // The menu music plays from before the click; the round music joins at the click.
    const Recording recording = readWav(wav);
    ASSERT_GT(recording.sampleRate, 0u);
    const auto excerpt = [&](const char* track) {
        return decodeTrack(runtimeDir(platform) + "/sounds/" + track, 0.5, 0.2,
                           recording.sampleRate);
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

INSTANTIATE_TEST_SUITE_P(, StartScreen, kEachPlatform, platformCaseName);

// White text that reads: some of the region is text, and the rest is not white too.
bool textReads(const sf::Image& shot, const sf::IntRect& region) {
    const double share = regionStats(shot, region).brightShare;
    return share > 0.03 && share < 0.6;
}

// The score reads: its text shows, and the rest of its region is not white too (no more than
// 0.6 of the text's own 200 x 45 px).
bool scoreReads(const sf::Image& shot) {
    constexpr int kMostScorePixels = 5400;
    const int pixels = scoreTextPixels(shot);
    return pixels > kScoreShowsPixels && pixels < kMostScorePixels;
}

TEST(Shaders, WithoutThemEveryScreenStillReads) {
    const sf::IntRect kLivesRegion = screen::kLives;       // "X 3", left of the life icon
    const sf::IntRect kGameOverRegion = screen::kGameOver; // "GAME OVER"
    const sf::IntRect kYouScoreRegion = screen::kYouScore; // "You Score"
    const sf::Vector2i kParking = screen::kParking;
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
            return scoreReads(shot) && textReads(shot, kLivesRegion);
        },
        10.0))
        << "HUD: score's text pixels " << scoreTextPixels(shot) << ", lives share "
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

// As the README promises: what is missing, in one line, and exit code 1.
TEST(Display, NoneIsAClearError) {
    TempDir scratch;
    GameProcess game(gameOptions(":4242"), scratch.path);
    EXPECT_EQ(game.waitExit(), 1)
        << "the exit code without a display (-1: still running after 20 s)";
    const std::string errors = game.errors();
    EXPECT_TRUE(countOf(errors, "\n") == 1 && errors.back() == '\n')
        << "not one line on standard error: \"" << errors << "\"";
    EXPECT_NE(errors.find("display"), std::string::npos)
        << "the line does not name the display: " << errors;
    EXPECT_EQ(game.output(), "") << "standard output";
}

} // namespace
