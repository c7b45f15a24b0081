#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "desktop.hpp"
#include "harness.hpp"
#include "on_each_platform.hpp"

namespace {

// In the view, where the window's scale applies to them.
const sf::Vector2f kStartButton(screen::kStartButton);
const sf::Vector2f kRestartButton(screen::kRestartButton);
const sf::Vector2f kParking(screen::kParking);
const sf::IntRect kTitleRegion = screen::kTitle;
const sf::IntRect kGameOverRegion = screen::kGameOver;
const sf::IntRect kLivesRegion = screen::kLives; // "X 3", left of the life icon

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

// Share of a slot's middle whose colour moved far between two looks: a target came or left.
// The backgrounds drift too slowly to move it between looks; where their bright band crosses a
// slot it can pass for an ally, and this still tells a target from it.
double slotChange(const sf::Image& before, const sf::Image& after, int slot, ViewScale scale) {
    const sf::IntRect middle = slotMiddle(slot, scale);
    int moved = 0, total = 0;
    for (int y = middle.top; y < middle.top + middle.height; ++y)
        for (int x = middle.left; x < middle.left + middle.width; ++x) {
            const sf::Color a = before.getPixel(x, y), b = after.getPixel(x, y);
            moved += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 120 ? 1 : 0;
            ++total;
        }
    return static_cast<double>(moved) / total;
}

struct Screen {
    sf::Vector2u screen;   // the X screen, with no window manager
    sf::Vector2u resizeTo; // the window is resized to this once open; (0, 0) leaves it as it opened
    sf::Vector2u window;   // the window's size while playing
    int slotsToHit;        // how many different slots get a target hit
};

std::string sizeName(const sf::Vector2u& size) {
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

void PrintTo(const Screen& s, std::ostream* out) {
    *out << "screen " << sizeName(s.screen) << ", window " << sizeName(s.window);
    if (s.resizeTo.x > 0)
        *out << " (resized to it)";
    *out << ", " << s.slotsToHit << (s.slotsToHit == 1 ? " slot" : " slots") << " to hit";
}

// Linux only, like the minimising below: the window is resized from outside.
class ResizedWindow : public ::testing::TestWithParam<Screen> {};

// Whatever the window's size, the start button, every slot, the crosshair and the restart
// button are where they show, and a click on each lands.
TEST_P(ResizedWindow, ClicksAndPointerMatchWhatIsDrawn) {
    // The waits end, each saying what it waited for, with the close's 20 s still within ctest's
    // 300 s for the case.
    const Deadline deadline{260.0};
    const Screen param = GetParam();
    const bool resized = param.resizeTo.x > 0;
    XServer server(param.screen.x, param.screen.y);
    TempDir scratch;
    GameProcess game(gameOptions(server.display), scratch.path);
    // On a screen that holds the full window the test moves it into view; a smaller screen must
    // get a window the game itself placed within it.
    ASSERT_TRUE(game.waitForWindow(20.0, resized));
    if (resized)
        game.resizeWindow(param.resizeTo.x, param.resizeTo.y);
    const sf::IntRect area = game.windowArea();
    ASSERT_EQ(sf::Vector2u(area.width, area.height), param.window) << sizeName(param.window);
    ASSERT_EQ(edgesCrossed(
                  area, {0, 0, static_cast<int>(param.screen.x), static_cast<int>(param.screen.y)}),
              "")
        << "the window " << areaName(area) << " and the screen";
    // From here the pointer and the pictures are the window's: its corner is their origin.
    game.followWindow();
    const ViewScale window(area.width / 1920.f);
    const auto shot = [&] { return game.screenshot({0, 0, area.width, area.height}); };
    const auto textShows = [&](const sf::IntRect& region) {
        return regionStats(shot(), window.toWindow(region)).brightShare > 0.03;
    };

    // The title is drawn into the window at its size once the game has seen it.
    ASSERT_TRUE(waitUntil([&] { return textShows(kTitleRegion); }, 10.0)) << "no title";
    const sf::Vector2i button = window.toWindow(screen::kStartButton);
    game.click(button.x, button.y);
    ASSERT_TRUE(waitUntil([&] { return !textShows(kTitleRegion); }, 10.0))
        << "a click on the button's picture did not start the round";

    // The crosshair sits on the pointer, not where the pointer would be in the view.
    const sf::Vector2i pointer = window.toWindow(sf::Vector2i{1750, 1000});
    game.moveMouse(pointer.x, pointer.y);
    sf::Vector2f crosshair;
    EXPECT_TRUE(waitUntil(
        [&] {
            crosshair = brightCentre(shot(), pointer, static_cast<int>(60 * window.x));
            return std::hypot(crosshair.x - pointer.x, crosshair.y - pointer.y) < 6.f;
        },
        5.0))
        << "crosshair at " << crosshair.x << ", " << crosshair.y << " for a pointer at "
        << pointer.x << ", " << pointer.y;

    // Slot after slot: each target is clicked while fresh (absent from the previous look, or the
    // slot changed since it), and the click has landed when the score on the HUD changes as the
    // target leaves. One that ran out of time as the click came does not count; the slot gets
    // another target later. Of the fresh targets, one on a slot not yet hit goes first, so no
    // slot waits on the draw of the others.
    const sf::Vector2i parking = window.toWindow(screen::kParking);
    game.moveMouse(parking.x, parking.y);
    bool hitOn[kSlotCount] = {};
    bool seenBefore[kSlotCount] = {};
    sf::Image previous = shot();
    int clicks = 0, landed = 0, slotsHit = 0;
    const bool allHit = waitUntil(
        [&] {
            const sf::Image now = shot();
            const sf::Image before = previous;
            previous = now;
            if (regionStats(now, window.toWindow(kGameOverRegion)).brightShare > 0.03) {
                // Enemies that ran out of time as they were clicked cost the round; play on.
                const sf::Vector2i restart = window.toWindow(screen::kRestartButton);
                game.click(restart.x, restart.y);
                game.moveMouse(parking.x, parking.y);
                return false;
            }
            int fresh = -1;
            for (int slot = 0; slot < kSlotCount; ++slot) {
                const bool seen = targetAt(now, slot, window) != TargetKind::Empty;
                const bool came =
                    seen && (!seenBefore[slot] || slotChange(before, now, slot, window) > 0.3);
                if (came && (fresh < 0 || (hitOn[fresh] && !hitOn[slot])))
                    fresh = slot;
                seenBefore[slot] = seen;
            }
            if (fresh < 0)
                return false;
            const std::vector<bool> scoreBefore = scoreMask(now, window);
            const sf::Vector2i target = window.toWindow(slotCentre(fresh));
            game.click(target.x, target.y);
            game.moveMouse(parking.x, parking.y);
            ++clicks;
            // The frame that takes the hit shows both the new score and the target gone. The same
            // score reads the same to the pixel; a hundred more or less at 1360 x 765 reads as a
            // change of 0.07 and up.
            const auto hitShows = [&] {
                previous = shot();
                return maskDifference(scoreBefore, scoreMask(previous, window)) > 0.02 &&
                       (targetAt(previous, fresh, window) == TargetKind::Empty ||
                        slotChange(now, previous, fresh, window) > 0.3);
            };
            if (waitUntil(hitShows, 2.0)) {
                ++landed;
                slotsHit += hitOn[fresh] ? 0 : 1;
                hitOn[fresh] = true;
            }
            return slotsHit == param.slotsToHit;
        },
        deadline.upTo(200.0));
    std::string missed;
    for (int slot = 0; slot < kSlotCount; ++slot)
        missed += hitOn[slot] ? "" : " " + std::to_string(slot);
    ASSERT_TRUE(allHit) << "of " << param.slotsToHit << " slots, hits landed only on " << slotsHit
                        << "; none on" << missed;

    // Hands off: enemies escape until the round is lost; then the restart button starts another.
    ASSERT_TRUE(waitUntil([&] { return textShows(kGameOverRegion); }, deadline.upTo(60.0)))
        << "the game-over screen never showed";
    const sf::Vector2i restart = window.toWindow(screen::kRestartButton);
    game.click(restart.x, restart.y);
    game.moveMouse(parking.x, parking.y);
    EXPECT_TRUE(waitUntil(
        [&] {
            return !textShows(kGameOverRegion) &&
                   scoreTextPixels(shot(), window) > kScoreShowsPixels;
        },
        deadline.upTo(10.0)))
        << "a click on the restart button's picture did not start a new round";

    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
    const std::string out = game.output();
    const int hits = countOf(out, "Enemy") + countOf(out, "Ally");
    EXPECT_GE(hits, landed) << out;
    EXPECT_LE(hits, clicks) << out;
    std::printf("%d clicks on targets, %d seen to land, %d hits\n", clicks, landed, hits);
}

// The windows smaller than the view get every slot tried: on such screens slots lay off-screen
// before the game fitted its window to the screen.
INSTANTIATE_TEST_SUITE_P(Sizes, ResizedWindow,
                         ::testing::Values(Screen{{2600, 1500}, {1280, 720}, {1280, 720}, 1},
                                           Screen{{2600, 1500}, {2560, 1440}, {2560, 1440}, 1},
                                           Screen{{1366, 768}, {0, 0}, {1360, 765}, kSlotCount},
                                           Screen{{800, 600}, {0, 0}, {800, 450}, kSlotCount}),
                         [](const auto& info) {
                             const Screen& s = info.param;
                             return "screen" + sizeName(s.screen) + "_window" + sizeName(s.window);
                         });

// A window far larger than the software renderer can fill at every pixel sixty times a second
// (3840 x 2160, where the start screen's background alone takes twice a frame's time): the game
// samples its backgrounds, and they still show, on the start screen and through a round, neither
// black nor a plain colour; the HUD reads as at any size.
TEST(LargeWindow, TheBackgroundsStillShowAndTheHudReads) {
    const Deadline deadline{200.0};
    XServer server(3840, 2160);
    TempDir scratch;
    GameProcess game(gameOptions(server.display), scratch.path);
    ASSERT_TRUE(game.waitForWindow(20.0, true));
    game.resizeWindow(3840, 2160);
    const sf::IntRect area = game.windowArea();
    ASSERT_EQ(area.width, 3840);
    game.followWindow();
    const ViewScale window(2.f);
    const auto shot = [&] { return game.screenshot({0, 0, area.width, area.height}); };
    // Over a few seconds, every look: the field, which only the background covers there, shows
    // its pattern.
    const auto backgroundShows = [&](const char* when) {
        for (int look = 0; look < 4; ++look) {
            const RegionStats field = regionStats(shot(), window.toWindow(screen::kField));
            EXPECT_GT(field.meanLuma, 4.0) << when << ": the background is black";
            EXPECT_GT(field.lumaSpread, 2.0) << when << ": the background is one plain colour";
            sleepSeconds(0.5); // the stretch looked at, not a wait for anything
        }
    };
    ASSERT_TRUE(waitUntil(
        [&] { return regionStats(shot(), window.toWindow(kTitleRegion)).brightShare > 0.03; },
        deadline.upTo(20.0)))
        << "no title";
    backgroundShows("the start screen");

    const sf::Vector2i button = window.toWindow(screen::kStartButton);
    game.click(button.x, button.y);
    const sf::Vector2i parking = window.toWindow(screen::kParking);
    game.moveMouse(parking.x, parking.y);
    ASSERT_TRUE(waitUntil([&] { return scoreTextPixels(shot(), window) > kScoreShowsPixels; },
                          deadline.upTo(20.0)))
        << "no round with its score";
    backgroundShows("a round");
    const sf::Image playing = shot();
    EXPECT_GT(scoreTextPixels(playing, window), kScoreShowsPixels) << "the score does not read";
    EXPECT_GT(regionStats(playing, window.toWindow(kLivesRegion)).brightShare, 0.03)
        << "the lives do not read";
    saveShot(playing, "sampled-3840x2160.png");
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
}

// Linux only: resized and minimised from outside, as a window manager does; under Wine with no
// window manager the windows are Wine's own, and only the game sizes or hides them.
TEST(Devices, MinimisingAndRestoringLosesNothing) {
    XServer server;
    TempDir scratch;
    GameProcess game(gameOptions(server.display), scratch.path);
    ASSERT_TRUE(game.waitForWindow());
    game.click(static_cast<int>(kStartButton.x), static_cast<int>(kStartButton.y));
    game.moveMouse(screen::kParking.x, screen::kParking.y);
    int slot = -1;
    ASSERT_TRUE(waitUntil([&] { return (slot = firstTarget(game.screenshot())) >= 0; }, 10.0))
        << "no target appeared";

    game.minimise();
    // Two seconds out of sight: not a wait for anything, the stretch the window stays minimised.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(game.running());
    game.restore();
    // The round waited while it could not be seen; a click lets it go on, targets keep coming
    // and a click still hits one.
    game.click(screen::kParking.x, screen::kParking.y);
    const HitAttempts hit = hitATarget(game, screen::kParking);
    EXPECT_TRUE(hit.scored) << "after the restore none of " << hit.clicks
                            << " clicks on a fresh target changed the score";
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
    EXPECT_EQ(countOf(game.output(), "Enemy") + countOf(game.output(), "Ally"), hit.scored ? 1 : 0)
        << game.output();
}

class WithoutASoundCard : public OnEachPlatform {};

TEST_P(WithoutASoundCard, TheGamePlaysSilently) {
    const sf::Vector2u screen = fullWindowScreen(platform);
    XServer server(screen.x, screen.y);
    TempDir scratch;
    GameOptions options = gameOptions(server.display, "", "", platform);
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

    // The player reads one line about it. The audio library is asked once (on Linux its own log
    // says what failed, in a line or two), and SFML's complaint about each sound it could not
    // make, dozens of lines in a round, never shows.
    int said = 0, attempt = 0, complaints = 0;
    std::istringstream lines(game.errors());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back(); // Windows ends its lines with a carriage return too
        said += line == "pebblenook: no audio device could be opened; the game plays without sound";
        attempt += line.rfind("ALSA lib", 0) == 0 || line.rfind("AL lib:", 0) == 0;
        complaints += line.find("OpenAL call failed") != std::string::npos ||
                      line.find("AL_INVALID") != std::string::npos ||
                      line == "Failed to open the audio device";
    }
    EXPECT_EQ(said, 1) << game.errors();
    EXPECT_LE(attempt, 2) << "the audio library was asked again: " << game.errors();
    EXPECT_EQ(complaints, 0) << game.errors().substr(0, 2000);
}

// The sounds are read and decoded with or without a device: one missing and one damaged still get
// their own messages, and the others none.
TEST_P(WithoutASoundCard, AMissingOrDamagedSoundIsStillReported) {
    const sf::Vector2u screen = fullWindowScreen(platform);
    XServer server(screen.x, screen.y);
    TempDir scratch;
    const std::string runtime = scratch.path + "/game";
    copyRuntime(runtime, runtimeDir(platform));
    std::filesystem::remove(runtime + "/sounds/enemy1.ogg");
    // Its first half: too short to hold the setup of a sound this short.
    const std::string enemy3 = readFile(runtime + "/sounds/enemy3.ogg");
    ASSERT_FALSE(enemy3.empty());
    std::ofstream(runtime + "/sounds/enemy3.ogg", std::ios::binary | std::ios::trunc)
        << enemy3.substr(0, enemy3.size() / 2);
    GameOptions options = gameOptions(server.display, runtime, "", platform);
    options.noAudioDevice = true;
    GameProcess game(options, scratch.path);
    ASSERT_TRUE(game.waitForWindow());
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0) << game.errors().substr(0, 2000);
    EXPECT_EQ(game.output(), "error al cargar sonido enemy1error al cargar sonido enemy3")
        << game.errors().substr(0, 2000);
    EXPECT_EQ(countOf(game.errors(), "pebblenook: no audio device could be opened; the game plays "
                                     "without sound"),
              1)
        << game.errors();
}

INSTANTIATE_TEST_SUITE_P(, WithoutASoundCard, kEachPlatform, platformCaseName);

// The audio library's settings a player may keep of their own, and the buffer the library is then
// asked for, period and whole buffer in frames: the game's short one where the player's settings
// leave the buffer alone, theirs where they set one.
struct BufferCase {
    Platform platform;
    const char* players;
    unsigned period;
    unsigned buffer;
};
Platform platformOf(const BufferCase& c) { return c.platform; }
void PrintTo(const BufferCase& c, std::ostream* out) {
    *out << platformName(c.platform) << (*c.players != '\0' ? ", the player's buffer" : "");
}

// "<period> / <buffer>" from the library's log of the buffer it was asked for, in either of its
// wordings: "256 update size x3" (OpenAL Soft 1.19) or "256 / 768 buffer" (1.20 and later).
std::string askedBuffer(const std::string& log) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Pre-reset:") == std::string::npos)
            continue;
        unsigned period = 0, count = 0, buffer = 0;
        const std::size_t hz = line.find("hz, ");
        if (hz == std::string::npos)
            return "unreadable: " + line;
        const std::string rest = line.substr(hz + 4);
        if (std::sscanf(rest.c_str(), "%u update size x%u", &period, &count) == 2)
            buffer = period * count;
        else if (std::sscanf(rest.c_str(), "%u / %u buffer", &period, &buffer) != 2)
            return "unreadable: " + line;
        return std::to_string(period) + " / " + std::to_string(buffer);
    }
    return "not in the log";
}

class MixingBufferAsked : public OnEachPlatformOf<BufferCase> {};

TEST_P(MixingBufferAsked, IsTheGamesUnlessThePlayerSetsOne) {
    const BufferCase& c = GetParam();
    XServer server;
    TempDir scratch;
    GameOptions options = gameOptions(server.display, "", "", platform);
    options.playersAudioFile = true;
    options.audioSettings = c.players;
    const std::string log = scratch.path + "/openal.log";
    options.extraEnv = {"ALSOFT_LOGLEVEL=3",
                        "ALSOFT_LOGFILE=" +
                            (platform == Platform::Windows ? windowsPath(log) : log)};
    GameProcess game(options, scratch.path);
    ASSERT_TRUE(game.waitForWindow());
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0) << game.errors().substr(0, 2000);
    EXPECT_EQ(askedBuffer(readFile(log)),
              std::to_string(c.period) + " / " + std::to_string(c.buffer));
}

INSTANTIATE_TEST_SUITE_P(
    , MixingBufferAsked,
    ::testing::Values(BufferCase{Platform::Linux, "", 256, 768},
                      BufferCase{Platform::Linux, "period_size = 1024\nperiods = 4\n", 1024, 4096},
                      BufferCase{Platform::Windows, "", 256, 768},
                      BufferCase{Platform::Windows, "period_size = 1024\nperiods = 4\n", 1024,
                                 4096}));

class WorkArea : public OnEachPlatform {};

// A full HD screen whose task bar takes the bottom 40 rows: the window and its frame (Wine draws
// one; with no window manager Linux has none) fit above it, at the largest 16:9 client area that
// does, and a click on the start button as drawn there starts a round.
TEST_P(WorkArea, TheWindowAndItsFrameFitAboveTheTaskBar) {
    const sf::IntRect work{0, 0, 1920, 1040};
    XServer server(1920, 1080);
    server.publishWorkArea(work);
    TempDir scratch;
    GameProcess game(gameOptions(server.display, "", "", platform), scratch.path);
    ASSERT_TRUE(game.waitForWindow(20.0, false));
    const sf::IntRect client = game.windowArea();
    const sf::IntRect frame = game.frameArea();
    const std::string seen = "client area " + areaName(client) + ", window " + areaName(frame);
    EXPECT_EQ(client.width * 9, client.height * 16) << seen;
    EXPECT_EQ(edgesCrossed(frame, work), "") << seen << ": the window and the work area";
    // One 16:9 step more would not fit with the frame.
    const int frameWidth = frame.width - client.width, frameHeight = frame.height - client.height;
    EXPECT_TRUE(client.width + 16 + frameWidth > work.width ||
                client.height + 9 + frameHeight > work.height)
        << seen << " leaves room for a larger window";

    game.followWindow();
    const ViewScale window(client.width / 1920.f);
    const auto titleShare = [&] {
        return regionStats(game.screenshot({0, 0, client.width, client.height}),
                           window.toWindow(kTitleRegion))
            .brightShare;
    };
    ASSERT_TRUE(waitUntil([&] { return titleShare() > 0.03; }, 10.0)) << "no title";
    const sf::Vector2i button = window.toWindow(screen::kStartButton);
    game.click(button.x, button.y);
    EXPECT_TRUE(waitUntil([&] { return titleShare() < 0.001; }, 10.0))
        << "a click on the button's picture did not start the round";
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
    std::printf("%s\n", seen.c_str());
}

INSTANTIATE_TEST_SUITE_P(, WorkArea, kEachPlatform, platformCaseName);

// A desktop screen, bare (the game places and sizes its window itself) or with a window manager
// and a panel (which frame, place and may size the window, and take rows from the work area).
struct DesktopCase {
    sf::Vector2u screen;
    bool windowManager;
};

void PrintTo(const DesktopCase& c, std::ostream* out) {
    *out << "screen " << sizeName(c.screen)
         << (c.windowManager ? ", openbox and a panel" : ", no window manager");
}

constexpr int kPanelRows = 40; // reserved at the bottom of the screen

// The horizontal middle of the white pixels in `rows` of a window's picture, in window pixels;
// -1 when there are none.
float whiteMiddle(const sf::Image& shot, const sf::IntRect& rows) {
    double sum = 0, count = 0;
    for (int y = rows.top; y < rows.top + rows.height; ++y)
        for (int x = 0; x < static_cast<int>(shot.getSize().x); ++x) {
            const sf::Color c = shot.getPixel(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) {
                sum += x;
                ++count;
            }
        }
    return count > 0 ? static_cast<float>(sum / count) : -1.f;
}

class OnADesktop : public ::testing::TestWithParam<DesktopCase> {};

// The window, frame included, opens inside the work area at a 16:9 size, shows the whole field
// scaled (the title over the button, score and lives in a round) and takes hits where targets
// are drawn; then, resized to another shape (maximised by the window manager), it still shows
// the whole field, stretched, and clicks still land.
TEST_P(OnADesktop, TheWholeFieldShowsScaledAndClicksLandWhereDrawn) {
    const DesktopCase param = GetParam();
    XServer server(param.screen.x, param.screen.y);
    std::unique_ptr<Desktop> desktop;
    sf::IntRect work{0, 0, static_cast<int>(param.screen.x), static_cast<int>(param.screen.y)};
    if (param.windowManager) {
        desktop = std::make_unique<Desktop>(server.display, kPanelRows);
        work = desktop->workArea();
    }
    TempDir scratch;
    GameProcess game(gameOptions(server.display), scratch.path);
    ASSERT_TRUE(game.waitForWindow(20.0, false)) << "no game window";
    sf::IntRect client = game.windowArea();
    const sf::IntRect frame = game.frameArea();
    const std::string opened = "client area " + areaName(client) + ", window " + areaName(frame) +
                               ", work area " + areaName(work);
    EXPECT_NEAR(client.height, client.width * 9.0 / 16.0, 1.0) << opened << ": not 16:9";
    EXPECT_EQ(edgesCrossed(frame, work), "")
        << opened << ": the window and the work area (the panel below it)";
    std::printf("%s\n", opened.c_str());

    game.followWindow();
    ViewScale scale(client.width / 1920.f, client.height / 1080.f);
    const auto shot = [&] { return game.screenshot({0, 0, client.width, client.height}); };
    const auto textShows = [&](const sf::Image& picture, const sf::IntRect& region) {
        return regionStats(picture, scale.toWindow(region)).brightShare > 0.03;
    };

    // The title, centred over the button, both scaled with the window.
    sf::Image start;
    ASSERT_TRUE(waitUntil([&] { return textShows(start = shot(), kTitleRegion); }, 10.0))
        << opened << ": no title where the scaled field has it";
    const float titleMiddle = whiteMiddle(start, scale.toWindow(kTitleRegion)) / scale.x;
    EXPECT_NEAR(titleMiddle, kStartButton.x, 40.f)
        << opened << ": the title's middle is at " << titleMiddle
        << " in the field, the button's at " << kStartButton.x;
    saveShot(start, "desktop-" + sizeName(param.screen) +
                        (param.windowManager ? "-openbox" : "-bare") + ".png");
    const sf::Vector2i button = scale.toWindow(sf::Vector2i(kStartButton));
    game.click(button.x, button.y);
    ASSERT_TRUE(waitUntil([&] { return !textShows(shot(), kTitleRegion); }, 10.0))
        << opened << ": a click on the button's picture did not start the round";

    const auto wholeField = [&](const char* when) {
        const sf::Vector2i parking = scale.toWindow(sf::Vector2i(kParking));
        game.moveMouse(parking.x, parking.y);
        sf::Image picture;
        EXPECT_TRUE(waitUntil(
            [&] {
                picture = shot();
                return scoreTextPixels(picture, scale) > kScoreShowsPixels &&
                       textShows(picture, kLivesRegion);
            },
            10.0))
            << when << ": score and lives not both where the scaled field has them (score "
            << scoreTextPixels(picture, scale) << " text pixels, lives share "
            << regionStats(picture, scale.toWindow(kLivesRegion)).brightShare << ")";
        const HitAttempts hit = hitATarget(game, parking, scale);
        EXPECT_TRUE(hit.scored) << when << ": none of " << hit.clicks
                                << " clicks on a fresh target changed the score";
    };
    wholeField(opened.c_str());

    // Another shape, so the field is stretched: maximised by the window manager to its work
    // area, or, without one, narrowed and lengthened to the screen's bottom edge.
    if (desktop)
        desktop->maximise(game.windowId());
    else
        game.resizeWindow(client.width * 4 / 5, param.screen.y - client.top);
    // The window manager may size the window in steps (maximised, then held to the field's
    // shape): the new size counts once it has stood for a quarter of a second.
    sf::IntRect seen = client;
    auto seenSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil(
        [&] {
            const sf::IntRect now = game.windowArea();
            const auto at = std::chrono::steady_clock::now();
            if (now != seen) {
                seen = now;
                seenSince = at;
            }
            const bool resized = seen.width != client.width || seen.height != client.height;
            return resized && at - seenSince >= std::chrono::milliseconds(250);
        },
        10.0))
        << opened << ": the window kept its size, or never settled on one (last " << areaName(seen)
        << ")";
    client = seen;
    game.followWindow();
    scale = ViewScale(client.width / 1920.f, client.height / 1080.f);
    const std::string grown = "resized to " + areaName(client);
    wholeField(grown.c_str());
    std::printf("%s\n", grown.c_str());

    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, OnADesktop,
    ::testing::Values(DesktopCase{{1920, 1080}, false}, DesktopCase{{1920, 1080}, true},
                      DesktopCase{{1600, 900}, false}, DesktopCase{{1600, 900}, true},
                      DesktopCase{{1366, 768}, false}, DesktopCase{{1366, 768}, true}),
    [](const auto& info) {
        return "screen" + sizeName(info.param.screen) +
               (info.param.windowManager ? "_openbox" : "_bare");
    });

} // namespace
