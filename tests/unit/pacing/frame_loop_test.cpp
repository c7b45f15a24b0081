// A round's time around the player's absences, through the game's own frame loop: the real Game
// in a real window, its frames paced and its loop resting exactly as in play, all on the game
// clocks' manual time. The loop's ends are stand-ins: the window's events, whether it is hidden,
// and a poll that holds the loop (as Windows does while the window is dragged) come from a script
// of cues, each at its moment. Each row of the table is one order in which focus, clicks, hides,
// shows and stalls arrive. Each must leave the round's time going only forward, less exactly
// the time the player could not play; and the round's spawns, escapes and pace steps must come
// at the round times they have when the player never leaves.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game.hpp"
#include "game_seam.hpp"
#include "manual_time.hpp"
#include "pacing/frame_loop.hpp"
#include "round_time/game_clock.hpp"
#include "screen_map.hpp"
#include "target_fixtures.hpp"
#include "window_stand_ins.hpp"

namespace {

constexpr unsigned kSeed = 11;      // the same coin flips in both runs of a row
constexpr double kStartClick = 1.0; // source seconds: the click that starts the round
constexpr int kManyLives = 1000;    // no escape ends the round before the row does
// The round's time a row plays to: several spawns and escapes; the longest row plays past the
// first pace step, at 37.5 s.
const sf::Time kRoundLength = sf::seconds(15.f);
const sf::Time kPastThePaceStep = sf::seconds(40.f);
const sf::Time kPaceStep = sf::seconds(37.5f);    // of the round's time
const sf::Time kSpawnInterval = sf::seconds(3.f); // at the round's start
// Frames come 1/60 s apart; a row's frames may stand at another phase of the rhythm than the
// reference's after the player's return, so what happens in a frame may come up to one frame
// later or sooner in the round's time.
const sf::Time kFrame = sf::microseconds(16667);
// The game window is made small, so the thousands of frames of a row cost little to draw.
const sf::Vector2u kSmallWindow{384, 216};
const sf::Vector2i kResumeClick{5, 5}; // window pixels, on no button and no target

enum class Act { LoseFocus, GainFocus, Click, Hide, Show, Stall };

// Something that happens `at` seconds after the start click: an event pending from then until the
// next poll takes it, the window hidden or shown from then on, or the next poll holding the loop
// for `seconds` (and taking the events pending at the hold's end).
struct Cue {
    double at;
    Act act;
    double seconds = 0;
};

// The stretches the player could not play: from the moment the loop learnt of cue `from` to the
// moment it learnt of cue `to`.
struct Away {
    int from;
    int to;
};

struct Row {
    const char* name;
    std::vector<Cue> cues;
    std::vector<Away> away;
    sf::Time roundLength = kRoundLength;
};

Cue at(double seconds, Act act) { return {seconds, act}; }
Cue stall(double seconds, double length) { return {seconds, Act::Stall, length}; }

std::vector<Cue> tenPauses() {
    std::vector<Cue> cues;
    for (int i = 0; i < 10; ++i) {
        cues.push_back(at(1.0 + 11.0 * i, Act::LoseFocus));
        cues.push_back(at(11.0 + 11.0 * i, Act::Click));
    }
    return cues;
}
std::vector<Away> tenAways() {
    std::vector<Away> aways;
    for (int i = 0; i < 10; ++i)
        aways.push_back({2 * i, 2 * i + 1});
    return aways;
}

const Row kRows[] = {
    {"FocusLostRegainedAndAClickLater",
     {at(2, Act::LoseFocus), at(12, Act::GainFocus), at(20, Act::Click)},
     {{0, 2}}},
    {"FocusAndAClickInOnePoll",
     {at(2, Act::LoseFocus), at(12, Act::GainFocus), at(12, Act::Click)},
     {{0, 2}}},
    {"AClickWhileTheLoopRests", {at(2, Act::LoseFocus), at(12, Act::Click)}, {{0, 1}}},
    {"HiddenShownAndAClick", {at(2, Act::Hide), at(12, Act::Show), at(15, Act::Click)}, {{0, 2}}},
    {"AStallDuringAPause", {at(2, Act::LoseFocus), stall(5, 5), at(14, Act::Click)}, {{0, 2}}},
    // The focus is lost while the loop is held; the poll that ends the hold brings the loss.
    {"APauseDuringAStall", {stall(2, 5), at(7, Act::LoseFocus), at(12, Act::Click)}, {{1, 2}}},
    {"AStallWhilePlaying", {stall(2, 5)}, {}},
    {"AGapJustShorterThanAStallCountsAsPlay", {stall(2, 0.24)}, {}},
    // The focus goes in the very poll that brings the start click.
    {"FocusLostWithTheStartClick", {at(0, Act::LoseFocus), at(10, Act::Click)}, {{0, 1}}},
    {"TenPausesOfTenSecondsInARow", tenPauses(), tenAways(), kPastThePaceStep},
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// What a round does, and at which of its times: a target comes, an enemy escapes, the pace steps.
struct Happening {
    const char* what;
    sf::Time roundTime;
};

std::string describe(const std::vector<Happening>& happenings) {
    std::ostringstream text;
    for (const Happening& h : happenings)
        text << h.what << " at " << h.roundTime.asSeconds() << " s; ";
    return text.str();
}

// One run of the game through its loop, with a script of cues.
class ScriptedRun {
public:
    explicit ScriptedRun(const std::vector<Cue>& cues) : learnt(cues.size()), cues(cues) {
        GameClock::useManualTime();
        gameTime = std::make_unique<GameClock>();
        scriptWindow();
        game = std::make_unique<Game>(LoopEnds{[this](sf::RenderWindow&) { return window.ends(); },
                                               fixtures::manualTiming()});
        seam = std::make_unique<GameSeam>(*game);
        seam->window().setSize(kSmallWindow);
        seam->prepare();
        std::srand(kSeed);
        // The game's screens, observed right after their logic.
        screens = seam->screens();
        const auto logic = screens.logic;
        screens.logic = [this, logic](const std::vector<sf::Event>& events) {
            logic(events);
            observe();
        };
    }

    ~ScriptedRun() {
        seam.reset();
        game.reset();
        GameClock::useRealTime();
    }

    // Turns the loop until every cue has been taken and the round has lasted `roundLength`.
    void play(sf::Time roundLength) {
        const sf::Time giveUp = sf::seconds(600.f);
        testing::internal::CaptureStdout(); // the targets' trace words
        bool ended = false;
        while (GameClock::sourceTime() < giveUp && !rewind && !ended) {
            ended = started && cuesTaken() && !seam->loop().roundPause.paused() &&
                    seam->roundClock().getElapsedTime() >= roundLength;
            if (!ended)
                seam->loop().runFrame(screens);
        }
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ended || rewind)
            << "the row did not end within " << giveUp.asSeconds() << " s of manual time";
    }

    // The source time at which the loop learnt of each cue (for a stall, when it began).
    std::vector<std::optional<sf::Time>> learnt;
    std::vector<std::pair<sf::Time, sf::Time>> stalls; // each hold, from its start to its end
    sf::Time roundStart;                               // source time of the start click
    std::vector<Happening> happenings;
    std::optional<std::string> rewind; // where game time went back, if it did
    std::unique_ptr<Game> game;
    std::unique_ptr<GameSeam> seam;

private:
    void scriptWindow() {
        window.poll = [this](std::vector<sf::Event>& events) { poll(events); };
        window.visibility = [this] {
            WindowVisibility::State state;
            state.hidden = hiddenNow();
            watch("the visibility question");
            return state;
        };
        window.present = [this] {
            seam->window().display();
            watch("the present");
        };
    }

    double since() const {
        return (GameClock::sourceTime() - sf::seconds(static_cast<float>(kStartClick))).asSeconds();
    }

    bool cuesTaken() const {
        return std::all_of(learnt.begin(), learnt.end(), [](const auto& at) { return at; });
    }

    bool due(const Cue& cue) const {
        return sf::seconds(static_cast<float>(kStartClick + cue.at)) <= GameClock::sourceTime();
    }

    bool hiddenNow() {
        bool hidden = false;
        for (std::size_t i = 0; i < cues.size(); ++i) {
            const Cue& cue = cues[i];
            if ((cue.act != Act::Hide && cue.act != Act::Show) || !due(cue))
                continue;
            hidden = cue.act == Act::Hide;
            if (!learnt[i])
                learnt[i] = GameClock::sourceTime();
        }
        return hidden;
    }

    void poll(std::vector<sf::Event>& events) {
        sf::Event own;
        while (seam->window().pollEvent(own)) {
        } // the window's own events are not the script's
        // Before a hold: during one the game reads no clock, and the hold is left out after it.
        watch("the poll");
        if (!started && GameClock::sourceTime() >= sf::seconds(static_cast<float>(kStartClick))) {
            started = true;
            roundStart = GameClock::sourceTime();
            events.push_back(press(seam->window().mapCoordsToPixel(
                sf::Vector2f(screen::kStartButton), seam->window().getView())));
        }
        for (std::size_t i = 0; i < cues.size(); ++i) {
            const Cue& cue = cues[i];
            if (cue.act != Act::Stall || learnt[i] || !due(cue))
                continue;
            // The loop is held here, as Windows holds it inside the poll during a drag.
            learnt[i] = GameClock::sourceTime();
            GameClock::advance(sf::seconds(static_cast<float>(cue.seconds)));
            stalls.push_back({*learnt[i], GameClock::sourceTime()});
        }
        for (std::size_t i = 0; i < cues.size(); ++i) {
            const Cue& cue = cues[i];
            if (learnt[i] || !due(cue) || cue.act == Act::Hide || cue.act == Act::Show ||
                cue.act == Act::Stall)
                continue;
            learnt[i] = GameClock::sourceTime();
            sf::Event event{};
            if (cue.act == Act::Click) {
                event = press(kResumeClick);
            } else {
                event.type =
                    cue.act == Act::LoseFocus ? sf::Event::LostFocus : sf::Event::GainedFocus;
            }
            events.push_back(event);
        }
    }

    static sf::Event press(sf::Vector2i pixel) {
        sf::Event event{};
        event.type = sf::Event::MouseButtonPressed;
        event.mouseButton = {sf::Mouse::Left, pixel.x, pixel.y};
        return event;
    }

    // Game time never goes back: checked at every end the loop reaches and after every logic.
    void watch(const char* where) {
        const sf::Time now = gameTime->getElapsedTime();
        if (now < lastGameTime && !rewind) {
            std::ostringstream text;
            text << "game time went back by " << (lastGameTime - now).asMicroseconds() << " us at "
                 << where << ", " << since() << " s after the start click";
            rewind = text.str();
        }
        lastGameTime = std::max(lastGameTime, now);
    }

    void observe() {
        watch("the screens' logic");
        if (!game->playing())
            return;
        PlayObjects& play = seam->play();
        if (!livesSet) {
            play.level.lives = kManyLives;
            livesSet = true;
        }
        const sf::Time roundTime = seam->roundClock().getElapsedTime();
        const float interval = play.level.spawnInterval;
        if (interval != lastInterval)
            happenings.push_back({"the pace steps", roundTime});
        lastInterval = interval;
        // Targets that left since the last frame, by their escape or at their ally's end.
        for (auto it = live.begin(); it != live.end();) {
            const bool still =
                std::any_of(play.level.agents.begin(), play.level.agents.end(),
                            [&](const auto& agent) { return agent.get() == it->who; });
            if (still) {
                ++it;
                continue;
            }
            lives.push_back({roundTime - it->born, it->lifetimeAtBirth, interval});
            it = live.erase(it);
        }
        for (const auto& agent : play.level.agents) {
            const bool known = std::any_of(live.begin(), live.end(),
                                           [&](const Live& l) { return l.who == agent.get(); });
            if (!known) {
                live.push_back({agent.get(), roundTime, interval});
                happenings.push_back({"a target comes", roundTime});
            }
        }
    }

    struct Live {
        const Agent* who;
        sf::Time born;         // round time
        float lifetimeAtBirth; // seconds
    };
    std::vector<Live> live;

public:
    // How long each target that left was on the field, in the round's time, and the lifetimes
    // the pace gave it when it came and when it left.
    struct Life {
        sf::Time lasted;
        float lifetimeAtBirth;
        float lifetimeAtEnd;
    };
    std::vector<Life> lives;

private:
    const std::vector<Cue> cues;
    fixtures::StandInWindow window; // the loop's ends of the game's window
    FrameLoop::Screens screens;
    std::unique_ptr<GameClock> gameTime; // the game's time since the run began
    sf::Time lastGameTime;
    bool started = false;
    bool livesSet = false;
    float lastInterval = 3.f;
};

// The length of the union of the stretches.
sf::Time unionLength(std::vector<std::pair<sf::Time, sf::Time>> spans) {
    std::sort(spans.begin(), spans.end());
    sf::Time total, reached;
    for (const auto& [from, to] : spans) {
        const sf::Time start = std::max(from, reached);
        if (to > start)
            total += to - start;
        reached = std::max(reached, to);
    }
    return total;
}

class RoundTime : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixtures::haveDisplay())
            << "the game's window needs an X display; scripts/test.sh starts one";
        fixtures::useSilentAudio();
    }
};

TEST_P(RoundTime, GoesOnlyForwardAndLeavesOutExactlyTheTimeAway) {
    const Row& row = GetParam();
    ScriptedRun run(row.cues);
    run.play(row.roundLength);
    ASSERT_FALSE(run.rewind) << *run.rewind;
    ASSERT_FALSE(HasFailure());

    // The time the player could not play: each stretch away, and each hold longer than a stall.
    std::vector<std::pair<sf::Time, sf::Time>> leftOut;
    for (const Away& away : row.away) {
        ASSERT_TRUE(run.learnt[away.from] && run.learnt[away.to]);
        leftOut.push_back({*run.learnt[away.from], *run.learnt[away.to]});
    }
    for (const auto& hold : run.stalls)
        if (hold.second - hold.first > sf::seconds(RoundPause::kStallSeconds))
            leftOut.push_back(hold);
    const sf::Time playable = GameClock::sourceTime() - run.roundStart - unionLength(leftOut);
    EXPECT_EQ(run.seam->roundClock().getElapsedTime().asMicroseconds(), playable.asMicroseconds())
        << "the round's time is not the time the player could play";

    // The round keeps its own time: each target comes, the pace steps and each target leaves
    // when the round's time says, in the first frame after, or after a gap that counted as play.
    sf::Time slack = kFrame;
    for (const auto& hold : run.stalls)
        if (hold.second - hold.first <= sf::seconds(RoundPause::kStallSeconds))
            slack = std::max(slack, hold.second - hold.first + kFrame);
    const auto within = [&](sf::Time what, sf::Time due) {
        return what > due && what <= due + slack;
    };
    std::optional<sf::Time> lastSpawn;
    float interval = 3.f;
    bool paceStepped = false;
    sf::Time steppedAt;
    for (const Happening& h : run.happenings) {
        if (std::string(h.what) == "the pace steps") {
            EXPECT_TRUE(within(h.roundTime, kPaceStep))
                << "the pace stepped at " << h.roundTime.asSeconds() << " s";
            interval /= 2;
            paceStepped = true;
            steppedAt = h.roundTime;
            continue;
        }
        // The spawn clock runs from the game's start, on manual time 0: the first target comes
        // 3 s after it.
        // A step that halves the interval past the time since the last lets the next come at once.
        const sf::Time due = lastSpawn ? std::max(*lastSpawn + sf::seconds(interval), steppedAt)
                                       : kSpawnInterval - run.roundStart;
        EXPECT_TRUE(within(h.roundTime, due))
            << "a target came at " << h.roundTime.asSeconds() << " s of the round, due after "
            << due.asSeconds() << " s: " << describe(run.happenings);
        lastSpawn = h.roundTime;
    }
    EXPECT_GE(run.happenings.size(), 4u) << describe(run.happenings);
    EXPECT_EQ(paceStepped, row.roundLength > kPaceStep)
        << "the pace stepped, or did not, where it should not have";
    ASSERT_FALSE(run.lives.empty()) << "no target left the field";
    for (const ScriptedRun::Life& life : run.lives) {
        EXPECT_GT(life.lasted, sf::seconds(life.lifetimeAtEnd))
            << "a target left before the end of its life";
        EXPECT_LE(life.lasted, sf::seconds(life.lifetimeAtBirth) + slack + kFrame)
            << "a target stayed " << life.lasted.asSeconds() << " s of the round";
    }
}

INSTANTIATE_TEST_SUITE_P(Absences, RoundTime, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

sf::Event windowEvent(sf::Event::EventType type) {
    sf::Event event{};
    event.type = type;
    return event;
}

sf::Event click(sf::Vector2i pixel) {
    sf::Event event = windowEvent(sf::Event::MouseButtonPressed);
    event.mouseButton = {sf::Mouse::Left, pixel.x, pixel.y};
    return event;
}

sf::Event keyPress(sf::Keyboard::Key code, bool alt = false) {
    sf::Event event = windowEvent(sf::Event::KeyPressed);
    event.key.code = code;
    event.key.alt = alt;
    return event;
}

// The window's own keys and the pointer, through the loop: F11 and Alt+Enter toggle fullscreen
// and never reach the screens (an Enter alone does); the pointer is held within the window while
// the player can play, let go when the focus leaves and while the round waits, held again at the
// click that resumes it.
TEST(FrameLoopWindow, FullscreenKeysAreTheWindowsAndThePointerIsHeldOnlyWhilePlayable) {
    GameClock::useManualTime();
    std::vector<std::vector<sf::Event>> polls;
    std::vector<sf::Event> reachedScreens;
    int toggles = 0;
    std::vector<bool> holds; // the hold asked for in each frame
    fixtures::StandInWindow window;
    window.poll = [&](std::vector<sf::Event>& events) {
        if (!polls.empty()) {
            events.insert(events.end(), polls.front().begin(), polls.front().end());
            polls.erase(polls.begin());
        }
    };
    window.toggleFullscreen = [&] { ++toggles; };
    window.holdPointer = [&](bool hold) { holds.push_back(hold); };
    FrameLoop loop(window.ends(), fixtures::manualTiming());
    FrameLoop::Screens screens;
    screens.playing = [] { return true; };
    screens.drawBackground = [] {};
    screens.logic = [&](const std::vector<sf::Event>& events) {
        reachedScreens.insert(reachedScreens.end(), events.begin(), events.end());
    };
    screens.draw = [](bool) {};
    screens.followPause = [](RoundPause::Change) {};
    screens.backgroundDetail = [](DrawingBudget::Detail) {};

    const struct {
        const char* what;
        std::vector<sf::Event> events;
        int toggles; // in all, after the frame
        bool held;   // the hold the frame asks for
        int reached; // events the screens have seen in all
    } frames[] = {
        {"F11", {keyPress(sf::Keyboard::F11)}, 1, true, 0},
        {"Alt+Enter and an Enter alone",
         {keyPress(sf::Keyboard::Enter, true), keyPress(sf::Keyboard::Enter)},
         2,
         true,
         1},
        {"the focus leaves", {windowEvent(sf::Event::LostFocus)}, 2, false, 1},
        {"F11 while away", {keyPress(sf::Keyboard::F11)}, 3, false, 1},
        {"the focus is back, the round still waits",
         {windowEvent(sf::Event::GainedFocus)},
         3,
         false,
         1},
        {"the click that resumes", {click({5, 5})}, 3, true, 1},
        {"a click in play", {click({5, 5})}, 3, true, 2},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.what);
        polls.push_back(frame.events);
        holds.clear();
        while (!polls.empty())
            loop.runFrame(screens);
        EXPECT_EQ(toggles, frame.toggles);
        ASSERT_FALSE(holds.empty());
        EXPECT_EQ(holds.back(), frame.held);
        EXPECT_EQ(static_cast<int>(reachedScreens.size()), frame.reached);
    }
    for (const sf::Event& event : reachedScreens)
        EXPECT_FALSE(event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::F11);
    GameClock::useRealTime();
}

} // namespace
