// The game's own frames: the real Game in a real window, turned by its own frame loop, its clocks
// on manual time. The loop reaches stand-ins for the window's ends: each frame's events and
// whether the window is hidden come from the scenario, and what a frame shows is read back just
// before it is shown. One table of scenarios, each a run of frames with what must hold after
// each of them.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Mouse.hpp>

#include "allied.hpp"
#include "backgrounds/overlay_pass.hpp"
#include "game.hpp"
#include "game_seam.hpp"
#include "manual_time.hpp"
#include "pacing/frame_loop.hpp"
#include "round_time/game_clock.hpp"
#include "screen_map.hpp"
#include "target_fixtures.hpp"
#include "window_stand_ins.hpp"

namespace {

const sf::Time kFrameTime = sf::microseconds(16667); // one frame at the cap of 60
constexpr unsigned kSeed = 7;                        // the same coin flips on every run

// Places in the 1920 x 1080 window, which shows the view 1:1.
using screen::kRestartButton;
using screen::kStartButton;
const sf::Vector2i kNowhere{10, 10}; // far from every button and slot
// Inside the restart button and within 200 px of a target on slot 5.
const sf::Vector2i kRestartButtonNearSlot5{940, 660};
// From a target's top-left corner to its aim point, its centre.
const sf::Vector2f kAimOffset(screen::kTargetCentre);
// The window is moved so that the pointer, parked at the screen's corner, lies outside it: the
// crosshair and the trail are then drawn off the frame, and cover nothing that is looked at.
const sf::Vector2i kWindowPosition{300, 300};

// --- Probe backgrounds ---------------------------------------------------------------------------
// Each shader is replaced by a probe that paints what it was given: red says which shader ran,
// green the time it got (128 s across the channel), blue the resolution it got (4096 px across
// the channel): its width in the frame's left strip, its height everywhere else. The overlay's
// probe leaves a bottom strip transparent, so the background under it shows there.
constexpr int kLeftStrip = 30;    // window pixels
constexpr int kBottomStrip = 100; // window pixels
constexpr float kTimeScale = 128.f;
constexpr float kSizeScale = 4096.f;

enum class Shader { Start = 1, Second = 2, Overlay = 3 };

std::string probeSource(const char* time, const char* resolution, Shader id, bool seeThrough) {
    std::ostringstream glsl;
    glsl << std::fixed; // GLSL 1.10 wants a point in every float
    glsl << "uniform float " << time << ";\nuniform vec2 " << resolution << ";\n"
         << "void main() {\n"
         << "    float size = gl_FragCoord.x < " << static_cast<float>(kLeftStrip) << " ? "
         << resolution << ".x : " << resolution << ".y;\n"
         << "    float alpha = gl_FragCoord.y < " << static_cast<float>(kBottomStrip) << " ? "
         << (seeThrough ? "0.0" : "1.0") << " : 1.0;\n"
         << "    gl_FragColor = vec4(" << static_cast<int>(id) / 4.f << ", " << time << " / "
         << kTimeScale << ", size / " << kSizeScale << ", alpha);\n"
         << "}\n";
    return glsl.str();
}

// Where the background is read: the main area and the left strip, above and in the bottom strip.
const sf::Vector2i kMainPoint{1850, 300};
const sf::Vector2i kStripPoint{15, 300};
const sf::Vector2i kBottomMainPoint{1850, 1040};
const sf::Vector2i kBottomStripPoint{15, 1040};

enum class Background { First, Second, Overlay };
const char* name(Background b) {
    return b == Background::First    ? "the first"
           : b == Background::Second ? "the second"
                                     : "the overlay";
}

sf::Color probeColour(Shader id, sf::Time time, float size) {
    const auto channel = [](float share) {
        return static_cast<sf::Uint8>(std::lround(std::min(share, 1.f) * 255.f));
    };
    return {channel(static_cast<int>(id) / 4.f), channel(time.asSeconds() / kTimeScale),
            channel(size / kSizeScale)};
}

bool near(sf::Color a, sf::Color b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string describe(sf::Color c) {
    const auto shader = std::lround(c.r * 4 / 255.f);
    std::ostringstream text;
    text << "shader " << shader << ", time " << c.g * kTimeScale / 255.f << " s, size "
         << c.b * kSizeScale / 255.f << " px";
    return text.str();
}

// --- Screens and what each shows -----------------------------------------------------------------
enum class Screen { Start, Playing, GameOver };
const char* name(Screen s) {
    return s == Screen::Start ? "start" : s == Screen::Playing ? "playing" : "game over";
}

struct Region {
    const char* what;
    sf::IntRect area;
    int minDrawn;  // pixels that differ from the background when it shows
    int minBright; // white pixels (the texts, the buttons' upper layer) when it shows
    int maxStray;  // pixels that differ from the background when it does not show
};
// Thresholds near a third of what the real images and texts cover. A button is two layers: the
// lower one covers about half of its square, the white upper one about a tenth.
const Region kTitle{"the title", screen::kTitle, 1320, 943, 19};
const Region kStartButtonImage{"the start button", screen::kStartButtonImage, 2430, 324, 9};
const Region kScoreHud{"the score", screen::kScore, 390, 260, 13};
const Region kLivesHud{"the lives", screen::kLivesAndIcon, 240, 120, 12};
const Region kFinalScore{"the final score", screen::kFinalScoreLine, 1680, 1260, 42};
const Region kRestartButtonImage{"the restart button", screen::kRestartButtonImage, 2430, 324, 9};

// What a screen draws, and where it must leave the background alone. The game-over title
// reaches into the start screen's title, so that one is not looked at there.
struct Look {
    std::vector<Region> shows;
    std::vector<Region> blank;
};
Look lookOf(Screen s) {
    switch (s) {
    case Screen::Start:
        return {{kTitle, kStartButtonImage},
                {kScoreHud, kLivesHud, kFinalScore, kRestartButtonImage}};
    case Screen::Playing:
        return {{kScoreHud, kLivesHud},
                {kTitle, kStartButtonImage, kFinalScore, kRestartButtonImage}};
    case Screen::GameOver:
        return {{kFinalScore, kRestartButtonImage}, {kStartButtonImage, kScoreHud, kLivesHud}};
    }
    return {};
}

int drawnPixels(const sf::Image& frame, const sf::IntRect& area, sf::Color background) {
    int differ = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            differ += near(frame.getPixel(x, y), background, 8) ? 0 : 1;
    return differ;
}

int brightPixels(const sf::Image& frame, const sf::IntRect& area) {
    int bright = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x) {
            const sf::Color c = frame.getPixel(x, y);
            bright += (c.r > 200 && c.g > 200 && c.b > 200) ? 1 : 0;
        }
    return bright;
}

// --- Frames --------------------------------------------------------------------------------------
// A pointer position for an input: a fixed point, or the aim point of the newest live target.
struct Where {
    std::optional<sf::Vector2i> point;
};
const Where kNewestTarget{};
Where at(sf::Vector2i point) { return {point}; }

struct Input {
    sf::Event::EventType type;
    Where where;
    sf::Mouse::Button button;
};

// A round time set by one of the Game's own background thresholds.
enum class Threshold { Lv2, Lv3 };
struct Moment {
    Threshold threshold;
    sf::Time offset;
};

using Setup = std::function<void(GameSeam&, PlayObjects&)>;

// Before each frame the player's time moves on by `advance`: frames nobody looks at, played if
// the round runs and waited out if it is paused; or, for a stall, time with no frame at all.
struct Frame {
    sf::Time advance = kFrameTime;
    std::optional<Moment> moment; // instead of `advance`
    bool stall = false;           // `advance` passes with no frame: the loop takes it for a stall
    bool hidden = false;          // the window is hidden (minimised) during the frame
    bool exposed = false;         // part of the window was wiped (a window dragged across it)
    Setup setup;                  // state of play set before the time moves on to this frame
    std::vector<Input> inputs;
    int repeat = 1;
    // What must hold after the frame.
    std::optional<Screen> screen;
    std::optional<Background> background;
    std::optional<int> score, lives, targets, spawned, hits, escapes;
    std::optional<std::pair<std::string, std::string>> hud;
    bool bothKindsSoFar = false;
    std::optional<bool> paused;
    std::optional<bool> draws; // whether the loop draws a frame at all
    bool clocksKept = false;   // every clock of the round reads as after the frame before
    std::optional<std::pair<sf::Music::Status, sf::Music::Status>> music; // round, menu
    std::optional<sf::Time> roundMusicFrom; // the round's music is at least this far in

    Frame& press(Where w, sf::Mouse::Button b = sf::Mouse::Left) {
        inputs.push_back({sf::Event::MouseButtonPressed, w, b});
        return *this;
    }
    Frame& release(Where w) {
        inputs.push_back({sf::Event::MouseButtonReleased, w, sf::Mouse::Left});
        return *this;
    }
    Frame& move(Where w) {
        inputs.push_back({sf::Event::MouseMoved, w, sf::Mouse::Left});
        return *this;
    }
    Frame& loseFocus() {
        inputs.push_back({sf::Event::LostFocus, {}, sf::Mouse::Left});
        return *this;
    }
    Frame& gainFocus() {
        inputs.push_back({sf::Event::GainedFocus, {}, sf::Mouse::Left});
        return *this;
    }
    Frame& wiped() {
        exposed = true;
        return *this;
    }
    Frame& drawsAFrame(bool yes) {
        draws = yes;
        return *this;
    }
    Frame& whileHidden() {
        hidden = true;
        return *this;
    }
    Frame& isPaused(bool yes) {
        paused = yes;
        return *this;
    }
    Frame& keepsClocks() {
        clocksKept = true;
        return *this;
    }
    Frame& musicIs(sf::Music::Status round, sf::Music::Status menu) {
        music = {round, menu};
        return *this;
    }
    Frame& roundMusicAtLeast(float seconds) {
        roundMusicFrom = sf::seconds(seconds);
        return *this;
    }
    Frame& with(Setup s) {
        setup = std::move(s);
        return *this;
    }
    Frame& times(int n) {
        repeat = n;
        return *this;
    }
    Frame& shows(Screen s) {
        screen = s;
        return *this;
    }
    Frame& over(Background b) {
        background = b;
        return *this;
    }
    Frame& scoreIs(int n) {
        score = n;
        return *this;
    }
    Frame& livesAre(int n) {
        lives = n;
        return *this;
    }
    Frame& targetsLive(int n) {
        targets = n;
        return *this;
    }
    Frame& spawns(int n) {
        spawned = n;
        return *this;
    }
    Frame& hitsTargets(int n) {
        hits = n;
        return *this;
    }
    Frame& escapesAre(int n) {
        escapes = n;
        return *this;
    }
    Frame& hudReads(const char* scoreLine, const char* livesLine) {
        hud = {{scoreLine, livesLine}};
        return *this;
    }
    Frame& bothKinds() {
        bothKindsSoFar = true;
        return *this;
    }
};

Frame after(float seconds) {
    Frame f;
    f.advance = sf::seconds(seconds);
    return f;
}
Frame nextFrame() { return Frame(); }
Frame stallOf(float seconds) {
    Frame f = after(seconds);
    f.stall = true;
    return f;
}
Frame atRoundTime(Threshold threshold, sf::Time offset = sf::Time::Zero) {
    Frame f;
    f.moment = Moment{threshold, offset};
    return f;
}

// States of play a round reaches, set directly.
sf::Vector2i slotAim(int slot) { return screen::slotCentre(slot); }

void addEnemyOn(PlayObjects& play, int slot) {
    play.level.spawnEnemy();
    play.level.agents.back()->sprite.setPosition(sf::Vector2f(screen::slotCorner(slot)));
}
// A leftover enemy on slot 5, within reach of a press on the start button.
const Setup kEnemyUnderStartButton = [](GameSeam&, PlayObjects& play) { addEnemyOn(play, 5); };
const Setup kEnemyOnSlot5 = kEnemyUnderStartButton;
const Setup kEnemyOnSlot6 = [](GameSeam&, PlayObjects& play) { addEnemyOn(play, 6); };
// One life left and one enemy alone on the field, far from the buttons, about to escape.
const Setup kLastLifeAboutToGo = [](GameSeam&, PlayObjects& play) {
    play.level.agents.clear();
    play.level.lives = 1;
    addEnemyOn(play, 0);
};
// The same, with a second enemy on slot 5 under the restart button's place.
const Setup kLastLifeAboutToGoAndEnemyOnSlot5 = [](GameSeam& game, PlayObjects& play) {
    kLastLifeAboutToGo(game, play);
    addEnemyOn(play, 5);
};

const Setup kNoTargets = [](GameSeam&, PlayObjects& play) { play.level.agents.clear(); };
// One enemy alone on the field, on slot 6.
const Setup kOnlyEnemyOnSlot6 = [](GameSeam&, PlayObjects& play) {
    play.level.agents.clear();
    addEnemyOn(play, 6);
};
// The same, with the round's music well into its track and the menu's come to its end.
const Setup kOnlyEnemyOnSlot6AndMusicTenSecondsIn = [](GameSeam& game, PlayObjects& play) {
    kOnlyEnemyOnSlot6(game, play);
    game.musicPlayer().waitUntilDone();
    game.themeMusic().setPlayingOffset(sf::seconds(10.f));
    game.menuMusic().stop();
};

struct Scenario {
    const char* name;
    std::vector<Frame> frames;
};

const Scenario kScenarios[] = {
    {"StartScreenTakesAPressOfAnyButtonOnTheButtonOnly",
     {
         after(10.f).shows(Screen::Start).over(Background::First),
         nextFrame().press(at(kNowhere)).move(at(kStartButton)).shows(Screen::Start),
         nextFrame().release(at(kStartButton)).shows(Screen::Start),
         // Before the first round the round clock runs from the start of the game.
         atRoundTime(Threshold::Lv2).shows(Screen::Start).over(Background::Second),
         // A press followed by a move in the same frame still counts; the spawn clock has run
         // since the game began, so the first target comes in the round's first frame.
         nextFrame()
             .press(at(kStartButton), sf::Mouse::Right)
             .move(at(kNowhere))
             .shows(Screen::Playing)
             .over(Background::First)
             .spawns(1)
             .hudReads("SCORE 0", "X 3"),
     }},
    {"ThePressThatStartsARoundHitsNothing",
     {
         after(1.f)
             .with(kEnemyUnderStartButton)
             .press(at(kStartButton))
             .shows(Screen::Playing)
             .hitsTargets(0)
             .scoreIs(0)
             .targetsLive(1),
         nextFrame().hitsTargets(0).targetsLive(1),
     }},
    {"EveryPressOfAFrameReachesTheTargetsInOrderAndOnlyOnce",
     {
         after(1.f).press(at(kStartButton)).shows(Screen::Playing).spawns(0),
         after(2.1f).spawns(1).targetsLive(1),
         nextFrame()
             .press(kNewestTarget)
             .release(kNewestTarget)
             .hitsTargets(1)
             .targetsLive(0)
             .spawns(0),
         nextFrame().with(kEnemyOnSlot5).press(at(slotAim(5))).move(at(kNowhere)).hitsTargets(1),
         // The pointer stays put and nothing is pressed: the last press is not handed again.
         nextFrame().with(kEnemyOnSlot5).hitsTargets(0).targetsLive(1),
         nextFrame()
             .with(kEnemyOnSlot6)
             .release(at(slotAim(5)))
             .move(at(slotAim(5)))
             .hitsTargets(0)
             .targetsLive(2),
         nextFrame()
             .press(at(slotAim(5)))
             .release(at(slotAim(5)))
             .press(at(slotAim(6)))
             .hitsTargets(2)
             .targetsLive(0),
     }},
    {"ATargetComesWhenTheSpawnClockHasPassedTheIntervalThenTheClockStartsAgain",
     {
         after(0.5f).press(at(kStartButton)).shows(Screen::Playing).spawns(0),
         after(2.6f).spawns(1),
         nextFrame().spawns(0),
         after(2.9f).spawns(0),
         after(0.2f).spawns(1),
         // Each frame hits the target of the frame before, so the round goes on for 20 spawns.
         after(3.1f).press(kNewestTarget).times(20).shows(Screen::Playing).spawns(1).hitsTargets(1),
         nextFrame().bothKinds(),
     }},
    {"AfterThePaceDoublesTargetsComeTwiceAsOften",
     {
         after(0.5f).press(at(kStartButton)).shows(Screen::Playing),
         after(37.6f).spawns(1),
         after(1.6f).spawns(1),
         after(1.6f).spawns(1),
     }},
    {"BackgroundsFollowTheRoundClockAndTheGamesThresholds",
     {
         after(5.f).press(at(kStartButton)).shows(Screen::Playing).over(Background::First),
         atRoundTime(Threshold::Lv2, -kFrameTime).over(Background::First),
         atRoundTime(Threshold::Lv2).over(Background::Second),
         atRoundTime(Threshold::Lv3).over(Background::Second),
         atRoundTime(Threshold::Lv3, sf::microseconds(1)).over(Background::Overlay),
         // The lost round's clock goes on behind the game-over screen; a new round starts over.
         after(3.1f).with(kLastLifeAboutToGo).shows(Screen::GameOver).over(Background::Overlay),
         nextFrame().press(at(kRestartButton)).shows(Screen::Playing).over(Background::First),
     }},
    {"TheLastLifeOpensTheGameOverScreenWhoseButtonRestartsFromTheNextFrame",
     {
         after(1.f).press(at(kStartButton)).shows(Screen::Playing),
         // One press hits the enemy on slot 5 as the other escapes with the last life; it lies
         // on the restart button too, but the game-over screen was not showing when it came.
         after(3.1f)
             .with(kLastLifeAboutToGoAndEnemyOnSlot5)
             .press(at(kRestartButtonNearSlot5))
             .shows(Screen::GameOver)
             .hitsTargets(1)
             .escapesAre(1)
             .livesAre(0)
             .scoreIs(50),
         nextFrame().shows(Screen::GameOver),
         nextFrame().press(at(kNowhere)).move(at(kRestartButton)).shows(Screen::GameOver),
         nextFrame().release(at(kRestartButton)).shows(Screen::GameOver),
         // Any button restarts; the frame that starts the round shows the new round's HUD.
         nextFrame()
             .press(at(kRestartButton), sf::Mouse::Middle)
             .shows(Screen::Playing)
             .livesAre(3)
             .scoreIs(0)
             .targetsLive(0)
             .hudReads("SCORE 0", "X 3"),
         nextFrame().shows(Screen::Playing).hitsTargets(0).hudReads("SCORE 0", "X 3"),
     }},
    {"AStallInTheRoundTakesNothingFromIt",
     {
         after(1.f).press(at(kStartButton)).shows(Screen::Playing).spawns(0),
         after(1.f).with(kOnlyEnemyOnSlot6).spawns(0).targetsLive(1),
         // Five seconds with no frame: the enemy's 3 s of life and the spawn clock stand still.
         stallOf(5.f).keepsClocks().livesAre(3).escapesAre(0).spawns(0).targetsLive(1),
         after(0.9f).spawns(0),
         after(0.2f).spawns(1),
         after(1.f).escapesAre(1).livesAre(2),
     }},
    {"AGapJustShorterThanAStallCountsInFull",
     {
         after(1.f).press(at(kStartButton)).shows(Screen::Playing).spawns(0),
         after(1.f).spawns(0),
         stallOf(0.24f).spawns(0),
         after(0.7f).spawns(0),
         after(0.1f).spawns(1),
     }},
    {"LosingTheFocusPausesTheRoundUntilTheNextClick",
     {
         after(1.f)
             .press(at(kStartButton))
             .shows(Screen::Playing)
             .musicIs(sf::Music::Playing, sf::Music::Playing),
         after(1.f)
             .with(kOnlyEnemyOnSlot6AndMusicTenSecondsIn)
             .loseFocus()
             .isPaused(true)
             .musicIs(sf::Music::Paused, sf::Music::Stopped),
         after(10.f)
             .isPaused(true)
             .drawsAFrame(false)
             .keepsClocks()
             .livesAre(3)
             .escapesAre(0)
             .targetsLive(1),
         // Another window dragged across the held frame wipes it: it is drawn again, as it was.
         nextFrame().wiped().isPaused(true).drawsAFrame(true).keepsClocks(),
         nextFrame().isPaused(true).drawsAFrame(false),
         nextFrame().gainFocus().isPaused(true).keepsClocks(),
         // The click that resumes lands on the enemy, and hits nothing; the music goes on from
         // where it was, the menu's, which had ended, stays silent.
         after(5.f)
             .press(at(slotAim(6)))
             .isPaused(false)
             .keepsClocks()
             .hitsTargets(0)
             .targetsLive(1)
             .musicIs(sf::Music::Playing, sf::Music::Stopped)
             .roundMusicAtLeast(10.f),
         after(0.9f).spawns(0),
         after(0.2f).spawns(1),
         // The pace and the backgrounds keep to the round's own time. The field is cleared
         // before each step, so no escape ends the round whatever the coin flips were.
         atRoundTime(Threshold::Lv2, -kFrameTime)
             .with(kNoTargets)
             .over(Background::First)
             .spawns(1),
         atRoundTime(Threshold::Lv2, sf::seconds(0.1f))
             .with(kNoTargets)
             .over(Background::Second)
             .spawns(0),
         after(1.6f).with(kNoTargets).spawns(1),
         after(1.6f).with(kNoTargets).spawns(1).shows(Screen::Playing),
     }},
    {"HidingTheWindowPausesTheRoundOnlyWhilePlaying",
     {
         after(1.f).whileHidden().shows(Screen::Start).isPaused(false),
         nextFrame().loseFocus().shows(Screen::Start).isPaused(false),
         after(1.f).press(at(kStartButton)).shows(Screen::Playing).isPaused(false),
         after(1.f).with(kOnlyEnemyOnSlot6).whileHidden().isPaused(true),
         after(5.f).whileHidden().press(at(kNowhere)).isPaused(true).keepsClocks(),
         after(5.f).isPaused(true).keepsClocks().escapesAre(0),
         nextFrame().press(at(kNowhere)).isPaused(false).hitsTargets(0),
     }},
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

sf::Event toEvent(const Input& input, const PlayObjects& play) {
    sf::Vector2i point{-1, -1};
    if (input.where.point)
        point = *input.where.point;
    else if (!play.level.agents.empty())
        point = sf::Vector2i(play.level.agents.back()->sprite.getPosition() + kAimOffset);
    sf::Event event{};
    event.type = input.type;
    if (input.type == sf::Event::LostFocus || input.type == sf::Event::GainedFocus)
        return event;
    if (input.type == sf::Event::MouseMoved)
        event.mouseMove = {point.x, point.y};
    else
        event.mouseButton = {input.button, point.x, point.y};
    return event;
}

class GameFrame : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixtures::haveDisplay())
            << "the game's window needs an X display; scripts/test.sh starts one";
        fixtures::useSilentAudio();
        GameClock::useManualTime();
        // The game's loop, its ends on the scenario's stand-ins. Its pacer is off: the scenario
        // says when each frame comes.
        ends.poll = [this](std::vector<sf::Event>& events) {
            sf::Event own;
            while (window().pollEvent(own)) {
            } // the window's own events are not the frame's
            events.insert(events.end(), pending.begin(), pending.end());
            pending.clear();
        };
        ends.visibility = [this] {
            WindowVisibility::State state;
            state.hidden = hidden;
            state.exposed = exposed;
            exposed = false;
            return state;
        };
        ends.present = [this] { window().display(); };
        game = std::make_unique<Game>(
            LoopEnds{[this](sf::RenderWindow&) { return ends.ends(); }, fixtures::manualTiming()});
        seam = std::make_unique<GameSeam>(*game);
        seam->loop().framePacer.setEnabled(false);
        // Frames are checked at the game's full size, whatever room the desktop left for the
        // window and its frame.
        window().setSize({1920, 1080});
        window().setPosition(kWindowPosition);
        testing::internal::CaptureStdout();
        // As the game starts: everything loaded, and drawn once unseen, before the first frame.
        seam->prepare();
        ASSERT_EQ(testing::internal::GetCapturedStdout(), "") << "run from the runtime folder";
        Backgrounds& backgrounds = seam->backgrounds();
        const std::string second = probeSource("u_time", "u_resolution", Shader::Second, false);
        const std::string overlay = probeSource("time", "resolution", Shader::Overlay, true);
        ASSERT_TRUE(backgrounds.startbshader.loadFromMemory(
            probeSource("u_time", "u_resolution", Shader::Start, false), sf::Shader::Fragment));
        ASSERT_TRUE(backgrounds.bshader.loadFromMemory(second, sf::Shader::Fragment));
        ASSERT_TRUE(backgrounds.lv3shader.loadFromMemory(overlay, sf::Shader::Fragment));
        // The last stretch of a round draws the second background and the overlay in one pass.
        ASSERT_TRUE(backgrounds.overlayInOnePass) << "the overlay's one pass did not build";
        ASSERT_TRUE(backgrounds.overlayPassShader.loadFromMemory(overlayPassSource(second, overlay),
                                                                 sf::Shader::Fragment));
        std::srand(kSeed);
        play = &seam->play();
        // From the first frame on, what each frame shows is read back just before it is shown.
        ends.present = [this] {
            frameTexture.update(window());
            frame = frameTexture.copyToImage();
            window().display();
            drawn = true;
            shownPaused = paused();
        };
        ASSERT_TRUE(frameTexture.create(window().getSize().x, window().getSize().y));
    }

    void TearDown() override {
        seam.reset();
        game.reset();
        GameClock::useRealTime();
    }

    sf::RenderWindow& window() { return seam->window(); }
    bool paused() { return seam->loop().roundPause.paused(); }

    // One frame of the game's loop with `events` for the window's events; returns what the
    // targets wrote to standard output. A turn of the loop that drew nothing while the screens
    // run (the click that resumed a held round, taken while the loop rested) is followed at once
    // by the turn that draws.
    std::string runFrame(std::vector<sf::Event> events, bool hiddenNow, bool wipedNow) {
        sf::Mouse::setPosition({0, 0}); // the screen's corner, outside the window
        pending = std::move(events);
        hidden = hiddenNow;
        exposed = wipedNow;
        drawn = false;
        testing::internal::CaptureStdout();
        seam->runFrame();
        if (!drawn && !hidden && !paused())
            seam->runFrame();
        return testing::internal::GetCapturedStdout();
    }

    Screen screen() const {
        return game->startScreen() ? Screen::Start
               : game->playing()   ? Screen::Playing
                                   : Screen::GameOver;
    }

    void expectBackground(Background expected) {
        const sf::Time time = seam->shaderClock().getElapsedTime();
        const sf::Vector2u size = window().getSize();
        const Shader base = expected == Background::First ? Shader::Start : Shader::Second;
        const Shader top = expected == Background::Overlay ? Shader::Overlay : base;
        const struct {
            const char* where;
            sf::Vector2i point;
            Shader shader;
            float size;
        } reads[] = {
            {"main area", kMainPoint, top, static_cast<float>(size.y)},
            {"left strip", kStripPoint, top, static_cast<float>(size.x)},
            {"bottom strip", kBottomMainPoint, base, static_cast<float>(size.y)},
            {"bottom left corner", kBottomStripPoint, base, static_cast<float>(size.x)},
        };
        for (const auto& read : reads) {
            const sf::Color seen = frame.getPixel(read.point.x, read.point.y);
            const sf::Color want = probeColour(read.shader, time, read.size);
            EXPECT_TRUE(near(seen, want, 2))
                << "background in the " << read.where << ": expected " << name(expected) << " ("
                << describe(want) << "), the frame shows " << describe(seen);
        }
    }

    void expectScreenDrawn(Screen shown) {
        const sf::Color background = frame.getPixel(kMainPoint.x, kMainPoint.y);
        const Look look = lookOf(shown);
        for (const Region& region : look.shows) {
            EXPECT_GE(drawnPixels(frame, region.area, background), region.minDrawn)
                << region.what << " is not drawn on the " << name(shown) << " screen";
            EXPECT_GE(brightPixels(frame, region.area), region.minBright)
                << region.what << " is not drawn in full on the " << name(shown) << " screen";
        }
        for (const Region& region : look.blank) {
            const int pixels = drawnPixels(frame, region.area, background);
            EXPECT_LT(pixels, region.maxStray) << region.what << " is drawn on the " << name(shown)
                                               << " screen (" << pixels << " pixels)";
        }
    }

    // The frame as it was, dimmed: none of its white stays white but the word in the middle.
    void expectPausedDrawn() {
        constexpr int kWordPixels = 3000; // white pixels: "PAUSED" at 120 px covers near 10,000
        EXPECT_GE(brightPixels(frame, screen::kPaused), kWordPixels)
            << "the word PAUSED is not drawn";
        for (const Region& region : {kScoreHud, kLivesHud}) {
            EXPECT_EQ(brightPixels(frame, region.area), 0)
                << region.what << " is not dimmed on the paused frame";
        }
    }

    void check(const Frame& f, const std::string& out) {
        const Screen now = screen();
        EXPECT_EQ(game->startScreen() + game->playing() + game->gameOver(), 1)
            << "more than one screen or none";
        if (f.screen) {
            EXPECT_EQ(name(now), std::string(name(*f.screen))) << "screen";
        }
        // A frame is drawn unless nobody can see it, or the held round's frame stands as it was.
        if (!drawn) {
            EXPECT_TRUE(hidden || (paused() && shownPaused))
                << "no frame drawn, and the window shows " << (shownPaused ? "a paused" : "another")
                << " frame";
        } else if (paused()) {
            expectPausedDrawn();
        } else {
            expectScreenDrawn(now);
        }
        // Whatever the order of a frame's steps, what it shows is the round as it now stands.
        const std::string score = std::to_string(play->level.score);
        if (now == Screen::Playing) {
            EXPECT_EQ(play->interface.scoreText.getString().toAnsiString(), "SCORE " + score)
                << "the HUD's score lags behind the round";
            EXPECT_EQ(play->interface.livesText.getString().toAnsiString(),
                      "X " + std::to_string(play->level.lives))
                << "the HUD's lives lag behind the round";
        }
        if (now == Screen::GameOver) {
            EXPECT_EQ(play->interface.finalScoreText.getString().toAnsiString(), score)
                << "the final score is not the round's";
        }
        if (f.background)
            expectBackground(*f.background);
        if (f.score) {
            EXPECT_EQ(play->level.score, *f.score) << "score";
        }
        if (f.lives) {
            EXPECT_EQ(play->level.lives, *f.lives) << "lives";
        }
        if (f.targets) {
            EXPECT_EQ(static_cast<int>(play->level.agents.size()), *f.targets) << "live targets";
        }
        if (f.spawned) {
            EXPECT_EQ(spawnedNow, *f.spawned)
                << "targets that came in this frame"
                << (spawnedNow > 1 ? " (several in one frame: a flood of spawns)" : "");
        }
        if (f.hits) {
            EXPECT_EQ(countOf(out, "Enemy") + countOf(out, "Ally"), *f.hits)
                << "targets hit in this frame";
        }
        if (f.escapes) {
            EXPECT_EQ(countOf(out, "eliminado"), *f.escapes) << "enemies escaped in this frame";
        }
        if (f.hud) {
            EXPECT_EQ(play->interface.scoreText.getString().toAnsiString(), f.hud->first);
            EXPECT_EQ(play->interface.livesText.getString().toAnsiString(), f.hud->second);
        }
        if (f.paused) {
            EXPECT_EQ(paused(), *f.paused) << "paused";
        }
        if (f.draws) {
            EXPECT_EQ(drawn, *f.draws) << "a frame drawn";
        }
        if (f.clocksKept) {
            EXPECT_EQ(clockReadings(), lastReadings)
                << "a clock of the round moved (round, spawn, pace, shader, then each target's, "
                   "in microseconds)";
        }
        if (f.music || f.roundMusicFrom)
            seam->musicPlayer().waitUntilDone();
        if (f.music) {
            EXPECT_EQ(seam->themeMusic().getStatus(), f.music->first) << "the round's music";
            EXPECT_EQ(seam->menuMusic().getStatus(), f.music->second) << "the menu's music";
        }
        if (f.roundMusicFrom) {
            EXPECT_GE(seam->themeMusic().getPlayingOffset(), *f.roundMusicFrom)
                << "the round's music started over";
        }
        if (f.bothKindsSoFar) {
            EXPECT_GT(alliesSpawned, 0) << "no ally among " << enemiesSpawned << " spawns";
            EXPECT_GT(enemiesSpawned, 0) << "no enemy among " << alliesSpawned << " spawns";
        }
    }

    static int countOf(const std::string& text, const std::string& word) {
        int count = 0;
        for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++count;
        return count;
    }

    // Targets born in the frame just run: time stands still within a frame, so their life clocks
    // still read zero. Targets set up before a frame have aged by its step.
    void countSpawns() {
        spawnedNow = 0;
        for (const auto& agent : play->level.agents) {
            if (agent->lifeClock.getElapsedTime() != sf::Time::Zero)
                continue;
            ++spawnedNow;
            ++(dynamic_cast<Allied*>(agent.get()) != nullptr ? alliesSpawned : enemiesSpawned);
        }
    }

    // In microseconds: the round, spawn, pace and shader clocks, then each target's life.
    std::vector<sf::Int64> clockReadings() const {
        std::vector<sf::Int64> readings{
            seam->roundClock().getElapsedTime().asMicroseconds(),
            seam->spawnClock().getElapsedTime().asMicroseconds(),
            play->level.difficultyClock.getElapsedTime().asMicroseconds(),
            seam->shaderClock().getElapsedTime().asMicroseconds()};
        for (const auto& agent : play->level.agents)
            readings.push_back(agent->lifeClock.getElapsedTime().asMicroseconds());
        return readings;
    }

    sf::Time advanceFor(const Frame& f) {
        if (!f.moment)
            return f.advance;
        const sf::Time threshold = f.moment->threshold == Threshold::Lv2
                                       ? seam->backgrounds().lv2Time
                                       : seam->backgrounds().lv3Time;
        return threshold + f.moment->offset - seam->roundClock().getElapsedTime();
    }

    fixtures::StandInWindow ends; // the loop's ends of the game's window
    std::unique_ptr<Game> game;
    std::unique_ptr<GameSeam> seam;
    PlayObjects* play = nullptr;
    std::vector<sf::Event> pending; // the window's events for the next poll
    bool hidden = false;            // what the window's visibility says
    bool exposed = false;           // what it says once, of a wipe
    bool drawn = false;             // the loop presented a frame in this scenario frame
    bool shownPaused = false;       // the last frame presented was the held round's
    sf::Texture frameTexture;
    sf::Image frame;
    int spawnedNow = 0, alliesSpawned = 0, enemiesSpawned = 0;
    std::vector<sf::Int64> lastReadings;
};

TEST_P(GameFrame, Scenario) {
    const Scenario& scenario = GetParam();
    int index = 0;
    for (const Frame& f : scenario.frames) {
        for (int round = 0; round < f.repeat; ++round) {
            SCOPED_TRACE("frame " + std::to_string(index) +
                         (f.repeat > 1 ? " (" + std::to_string(round + 1) + " of " +
                                             std::to_string(f.repeat) + ")"
                                       : ""));
            if (f.setup)
                f.setup(*seam, *play); // at the end of the frame before
            const sf::Time step = advanceFor(f);
            ASSERT_GE(step, sf::Time::Zero) << "the frame's round time lies in the past: the "
                                               "background thresholds are out of order";
            if (f.stall || paused())
                GameClock::advance(step);
            else
                GameClock::fastForward(step);
            std::vector<sf::Event> events;
            for (const Input& input : f.inputs)
                events.push_back(toEvent(input, *play));
            const std::string out = runFrame(events, f.hidden, f.exposed);
            countSpawns();
            check(f, out);
            lastReadings = clockReadings();
            if (HasFatalFailure())
                return;
        }
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, GameFrame, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
