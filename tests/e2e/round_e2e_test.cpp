#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "desktop.hpp"
#include "harness.hpp"
#include "on_each_platform.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using screen::kParking;
using screen::kRestartButton;
using screen::kStartButton;
const sf::IntRect kHudRegion = screen::kHud;
const sf::IntRect kScoreRegion = screen::kScore;
const sf::IntRect kTitleRegion = screen::kTitle;
constexpr double kMenuAgainSeconds = 2.5; // after game over, where its menu music is looked for
constexpr double kCloseSeconds = 2.0;     // from the close request until the window is gone
constexpr double kSecondAt = 37.5;        // round seconds: the second background from here
constexpr double kOverlayAfter = 75.0;    // round seconds: the overlay after this
constexpr int kMinHudTextPixels = 300;    // "SCORE 0" and "X 3" cover about 900
// At the starting pace at most two targets show at once, and where the start background's two
// curtains cross a slot it can pass for an ally; a flood fills the field within a second.
constexpr int kFloodTargets = 6;
// Seconds of a round while the first background shows; the second's red rings pass for enemies.
constexpr double kFirstBackgroundSeconds = 35.0;
// View pixels from a slot's aim point to the half-way point to its vertical neighbour's: within
// the 200 px reach of both.
constexpr int kReachRows = 150;
// Every wait of a case ends within this many seconds of its start, each saying what it waited for;
// the close (22 s) and a Windows prefix's end (30 s) follow, all within ctest's 300 s for the case.
constexpr double kWaitsSeconds = 230.0;
// Normalised correlation of a game sound with a recording of the game without music where it plays.
constexpr double kHeard = 0.9;

int textPixels(const std::vector<bool>& mask) {
    int count = 0;
    for (bool on : mask)
        count += on ? 1 : 0;
    return count;
}

int targetCount(const sf::Image& shot) {
    int targets = 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
        targets += targetAt(shot, slot) != TargetKind::Empty ? 1 : 0;
    return targets;
}

bool titleShows(const sf::Image& shot) {
    return regionStats(shot, kTitleRegion).brightShare > 0.03;
}

// The paused frame: the word in the middle, the HUD's white dimmed.
bool pausedShows(const sf::Image& shot) {
    return regionStats(shot, screen::kPaused).brightShare > 0.08 &&
           regionStats(shot, kHudRegion).brightShare == 0.0;
}

// Clicks the start button, parks the pointer and waits for the title to go: whether a round began.
bool roundStarts(GameProcess& game) {
    game.click(kStartButton.x, kStartButton.y);
    game.moveMouse(kParking.x, kParking.y);
    return waitUntil([&] { return !titleShows(game.screenshot()); }, 10.0);
}

// Share of pixels that differ between two pictures of the same size.
double pictureChange(const sf::Image& a, const sf::Image& b) {
    const sf::Vector2u size = a.getSize();
    if (size != b.getSize() || size.x == 0)
        return 1.0;
    long differ = 0;
    for (unsigned y = 0; y < size.y; y += 2)
        for (unsigned x = 0; x < size.x; x += 2)
            differ += a.getPixel(x, y) != b.getPixel(x, y) ? 1 : 0;
    return static_cast<double>(differ) / ((size.x / 2.0) * (size.y / 2.0));
}

// The same rounds on each platform.
class Round : public OnEachPlatform {
protected:
    const Deadline deadline{kWaitsSeconds};

    // Starts the game, checks the start screen's cursor, clicks the button and waits for the
    // round's first frame, whose HUD ("SCORE 0" and "X 3") it keeps.
    void startRound(const std::string& recordTo = "", const std::string& runtime = "") {
        started = Clock::now();
        game = std::make_unique<GameProcess>(
            gameOptions(server.display, runtime, recordTo, platform), scratch.path);
        ASSERT_TRUE(game->waitForWindow()) << "no game window";
        game->moveMouse(kParking.x, kParking.y);
        EXPECT_TRUE(waitUntil([&] { return game->cursorShows(); }, 5.0))
            << "the system cursor is hidden on the start screen";
        game->click(kStartButton.x, kStartButton.y);
        roundStarted = Clock::now();
        game->moveMouse(kParking.x, kParking.y);
        ASSERT_TRUE(waitUntil(
            [&] {
                const sf::Image shot = game->screenshot();
                freshHud = textMask(shot, kHudRegion);
                checkBackground(shot);
                return !titleShows(shot) && textPixels(freshHud) > kMinHudTextPixels;
            },
            10.0))
            << "no playing frame with its score and lives after the click on the "
               "start button";
    }

    // Whether a frame, playing or game over, shows the background the round's time calls for:
    // the start background until 37.5 s, the second one from then, the overlay over it after
    // 75 s. Around each change either may show: the test's clock starts at the click, the
    // round's a frame or two later. The first frame that shows another is kept for the end.
    void checkBackground(const sf::Image& shot) {
        constexpr double kLeeway = 1.0; // seconds
        const double t = secondsSince(roundStarted);
        const Background seen = backgroundOf(shot);
        const auto near = [&](double change) { return std::abs(t - change) < kLeeway; };
        const bool right = near(kSecondAt)       ? seen != Background::Overlay
                           : near(kOverlayAfter) ? seen != Background::Start
                           : t < kSecondAt       ? seen == Background::Start
                           : t < kOverlayAfter   ? seen == Background::Second
                                                 : seen == Background::Overlay;
        if (!right && wrongBackground.empty())
            wrongBackground = std::string(backgroundName(seen)) + " at " + std::to_string(t) +
                              " s into the round";
    }

    void expectCursorHidden(const char* when) {
        EXPECT_TRUE(waitUntil([&] { return !game->cursorShows(); }, 5.0))
            << "the system cursor shows over the crosshair " << when;
    }

    void closeGame() {
        EXPECT_EQ(wrongBackground, "") << "a frame of the round showed the wrong background";
        game->requestClose();
        EXPECT_TRUE(game->waitWindowClosed(kCloseSeconds)) << "the window stayed after the request";
        EXPECT_EQ(game->waitExit(), 0);
    }

    // How loud a sound file is heard in a recording when it plays at full volume through the
    // platform's audio library, as the game's is.
    double levelAtFullVolume(const std::string& name, const std::vector<float>& decoded) {
        TempDir playerScratch;
        const std::string wav = playerScratch.path + "/full-volume.wav";
        GameOptions options = gameOptions(server.display, "", wav, platform);
        options.executable = fullVolumePlayer(platform);
        options.arguments = {"sounds/" + name};
        GameProcess player(options, playerScratch.path);
        EXPECT_EQ(player.waitExit(deadline.upTo(30.0)), 0)
            << "the full-volume player did not play " << name << ": " << player.errors();
        const Recording recording = readWav(wav);
        const std::vector<Match> found = SoundSearch(recording).findEach(decoded, 1);
        EXPECT_EQ(found.size(), 1u) << "nothing recorded from the full-volume player";
        if (found.empty())
            return 1.0;
        EXPECT_GT(found.front().score, 0.95) << name << " at full volume does not sound as itself";
        return heardLevel(recording, decoded, found.front().seconds);
    }

    // How the player comes back to the window after a while away.
    enum class Return { FocusThenAClickLater, FocusWithAClick };
    void awayAndBack(Return back);

    // Ten seconds passed with no fresh target: the round was lost, or it waits for the player
    // (a window can lose the focus for a moment on a busy desktop). Does what the player would,
    // the restart button or a click that resumes, and says which; with neither on screen, keeps
    // a picture of what showed, for the failure.
    enum class NoTarget { Restarted, Resumed, Neither };
    NoTarget playOnWithNoTarget() {
        sf::Image shot;
        const auto waits = [&] {
            shot = game->screenshot();
            return gameOverShows(shot) || pausedShows(shot);
        };
        if (!waitUntil(waits, 2.0)) {
            save(shot, "no-target.png");
            return NoTarget::Neither;
        }
        if (gameOverShows(shot)) {
            game->click(kRestartButton.x, kRestartButton.y);
            game->moveMouse(kParking.x, kParking.y);
            return NoTarget::Restarted;
        }
        std::printf("the round waited for the player; a click resumes it\n");
        game->click(kParking.x, kParking.y);
        return NoTarget::Resumed;
    }
    static constexpr const char* kNoTarget =
        "no target came for 10 s, and neither a lost round nor a paused one shows "
        "(its picture: screenshots/no-target.png, windows-no-target.png on Windows)";

    // A picture for the README, named for the platform.
    void save(const sf::Image& shot, const std::string& name) {
        saveShot(shot, platform == Platform::Windows ? "windows-" + name : name);
    }

    const sf::Vector2u screen = fullWindowScreen(platform);
    XServer server{screen.x, screen.y};
    TempDir scratch;
    Clock::time_point started;
    std::unique_ptr<GameProcess> game;
    std::vector<bool> freshHud;
    Clock::time_point roundStarted; // the click that started the round in play
    std::string wrongBackground;    // the first frame whose background did not fit the round's time
};

TEST_P(Round, HitEscapesGameOverAndRestart) {
    const std::string wav = scratch.path + "/audio.wav";
    ASSERT_NO_FATAL_FAILURE(startRound(wav));
    expectCursorHidden("while playing");

    const HitAttempts hit = hitATarget(*game, kParking);
    ASSERT_TRUE(hit.scored) << "none of " << hit.clicks
                            << " clicks on a fresh target changed the score on the HUD";

    // Hands off: enemies escape one by one until the third takes the last life.
    bool savedPlaying = false;
    double gameOverAt = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            const sf::Image shot = game->screenshot();
            checkBackground(shot);
            if (!savedPlaying && (targetCount(shot) >= 2 || secondsSince(started) > 15.0)) {
                save(shot, "playing.png");
                savedPlaying = true;
            }
            gameOverAt = secondsSince(started);
            if (!gameOverShows(shot))
                return false;
            save(shot, "game-over.png");
            return true;
        },
        deadline.upTo(90.0)))
        << "the game-over screen never showed";
    EXPECT_TRUE(waitUntil([&] { return game->cursorShows(); }, 5.0))
        << "the system cursor is hidden on the game-over screen";

    // The restart brings the round music back: first let the recording hold the menu music's new
    // start alone.
    EXPECT_TRUE(waitUntil([&] { return recordedSeconds(wav) > gameOverAt + kMenuAgainSeconds; },
                          deadline.upTo(20.0)))
        << "the recording stopped";
    game->click(kRestartButton.x, kRestartButton.y);
    const Clock::time_point restarted = Clock::now();
    game->moveMouse(kParking.x, kParking.y);
    // A new round: "SCORE 0" and "X 3" again, exactly as the first round began, over the start
    // background again.
    double difference = 1.0;
    Background background = Background::Start;
    EXPECT_TRUE(waitUntil(
        [&] {
            const sf::Image shot = game->screenshot();
            difference = maskDifference(freshHud, textMask(shot, kHudRegion));
            background = backgroundOf(shot);
            return !gameOverShows(shot) && difference < 0.05 && background == Background::Start;
        },
        deadline.upTo(10.0)))
        << "the new round shows " << backgroundName(background) << " " << secondsSince(restarted)
        << " s after the restart, and its HUD does not read as a new "
        << "round's there (" << difference << " of its text differs)";
    expectCursorHidden("in the new round");
    closeGame();

    const std::string out = game->output();
    EXPECT_EQ(countOf(out, "eliminado"), 3) << out;
    EXPECT_EQ(countOf(out, "Enemy") + countOf(out, "Ally"), 1) << out;
    // Start screen, playing and game over: every uniform the frames set reached its shader.
    EXPECT_EQ(game->uniformComplaints(), "");

    // At game over the menu music starts again from its beginning.
    const Recording recording = readWav(wav);
    ASSERT_GT(recording.sampleRate, 0u);
    // The excerpt starts after the last escape's sound (0.74 s), which is heard at the same time.
    const auto menuStart =
        decodeTrack(runtimeDir(platform) + "/sounds/menu.ogg", 1.0, 0.2, recording.sampleRate);
    const Match again =
        findExcerpt(recording, menuStart, gameOverAt - 1.5, gameOverAt + kMenuAgainSeconds - 0.2);
    EXPECT_GT(again.score, 0.5) << "menu music did not restart at game over";
}

// Every sound of a round is heard, each at 60 % of full volume: as loud as the same file played
// at full volume through the same audio library, times 0.6. The game plays without its music
// here (it plays on without any file it cannot read), so that each sound is heard alone.
TEST_P(Round, EverySoundIsHeardAtSixtyPercentOfFullVolume) {
    const std::string runtime = scratch.path + "/runtime";
    copyRuntime(runtime, runtimeDir(platform));
    for (const char* music : {"menu.ogg", "theme.ogg"})
        ASSERT_TRUE(fs::remove(runtime + "/sounds/" + music)) << "no " << music << " to take out";
    const std::string wav = scratch.path + "/audio.wav";
    ASSERT_NO_FATAL_FAILURE(startRound(wav, runtime));
    const HitAttempts hit = hitATarget(*game, kParking);
    ASSERT_TRUE(hit.scored) << "none of " << hit.clicks
                            << " clicks on a fresh target changed the score on the HUD";
    ASSERT_TRUE(waitUntil([&] { return gameOverShows(game->screenshot()); }, deadline.upTo(90.0)))
        << "the game-over screen never showed";
    // The last escape's sound, which ends the round, is recorded whole.
    const double gameOverAt = secondsSince(started);
    EXPECT_TRUE(
        waitUntil([&] { return recordedSeconds(wav) > gameOverAt + 1.5; }, deadline.upTo(20.0)))
        << "the recording stopped";
    closeGame();
    const std::string out = game->output();
    ASSERT_EQ(countOf(out, "eliminado"), 3) << out;
    ASSERT_EQ(countOf(out, "Enemy") + countOf(out, "Ally"), 1) << out;

    const Recording recording = readWav(wav);
    ASSERT_GT(recording.sampleRate, 0u) << "nothing recorded";
    const auto sound = [&](const std::string& name) {
        return decodeTrack(runtimeDir(platform) + "/sounds/" + name, 0.0, 10.0,
                           recording.sampleRate);
    };
    const std::vector<float> escape = sound("enemyx.ogg");
    const double fullLevel = levelAtFullVolume("enemyx.ogg", escape);
    const SoundSearch search(recording);
    struct Heard {
        std::string name;
        std::vector<float> sound;
        Match match;
    };
    std::vector<Heard> heard;
    for (const Match& match : search.findEach(escape, 3))
        heard.push_back({"enemyx.ogg", escape, match});
    // The hit's sound: the ally's, or one of the enemy's three.
    const std::vector<std::string> hitSounds =
        countOf(out, "Ally") == 1
            ? std::vector<std::string>{"allied.ogg"}
            : std::vector<std::string>{"enemy1.ogg", "enemy2.ogg", "enemy3.ogg"};
    Heard hitHeard;
    for (const std::string& name : hitSounds) {
        std::vector<float> decoded = sound(name);
        const std::vector<Match> found = search.findEach(decoded, 1);
        if (!found.empty() && found.front().score > hitHeard.match.score)
            hitHeard = {name, std::move(decoded), found.front()};
    }
    heard.push_back(std::move(hitHeard));
    ASSERT_EQ(heard.size(), 4u) << "the recording is too short for three escapes";
    for (const Heard& h : heard) {
        const double level = heardLevel(recording, h.sound, h.match.seconds) / fullLevel;
        std::printf("%s at %.2f s: correlation %.3f, %.3f of full volume\n", h.name.c_str(),
                    h.match.seconds, h.match.score, level);
        EXPECT_GT(h.match.score, kHeard)
            << h.name << ", at " << h.match.seconds << " s, is not heard";
        EXPECT_NEAR(level, 0.6, 0.03)
            << h.name << ", at " << h.match.seconds << " s, of its level at full volume";
    }
}

// Away from the window (another program's window has the keyboard focus) the round waits: no
// enemy escapes, nothing is hit, the frame stays as it was, dimmed, under "PAUSED". Back in the
// window it waits for a click, which only resumes; then the round plays on at its pace, from the
// time it had when the player left: the enemy that had just come when the player left escapes
// within the life it had left, and the next target comes with its escape.
void Round::awayAndBack(Return back) {
    ASSERT_NO_FATAL_FAILURE(startRound());
    // A fresh enemy, alone on the field: the next target comes as its life ends.
    sf::Image seen;
    int slot = -1;
    while (slot < 0 || targetAt(seen, slot) != TargetKind::Enemy) {
        ASSERT_FALSE(deadline.passed()) << "no enemy came";
        slot = waitForNewTarget(*game, 10.0, 1.f, &seen);
    }
    const Clock::time_point arrived = Clock::now();
    OtherWindow other(server.display);
    other.takeFocus();
    sf::Image paused;
    ASSERT_TRUE(waitUntil([&] { return pausedShows(paused = game->screenshot()); }, 5.0))
        << "no paused frame with the keyboard focus on another window";
    const double playedBeforePause = secondsSince(arrived);
    const std::string atPause = game->output();

    // Ten seconds away, three lives' worth of escapes: the stretch the player is away.
    std::this_thread::sleep_for(std::chrono::seconds(10));
    if (back == Return::FocusThenAClickLater) {
        game->takeFocus();
        // Back in the window, the player looks at the field a while: the stretch looked for.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const sf::Image stillPaused = game->screenshot();
        EXPECT_TRUE(pausedShows(stillPaused)) << "the round went on without a click";
        EXPECT_LT(pictureChange(paused, stillPaused), 0.01) << "the paused frame changed";
    }
    EXPECT_EQ(game->output(), atPause) << "targets escaped or were hit while the round was paused";

    if (back == Return::FocusThenAClickLater)
        game->click(kParking.x, kParking.y);
    else
        game->clickWithFocus(kParking.x, kParking.y);
    const Clock::time_point clicked = Clock::now();
    sf::Image resumed;
    EXPECT_TRUE(waitUntil([&] { return !pausedShows(resumed = game->screenshot()); }, 5.0))
        << "a click in the window did not resume the round";
    expectCursorHidden("once the round goes on");

    // The enemy had nearly all of its 3 s of life left; the screenshots that see the resume and
    // the escape on a busy machine add up to a second or two. A round whose time went back by the
    // seconds the player looked (or was away) keeps it far longer. Its escape takes a life: "X 3"
    // on the HUD turns to "X 2".
    constexpr double kLifeLeft = 3.0, kSeenWithin = 2.5;
    const std::vector<bool> livesBefore = textMask(resumed, screen::kLives);
    const bool escaped = waitUntil(
        [&] {
            return maskDifference(livesBefore, textMask(game->screenshot(), screen::kLives)) > 0.1;
        },
        kLifeLeft + kSeenWithin);
    EXPECT_TRUE(escaped) << "the enemy on slot " << slot << " was still there "
                         << secondsSince(clicked) << " s after the round went on";
    // Seen from outside: the enemy's life in the round's time, from when it was seen to come to
    // the pause, and from the click to its escape.
    if (escaped)
        std::printf("the enemy came, the round paused %.2f s later, and the enemy escaped %.2f s "
                    "after the resuming click: %.2f s of its life in the round's time\n",
                    playedBeforePause, secondsSince(clicked),
                    playedBeforePause + secondsSince(clicked));
    // It left in the frame that brought the next target: the field is not empty.
    EXPECT_TRUE(waitUntil([&] { return targetCount(game->screenshot()) > 0; }, kSeenWithin))
        << "no target came with the escape";
    closeGame();
    const std::string out = game->output();
    EXPECT_GE(countOf(out, "eliminado"), 1) << out;
    EXPECT_EQ(countOf(out, "Enemy") + countOf(out, "Ally"), 0) << "the resuming click hit: " << out;
}

TEST_P(Round, AwayTheRoundWaitsAndBackInItPlaysOnAtItsPace) {
    awayAndBack(Return::FocusThenAClickLater);
}

// As a click-to-focus desktop brings them: the focus and the click together.
TEST_P(Round, AwayTheRoundWaitsAndTheFocusWithAClickResumesIt) {
    awayAndBack(Return::FocusWithAClick);
}

// Linux: a window hidden (unmapped, as a window manager minimises it) is not drawn: the game
// only looks at its events, and its processor time all but stops. Shown again, it draws at once,
// the round paused.
TEST(Hidden, TheGameDrawsNothingAndTheRoundWaits) {
    XServer server;
    TempDir scratch;
    GameProcess game(gameOptions(server.display), scratch.path);
    ASSERT_TRUE(game.waitForWindow()) << "no game window";
    ASSERT_TRUE(roundStarts(game)) << "the round did not start";

    game.minimise();
    const std::string atHiding = game.output();
    const double cpuBefore = game.cpuSeconds();
    const Clock::time_point hidden = Clock::now();
    // Ten seconds out of sight: the stretch measured, not a wait for anything.
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double share = (game.cpuSeconds() - cpuBefore) / secondsSince(hidden);
    EXPECT_LT(share, 0.05) << "the hidden game used " << share * 100 << " % of a core";
    EXPECT_EQ(game.output(), atHiding) << "targets escaped while the window was hidden";

    game.restore();
    const Clock::time_point shown = Clock::now();
    EXPECT_TRUE(waitUntil([&] { return pausedShows(game.screenshot()); }, 10.0))
        << "the paused frame was not drawn when the window showed again";
    std::printf("hidden: %.2f %% of a core; shown again: paused frame seen after %.0f ms\n",
                share * 100, secondsSince(shown) * 1000);
    game.click(kParking.x, kParking.y);
    EXPECT_TRUE(waitUntil([&] { return !pausedShows(game.screenshot()); }, 5.0))
        << "a click did not resume the round";
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
}

// Windows, under Wine: the player holds the window by the title bar Wine draws, drags it and
// keeps it held for five seconds. Windows runs its own loop for the drag, and the game's frames
// stop; the round goes on afterwards as if the drag had taken no time, so a fresh target is still
// there after it.
TEST(Drag, TheTitleBarHeldForFiveSecondsLosesNothingWindows) {
    ASSERT_EQ(windowsUnavailable(), "");
    const sf::Vector2u screen = fullWindowScreen(Platform::Windows);
    XServer server(screen.x, screen.y);
    TempDir scratch;
    GameProcess game(gameOptions(server.display, "", "", Platform::Windows), scratch.path);
    ASSERT_TRUE(game.waitForWindow()) << "no game window";
    ASSERT_TRUE(roundStarts(game)) << "the round did not start";
    sf::Image seen;
    const int slot = waitForNewTarget(game, 10.0, 1.f, &seen);
    ASSERT_GE(slot, 0) << "no fresh target came";
    const std::string beforeDrag = game.output();

    // The title bar lies above the client area, which is the origin here.
    const sf::IntRect client = game.windowArea(), frame = game.frameArea();
    const int captionY = (frame.top - client.top) / 2;
    game.moveMouse(client.width / 2, captionY);
    game.pressButton(1);
    for (int step = 1; step <= 10; ++step)
        game.moveMouse(client.width / 2 + 6 * step, captionY + 4 * step);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const sf::Image held = game.screenshot();
    // The player holds the window: the stretch of the drag, not a wait for anything.
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    const double heldChange = pictureChange(held, game.screenshot());
    game.releaseButton(1);
    ASSERT_LT(heldChange, 0.01) << "the game went on drawing while its window was held: the drag "
                                   "did not hold the game's loop, and tests nothing here";

    // Once the frames come again, the fresh target still stands: it had most of its life left.
    game.followWindow();
    const sf::Image dropped = game.screenshot();
    sf::Image after;
    ASSERT_TRUE(
        waitUntil([&] { return pictureChange(dropped, after = game.screenshot()) > 0.05; }, 5.0))
        << "no frame after the drag";
    EXPECT_NE(targetAt(after, slot), TargetKind::Empty)
        << "the target on slot " << slot << " left as the drag ended";
    // The target before it may have reached the end of its life just then; no more.
    EXPECT_LE(countOf(game.output(), "eliminado") - countOf(beforeDrag, "eliminado"), 1)
        << "enemies escaped as the drag ended";
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
}

// Hitting an ally costs a hundred points: the HUD reads "SCORE -100", drawn as the game's font
// draws it. Enemies are left alone; a round they end is played again.
TEST_P(Round, AnAllyHitCostsAHundred) {
    constexpr int kAttempts = 5; // on a busy machine a click can come after the ally has left
    const sf::Vector2f kScorePosition{50.f, 50.f};
    constexpr unsigned kHudSize = 30;
    const std::vector<bool> minusHundred =
        expectedTextMask("SCORE -100", kHudSize, kScorePosition, kScoreRegion);
    ASSERT_GT(textPixels(minusHundred), kMinHudTextPixels / 3) << "the reference text is empty";
    ASSERT_NO_FATAL_FAILURE(startRound());

    int clicks = 0;
    double difference = 1.0;
    bool costs = false;
    const Clock::time_point begun = Clock::now();
    while (!costs && clicks < kAttempts && !deadline.passed()) {
        sf::Image seen;
        const int slot = waitForNewTarget(*game, deadline.upTo(10.0), 1.f, &seen);
        if (slot < 0) {
            if (deadline.passed())
                break;
            ASSERT_NE(playOnWithNoTarget(), NoTarget::Neither) << kNoTarget;
            continue;
        }
        if (targetAt(seen, slot) != TargetKind::Ally)
            continue;
        const sf::Vector2i centre = slotCentre(slot);
        game->click(centre.x, centre.y);
        game->moveMouse(kParking.x, kParking.y);
        ++clicks;
        // The same text is within 0.03; another score ("SCORE -10", "-150") differs by 0.07 and up.
        costs = waitUntil(
            [&] {
                difference = textMismatch(minusHundred, textMask(game->screenshot(), kScoreRegion),
                                          kScoreRegion.width);
                return difference < 0.045;
            },
            deadline.upTo(5.0));
    }
    closeGame();
    EXPECT_TRUE(costs) << "after " << clicks << " clicks on fresh allies in " << secondsSince(begun)
                       << " s the score does not read "
                       << "SCORE -100 (" << difference << " of its text differs)";
    EXPECT_EQ(countOf(game->output(), "Ally"), 1) << game->output();
    EXPECT_EQ(countOf(game->output(), "Enemy"), 0) << game->output();
}

// A click is one hit: after it the pointer stays where it clicked, and a target that comes within
// its reach later is not hit by that old press. The still pointer reaches two slots, and a target
// lands on one of them only by chance, so rounds are played, lost and restarted until one has.
TEST_P(Round, OneClickHitsOneTargetEvenWithAStillPointer) {
    ASSERT_NO_FATAL_FAILURE(startRound());
    Clock::time_point roundStart = Clock::now();
    int clicks = 0, scoreChanges = 0, rounds = 1;
    bool underStillPointer = false;
    while (!underStillPointer && !deadline.passed()) {
        const int slot = waitForNewTarget(*game, deadline.upTo(10.0));
        if (slot < 0) {
            if (deadline.passed())
                break;
            const NoTarget next = playOnWithNoTarget();
            ASSERT_NE(next, NoTarget::Neither) << kNoTarget;
            if (next == NoTarget::Restarted) {
                roundStart = Clock::now();
                ++rounds;
            }
            continue;
        }
        // Click half-way to the vertical neighbour: the one slot is hit, both stay in reach.
        const int neighbour = slot < 4 ? slot + 4 : slot - 4;
        const sf::Vector2i aim = slotCentre(slot);
        const sf::Vector2i still{aim.x, aim.y + (neighbour > slot ? kReachRows : -kReachRows)};
        const std::vector<bool> scoreBefore = textMask(game->screenshot(), kScoreRegion);
        game->click(still.x, still.y);
        ++clicks;
        if (waitUntil(
                [&] {
                    return maskDifference(scoreBefore, textMask(game->screenshot(), kScoreRegion)) >
                           0.1;
                },
                deadline.upTo(5.0)))
            ++scoreChanges;
        ASSERT_TRUE(
            waitUntil([&] { return targetAt(game->screenshot(), slot) == TargetKind::Empty; },
                      deadline.upTo(5.0)))
            << "the clicked target on slot " << slot << " is still there";

        // Hands off, pointer still, until a target comes within its reach or the round is lost.
        // Targets are told by colour, so only while the first background shows, and only a slot
        // seen empty first counts (the background can pass for an ally where its curtains cross).
        bool seenEmpty[2] = {false, false};
        const bool settled = waitUntil(
            [&] {
                const sf::Image shot = game->screenshot();
                if (gameOverShows(shot))
                    return true;
                if (secondsSince(roundStart) > kFirstBackgroundSeconds)
                    return false;
                const int targets = targetCount(shot);
                EXPECT_LE(targets, kFloodTargets)
                    << "a flood of spawns: " << targets << " targets at once";
                const int reached[2] = {slot, neighbour};
                for (int i = 0; i < 2; ++i) {
                    const bool occupied = targetAt(shot, reached[i]) != TargetKind::Empty;
                    underStillPointer = underStillPointer || (occupied && seenEmpty[i]);
                    seenEmpty[i] = seenEmpty[i] || !occupied;
                }
                return underStillPointer || targets > kFloodTargets;
            },
            deadline.upTo(90.0));
        // Cut short by the case's deadline, the loop ends and the last check says why.
        ASSERT_TRUE(settled || deadline.passed())
            << "the round went on for 90 s with neither a target under the pointer "
               "nor game over";
        ASSERT_FALSE(HasFailure());
        if (!underStillPointer) {
            game->click(kRestartButton.x, kRestartButton.y);
            roundStart = Clock::now();
            ++rounds;
        }
    }
    closeGame();
    const int hits = countOf(game->output(), "Enemy") + countOf(game->output(), "Ally");
    EXPECT_TRUE(underStillPointer) << "in " << rounds << " rounds (" << kWaitsSeconds
                                   << " s) no target came within reach of the still pointer, so "
                                   << "nothing was shown";
    EXPECT_EQ(hits, scoreChanges) << "the game counted " << hits << " hits for " << clicks
                                  << " clicks, of which " << scoreChanges
                                  << " changed the score: a target was hit without a click";
}

INSTANTIATE_TEST_SUITE_P(, Round, kEachPlatform, platformCaseName);

} // namespace
