/*
 * Builds a real Level and checks its score, lives, target list, sounds and printed words after
 * clicks, time steps, spawns, resets and drawing. The fixture puts the game clocks on manual time
 * before it creates the level, so time moves only when a test advances it and a limit can be
 * checked to the microsecond. Tests put targets straight into the level's list or let the level
 * spawn them, then act through click() and update(), which return what was printed meanwhile.
 * Sounds stay unloaded except in the tests that look at them.
 */
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Window/Event.hpp>

#include "allied.hpp"
#include "enemy.hpp"
#include "level.hpp"
#include "round_time/game_clock.hpp"
#include "target_fixtures.hpp"

namespace {

// A spawned picture is 143 pixels wide at scale 0.7, about 100 on the field, so this offset also
// lands near its middle, where the drawing test samples the colour.
const sf::Vector2f kAimOffset{50.f, 50.f}; // from a sprite's top-left to where it is aimed at

// A target that counts how often a target's destructor ran through an Agent pointer.
struct CountingAgent : Agent {
    // The override compiles only while Agent's destructor is virtual, which deleting a target
    // through an Agent pointer depends on.
    ~CountingAgent() override { ++destroyed; }
    static int destroyed;
};
int CountingAgent::destroyed = 0;

sf::Event mouseButton(sf::Event::EventType type, sf::Mouse::Button button, sf::Vector2f at) {
    sf::Event event{};
    event.type = type;
    event.mouseButton.button = button;
    // The event holds whole pixels, so a fraction is cut off: 587.5 becomes 587.
    event.mouseButton.x = static_cast<int>(at.x);
    event.mouseButton.y = static_cast<int>(at.y);
    return event;
}

sf::Event leftPress(sf::Vector2f at) {
    return mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Left, at);
}

// The round under test, with its clocks on manual time in a folder of stand-in game files.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here skips the test body, but TearDown still runs, with level and workDir both
        // empty.
        ASSERT_TRUE(fixtures::haveDisplay())
            << "textures need an X display; scripts/test.sh starts one";
        fixtures::useSilentAudio();
        // Comes before the level is built, so that the level's clocks start on manual time. The
        // expiry and pace tests count from that start.
        GameClock::useManualTime();
        // The tests name files by relative paths such as "sounds" and "assets/enemy.png", so the
        // folder has to be in place before the level reads anything.
        workDir.emplace();
        workDir->addGameFiles();
        level = std::make_unique<Level>();
        ASSERT_TRUE(window.create(1920, 1080)); // default view: pixels are view coordinates
        // The count is static and outlives a single test, so each test has to start it at zero
        // again.
        CountingAgent::destroyed = 0;
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the level goes while its folder and the manual time are still
        // there. Both resets do nothing if SetUp stopped early.
        level.reset();
        workDir.reset();
        GameClock::useRealTime();
    }

    void loadSoundsQuietly() {
        testing::internal::CaptureStdout();
        level->loadSounds();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }

    // Goes around the level's own spawning, so the test picks the place and the order in the list.
    // The level owns the target: the returned reference dangles once the target is hit, expires or
    // is cleared by a reset.
    template <class Kind> Kind& addTarget(sf::Vector2f topLeft) {
        auto target = std::make_unique<Kind>();
        target->sprite.setPosition(topLeft);
        // Taken before the move, which leaves the pointer null; the object itself stays at the
        // same address, so tests can compare it with the list's entries.
        Kind& ref = *target;
        level->agents.push_back(std::move(target));
        return ref;
    }

    // Hands one event to the level as the frame loop does; returns what went to stdout.
    std::string click(const sf::Event& event) {
        // GoogleTest allows one stdout capture at a time, so neither this helper nor update() may
        // be called while a test has its own capture open.
        testing::internal::CaptureStdout();
        level->handleClick(event, window);
        return testing::internal::GetCapturedStdout();
    }

    std::string update() {
        testing::internal::CaptureStdout();
        level->update();
        return testing::internal::GetCapturedStdout();
    }

    std::optional<fixtures::ScopedWorkDir> workDir;
    std::unique_ptr<Level> level;
    sf::RenderTexture window;
};

TEST_F(LevelTest, soundsLoadInOrderBoundAtVolumeSixty) {
    loadSoundsQuietly();
    for (std::size_t i = 0; i < level->sounds.size(); ++i) {
        SCOPED_TRACE(i);
        // A sound refers to its buffer by address and does not copy it, so each must point at the
        // buffer of the same index inside the level.
        EXPECT_EQ(level->sounds[i].getBuffer(), &level->soundBuffers[i]);
        EXPECT_FLOAT_EQ(level->sounds[i].getVolume(), 60.f);
        EXPECT_GT(level->soundBuffers[i].getSampleCount(), 0u);
    }
}

TEST_F(LevelTest, missingSoundsGiveFiveMessagesOnOneLineAndStaySilent) {
    // The level already exists at this point, so the failure can only come from loadSounds()
    // reading the files itself.
    fixtures::fs::remove_all("sounds");
    testing::internal::CaptureStdout();
    level->loadSounds();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "error al cargar sonido enemy1error al cargar sonido enemy2"
              "error al cargar sonido enemy3error al cargar sonido allied"
              "error al cargar sonido enemyx");
    // A failed load does not cut the setup short: the sound is still bound to its empty buffer and
    // gets its volume.
    for (std::size_t i = 0; i < level->sounds.size(); ++i) {
        EXPECT_EQ(level->sounds[i].getBuffer(), &level->soundBuffers[i]);
        EXPECT_FLOAT_EQ(level->sounds[i].getVolume(), 60.f);
    }

    // Hits and escapes still count, without a sound.
    addTarget<Enemy>({325.f, 200.f});
    addTarget<Enemy>({1525.f, 800.f});
    EXPECT_EQ(click(leftPress(sf::Vector2f(325.f, 200.f) + kAimOffset)), "Enemy");
    // Past the 3 s a target lives at the start, so the enemy that was not clicked escapes and
    // lives drop from 3 to 2.
    GameClock::advance(sf::seconds(4.f));
    EXPECT_EQ(update(), "eliminado");
    EXPECT_EQ(level->score, 50);
    EXPECT_EQ(level->lives, 2);
    EXPECT_TRUE(fixtures::playingSounds(level->sounds).empty());
}

TEST_F(LevelTest, hitsScorePlayAndRemoveTheTarget) {
    enum class Kind { Enemy, Ally };
    struct Case {
        const char* name;
        Kind kind;
        sf::Vector2f clickFromAim;
        bool hit;
        int score;
        // Indices of which exactly one must be playing after the click; empty for a miss, when
        // none may play.
        std::set<int> soundChoices;
        std::string word;
    };
    // The reach is a circle around the aim point with its edge included: 120² + 160² = 40000 =
    // 200², a hit, while 201 along one axis is a miss. The offsets are whole numbers, so the cut
    // to whole pixels does not shift them.
    const Case cases[] = {
        {"enemy at its aim point", Kind::Enemy, {0.f, 0.f}, true, 50, {0, 1, 2}, "Enemy"},
        {"ally at its aim point", Kind::Ally, {0.f, 0.f}, true, -100, {3}, "Ally"},
        {"exactly 200 away, 120 across 160 down",
         Kind::Enemy,
         {120.f, 160.f},
         true,
         50,
         {0, 1, 2},
         "Enemy"},
        {"exactly 200 straight up", Kind::Ally, {0.f, -200.f}, true, -100, {3}, "Ally"},
        {"201 straight across", Kind::Enemy, {201.f, 0.f}, false, 0, {}, ""},
        {"201 to the left", Kind::Ally, {-201.f, 0.f}, false, 0, {}, ""},
    };
    loadSoundsQuietly();
    const sf::Vector2f topLeft{725.f, 500.f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one level. The reset clears the score and a target left by a miss; the
        // sounds are stopped separately so that one from an earlier case is not counted in this
        // one.
        level->reset();
        fixtures::stopAll(level->sounds);
        if (c.kind == Kind::Enemy)
            addTarget<Enemy>(topLeft);
        else
            addTarget<Allied>(topLeft);

        EXPECT_EQ(click(leftPress(topLeft + kAimOffset + c.clickFromAim)), c.word);

        EXPECT_EQ(level->score, c.score);
        EXPECT_EQ(level->lives, 3);
        EXPECT_EQ(level->agents.size(), c.hit ? 0u : 1u);
        const std::set<int> playing = fixtures::playingSounds(level->sounds);
        if (c.soundChoices.empty()) {
            EXPECT_TRUE(playing.empty());
        } else {
            // Has to stop the test on failure, because the next line reads the first element of
            // the set.
            ASSERT_EQ(playing.size(), 1u);
            EXPECT_EQ(c.soundChoices.count(*playing.begin()), 1u) << *playing.begin();
        }
    }
}

TEST_F(LevelTest, oldestTargetInReachIsHitEvenWhenANewerOneIsNearer) {
    addTarget<Allied>({725.f, 500.f});
    Enemy& newer = addTarget<Enemy>({725.f + 150.f, 500.f});

    // The click is 0 from the enemy and 150 from the ally, both within 200. The score of -100
    // shows that the list is searched from its oldest entry and the first in reach is taken, not
    // the nearest.
    click(leftPress(sf::Vector2f(725.f + 150.f, 500.f) + kAimOffset)); // right on the newer one

    EXPECT_EQ(level->score, -100);
    ASSERT_EQ(level->agents.size(), 1u);
    EXPECT_EQ(level->agents[0].get(), &newer);
}

TEST_F(LevelTest, onlyALeftPressCounts) {
    struct Case {
        const char* name;
        sf::Event::EventType type;
        sf::Mouse::Button button;
    };
    // The left release, the move and the key press all carry the left button and a position on the
    // target, so a level that checked the button but not the event type would score on them.
    const Case cases[] = {
        {"left release", sf::Event::MouseButtonReleased, sf::Mouse::Left},
        {"right press", sf::Event::MouseButtonPressed, sf::Mouse::Right},
        {"middle press", sf::Event::MouseButtonPressed, sf::Mouse::Middle},
        {"right release", sf::Event::MouseButtonReleased, sf::Mouse::Right},
        {"mouse move", sf::Event::MouseMoved, sf::Mouse::Left},
        {"key press", sf::Event::KeyPressed, sf::Mouse::Left},
    };
    const sf::Vector2f topLeft{1125.f, 500.f};
    // One target serves all the cases, since none of them may remove it.
    addTarget<Enemy>(topLeft);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(click(mouseButton(c.type, c.button, topLeft + kAimOffset)), "");
        EXPECT_EQ(level->score, 0);
        EXPECT_EQ(level->agents.size(), 1u);
    }
}

TEST_F(LevelTest, clickIsTakenAtTheEventPositionMappedToTheView) {
    // Half-size target showing the full 1920 x 1080 field: a pixel stands for two view units.
    sf::RenderTexture halfSize;
    ASSERT_TRUE(halfSize.create(960, 540));
    halfSize.setView(sf::View(sf::FloatRect(0.f, 0.f, 1920.f, 1080.f)));
    const sf::Vector2f aim = sf::Vector2f(1125.f, 500.f) + kAimOffset; // (1175, 550)
    addTarget<Enemy>({1125.f, 500.f});

    // Captured by hand because click() passes the fixture's window, and this test needs its own
    // target. One capture spans both clicks, so the single word also shows that the first one
    // missed.
    testing::internal::CaptureStdout();
    level->handleClick(leftPress(aim), halfSize); // the raw pixel maps to (2350, 1100)
    EXPECT_EQ(level->agents.size(), 1u);
    // Half of (1175, 550) is (587.5, 275), cut to pixel (587, 275), which maps back to (1174,
    // 550): one unit off the aim point and well within reach.
    level->handleClick(leftPress(aim / 2.f), halfSize);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Enemy");
    EXPECT_TRUE(level->agents.empty());
}

TEST_F(LevelTest, targetsLeaveThroughAgentsDestructor) {
    const sf::Vector2f topLeft{325.f, 800.f};
    addTarget<CountingAgent>({1525.f, 200.f}); // times out
    addTarget<CountingAgent>(topLeft);         // is hit
    addTarget<CountingAgent>({1525.f, 200.f}); // goes with the reset

    click(leftPress(topLeft + kAimOffset));
    EXPECT_EQ(CountingAgent::destroyed, 1);
    // Both remaining targets are now overdue, but an update removes only the oldest, which leaves
    // the third for the reset.
    GameClock::advance(sf::seconds(3.5f));
    update();
    EXPECT_EQ(CountingAgent::destroyed, 2);
    ASSERT_EQ(level->agents.size(), 1u);
    level->reset();
    EXPECT_EQ(CountingAgent::destroyed, 3);
}

TEST_F(LevelTest, targetExpiresJustPastTheInterval) {
    loadSoundsQuietly();
    level->spawnEnemy();

    // The limit itself still counts as alive: a target goes only when its age is greater than the
    // interval, so one microsecond more, the clock's smallest step, removes it.
    GameClock::advance(sf::seconds(3.f));
    EXPECT_EQ(update(), "");
    EXPECT_EQ(level->agents.size(), 1u);

    GameClock::advance(sf::microseconds(1));
    EXPECT_EQ(update(), "eliminado");
    EXPECT_TRUE(level->agents.empty());
    EXPECT_EQ(level->lives, 2);
    EXPECT_EQ(fixtures::playingSounds(level->sounds), std::set<int>{kEnemyEscapeSound});
}

TEST_F(LevelTest, overdueEnemiesLeaveOnePerUpdateOldestFirst) {
    addTarget<Enemy>({325.f, 200.f});
    Enemy& newer = addTarget<Enemy>({725.f, 200.f});
    // Both enemies are 2 s overdue, yet each update takes one out and costs one life, so the
    // second stays for another frame.
    GameClock::advance(sf::seconds(5.f));

    update();
    EXPECT_EQ(level->lives, 2);
    ASSERT_EQ(level->agents.size(), 1u);
    EXPECT_EQ(level->agents[0].get(), &newer);

    update();
    EXPECT_EQ(level->lives, 1);
    EXPECT_TRUE(level->agents.empty());
}

TEST_F(LevelTest, allyTimingOutCostsNothing) {
    loadSoundsQuietly();
    level->spawnAllied();
    GameClock::advance(sf::seconds(3.f) + sf::microseconds(1));

    EXPECT_EQ(update(), "");
    EXPECT_TRUE(level->agents.empty());
    EXPECT_EQ(level->lives, 3);
    EXPECT_TRUE(fixtures::playingSounds(level->sounds).empty());
}

TEST_F(LevelTest, paceHalvesJustPast37AndAHalfSecondsOncePerCall) {
    // Exactly 37.5 s is not enough; the interval halves only when the clock has gone past it.
    GameClock::advance(sf::seconds(37.5f));
    level->increaseDifficulty();
    EXPECT_EQ(level->spawnInterval, 3.f);

    GameClock::advance(sf::microseconds(1));
    level->increaseDifficulty();
    EXPECT_EQ(level->spawnInterval, 1.5f);
    EXPECT_EQ(level->difficultyClock.getElapsedTime(), sf::Time::Zero);

    // More than thirteen pace periods pass, but the call halves once, 1.5 to 0.75. The clock
    // restarts from zero and keeps no surplus, so the call right after it changes nothing.
    GameClock::advance(sf::seconds(500.f));
    level->increaseDifficulty();
    EXPECT_EQ(level->spawnInterval, 0.75f);
    level->increaseDifficulty();
    EXPECT_EQ(level->spawnInterval, 0.75f);
}

TEST_F(LevelTest, halvingShortensTheTimeLeftOfLiveTargets) {
    // The enemy comes at 36 s, so at 38 s the pace is due to step while the enemy is only 2 s old.
    GameClock::advance(sf::seconds(36.f));
    level->spawnEnemy();
    GameClock::advance(sf::seconds(2.f));

    update();
    EXPECT_EQ(level->agents.size(), 1u); // 2 s old, lifetime still 3 s
    level->increaseDifficulty();
    ASSERT_EQ(level->spawnInterval, 1.5f);
    // Lifetime is the level's current interval, not one fixed at the spawn: at 2 s old the enemy
    // was within 3 s, but is past the new 1.5 s.
    update();
    EXPECT_TRUE(level->agents.empty());
    EXPECT_EQ(level->lives, 2);
}

TEST_F(LevelTest, resetStartsAFreshRound) {
    addTarget<CountingAgent>({325.f, 200.f});
    addTarget<CountingAgent>({725.f, 200.f});
    // Each value is moved away from its starting one, and the clock is run on, so that a field the
    // reset forgot would show.
    level->score = -250;
    level->lives = 1;
    level->spawnInterval = 0.375f;
    GameClock::advance(sf::seconds(20.f));

    level->reset();

    EXPECT_TRUE(level->agents.empty());
    EXPECT_EQ(CountingAgent::destroyed, 2);
    EXPECT_EQ(level->lives, 3);
    EXPECT_EQ(level->score, 0);
    EXPECT_EQ(level->spawnInterval, 3.f);
    EXPECT_EQ(level->difficultyClock.getElapsedTime(), sf::Time::Zero);
}

TEST_F(LevelTest, spawnsAppendTexturedTargetsOnTableSlots) {
    testing::internal::CaptureStdout();
    level->spawnEnemy();
    level->spawnAllied();
    level->spawnEnemy();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    ASSERT_EQ(level->agents.size(), 3u);
    EXPECT_NE(dynamic_cast<Enemy*>(level->agents[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<Allied*>(level->agents[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<Enemy*>(level->agents[2].get()), nullptr);
    // Sprites point at the level's own textures and hold no picture themselves, so the level must
    // outlive its targets.
    EXPECT_EQ(level->agents[0]->sprite.getTexture(), &level->enemyTexture);
    EXPECT_EQ(level->agents[1]->sprite.getTexture(), &level->alliedTexture);
    EXPECT_EQ(level->agents[2]->sprite.getTexture(), &level->enemyTexture);
    EXPECT_EQ(level->enemyTexture.getSize(), sf::Vector2u(143, 143));
    EXPECT_EQ(level->alliedTexture.getSize(), sf::Vector2u(143, 143));
    for (const auto& agent : level->agents) {
        EXPECT_EQ(agent->sprite.getScale(), sf::Vector2f(0.7f, 0.7f));
        EXPECT_EQ(agent->usedSlots.size(), 2u);
        EXPECT_EQ(agent->sprite.getPosition(), sf::Vector2f(agent->positions[agent->slotIndex]));
    }
}

TEST_F(LevelTest, missingImageIsReportedAtEachSpawnAndTheTargetStillPlays) {
    fixtures::fs::remove("assets/enemy.png");
    testing::internal::CaptureStdout();
    level->spawnEnemy();
    level->spawnEnemy();
    level->spawnAllied();
    // Two messages for three spawns: only the enemy picture is gone, so the ally's spawn prints
    // nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "textura no cargada level\ntextura no cargada level\n");
    ASSERT_EQ(level->agents.size(), 3u);

    // The older enemy can be hit, the other one can escape.
    const sf::Vector2f aim = level->agents[0]->sprite.getPosition() + kAimOffset;
    // Spawned targets may stand close together, but the oldest in reach is taken first, so a click
    // on the first entry's aim point always hits that one.
    EXPECT_EQ(click(leftPress(aim)), "Enemy");
    EXPECT_EQ(level->score, 50);
    GameClock::advance(sf::seconds(4.f));
    // The remaining enemy is older than the ally, so it is the one this update removes.
    EXPECT_EQ(update(), "eliminado");
    EXPECT_EQ(level->lives, 2);
}

TEST_F(LevelTest, eachSpawnReadsTheImageAgainForEveryLiveTargetOfItsKind) {
    level->spawnEnemy();
    // Replaced between two spawns, so a picture kept from the first read would still show the old
    // colour below.
    fixtures::writeImage("assets/enemy.png", sf::Color::Green);
    level->spawnEnemy();
    // Both enemies show the one texture, which now holds the replaced picture.
    ASSERT_EQ(level->agents.size(), 2u);
    for (const auto& agent : level->agents)
        EXPECT_EQ(agent->sprite.getTexture(), &level->enemyTexture);
    // Pixel (71, 71) is the middle of a 143 by 143 picture.
    EXPECT_EQ(level->enemyTexture.copyToImage().getPixel(71, 71), sf::Color::Green);

    // A spawn that fails to read keeps the live targets' last picture and says so.
    fixtures::fs::remove("assets/enemy.png");
    testing::internal::CaptureStdout();
    level->spawnEnemy();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "textura no cargada level\n");
    EXPECT_EQ(level->enemyTexture.copyToImage().getPixel(71, 71), sf::Color::Green);
}

TEST_F(LevelTest, drawShowsEveryLiveTarget) {
    // Enemies and allies, each on a slot of its own: every one of them shows in its colour.
    const sf::Vector2f kTopLefts[] = {
        {325.f, 200.f}, {725.f, 500.f}, {1125.f, 800.f}, {1525.f, 200.f}, {325.f, 800.f}};
    for (int i = 0; i < 5; ++i) {
        if (i % 2 == 0)
            level->spawnEnemy();
        else
            level->spawnAllied();
        // Overrides the place the spawn chose, so that no target covers another and each centre
        // shows its own colour.
        level->agents.back()->sprite.setPosition(kTopLefts[i]);
    }
    ASSERT_EQ(level->agents.size(), 5u);
    window.clear(sf::Color::Black);
    level->draw(window);
    // A render texture's contents are ready to read only after display(), so the copy has to
    // follow it.
    window.display();
    const sf::Image shot = window.getTexture().copyToImage();
    for (std::size_t i = 0; i < level->agents.size(); ++i) {
        const sf::Vector2f centre = level->agents[i]->sprite.getPosition() + kAimOffset;
        // Even entries were spawned as enemies and odd ones as allies, in the same order as the
        // list.
        const sf::Color expected = i % 2 == 0 ? sf::Color::Red : sf::Color::Blue;
        EXPECT_EQ(shot.getPixel(static_cast<unsigned>(centre.x), static_cast<unsigned>(centre.y)),
                  expected)
            << "target " << i + 1 << " of 5 (" << (i % 2 == 0 ? "an enemy" : "an ally")
            << ") is not drawn";
    }
}

} // namespace
