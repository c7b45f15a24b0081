#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

using Clock = std::chrono::steady_clock;

const sf::Vector2i kStartButton{954, 534};   // the start button image's centre
const sf::Vector2i kRestartButton{974, 694}; // the restart button image's centre
const sf::Vector2i kParking{975, 700}; // amid four slots, its trail clear of them and of the texts
const sf::IntRect kHudRegion{40, 40, 1880, 60};

class Round : public ::testing::Test {
protected:
    void startRound(const std::string& recordTo = "") {
        started = Clock::now();
        game =
            std::make_unique<GameProcess>(gameOptions(server.display, "", recordTo), scratch.path);
        ASSERT_TRUE(game->waitForWindow());
        game->click(kStartButton.x, kStartButton.y);
        game->moveMouse(kParking.x, kParking.y);
    }

    // Waits for a target to show on any slot; -1 when none came.
    int waitForTarget(double timeoutSeconds) {
        int slot = -1;
        waitUntil([&] { return (slot = firstTarget(game->screenshot())) >= 0; }, timeoutSeconds);
        return slot;
    }

    void closeGame() {
        game->requestClose();
        EXPECT_EQ(game->waitExit(), 0);
    }

    XServer server;
    TempDir scratch;
    Clock::time_point started;
    std::unique_ptr<GameProcess> game;
};

TEST_F(Round, HitEscapesGameOverAndRestart) {
    const std::string wav = scratch.path + "/audio.wav";
    startRound(wav);
    // The first playing frame's HUD, once the game has taken the start click.
    std::vector<bool> freshHud;
    ASSERT_TRUE(waitUntil(
        [&] {
            const sf::Image shot = game->screenshot();
            freshHud = textMask(shot, kHudRegion);
            return regionStats(shot, kHudRegion).brightShare > 0.005;
        },
        10.0))
        << "no HUD after the start click";

    const int slot = waitForTarget(10.0);
    ASSERT_GE(slot, 0) << "no target appeared";
    const sf::Vector2i target = slotCentre(slot);
    game->click(target.x, target.y);
    game->moveMouse(kParking.x, kParking.y);
    EXPECT_TRUE(waitUntil(
        [&] { return maskDifference(freshHud, textMask(game->screenshot(), kHudRegion)) > 0.2; },
        2.0))
        << "the score on the HUD did not change after the hit";

    // Hands off: enemies escape one by one until the third takes the last life.
    bool savedPlaying = false;
    double gameOverAt = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            const sf::Image shot = game->screenshot();
            int targets = 0;
            for (int slot = 0; slot < kSlotCount; ++slot)
                targets += targetAt(shot, slot) != TargetKind::Empty ? 1 : 0;
            if (!savedPlaying && (targets >= 2 || secondsSince(started) > 15.0)) {
                saveShot(shot, "playing.png");
                savedPlaying = true;
            }
            gameOverAt = secondsSince(started);
            return gameOverShows(shot);
        },
        90.0))
        << "the game-over screen never showed";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    saveShot(game->screenshot(), "game-over.png");

    game->click(kRestartButton.x, kRestartButton.y);
    game->moveMouse(kParking.x, kParking.y);
    EXPECT_TRUE(waitUntil([&] { return !gameOverShows(game->screenshot()); }, 5.0));
    // A new round: "SCORE 0" and "X 3" again, exactly as the first round began.
    EXPECT_LT(maskDifference(freshHud, textMask(game->screenshot(), kHudRegion)), 0.05);
    closeGame();

    const std::string out = game->output();
    EXPECT_EQ(countOf(out, "eliminado"), 3) << out;
    EXPECT_EQ(countOf(out, "Enemy") + countOf(out, "Ally"), 1) << out;

    // At game over the menu music starts again from its beginning.
    const Recording recording = readWav(wav);
    ASSERT_GT(recording.sampleRate, 0u);
    const auto menuStart =
        decodeTrack(runtimeDir() + "/sounds/menu.ogg", 0.5, 0.2, recording.sampleRate);
    const Match again = findExcerpt(recording, menuStart, gameOverAt - 2.0, gameOverAt + 2.0);
    EXPECT_GT(again.score, 0.5) << "menu music did not restart at game over";
}

TEST_F(Round, OneClickHitsOneTargetEvenWithAStillPointer) {
    startRound();
    const int slot = waitForTarget(10.0);
    ASSERT_GE(slot, 0) << "no target appeared";
    const sf::Vector2i target = slotCentre(slot);
    game->click(target.x, target.y);

    // The pointer stays on the slot; a target that later appears under it is not hit.
    bool over = false;
    const bool appeared = waitUntil(
        [&] {
            const sf::Image shot = game->screenshot();
            over = gameOverShows(shot);
            return over || targetAt(shot, slot) != TargetKind::Empty;
        },
        25.0);
    if (appeared && !over) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_NE(targetAt(game->screenshot(), slot), TargetKind::Empty)
            << "a target under the still pointer was hit without a click";
    }
    closeGame();
    const std::string out = game->output();
    EXPECT_EQ(countOf(out, "Enemy") + countOf(out, "Ally"), 1) << out;
}

} // namespace
