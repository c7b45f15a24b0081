/*
 * Checks how targets choose a slot, react to a click or a timeout, and show their texture. The
 * slot tests read an agent's slotIndex, usedSlots and sprite directly and compare them with a
 * table kept here. Random choices are made repeatable by seeding std::rand, so these tests depend
 * on how many draws each step takes and in what order. The reaction tests share a fixture with
 * loaded sounds and capture standard output, because a handler answers with a number, a sound and
 * a printed word.
 */
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "agent.hpp"
#include "allied.hpp"
#include "enemy.hpp"
#include "target_fixtures.hpp"

namespace {

// The twelve slots as the level designer laid them out, row by row from the top left.
const std::array<sf::Vector2f, 12> kSlotTable{{
    {325.f, 200.f},
    {725.f, 200.f},
    {1125.f, 200.f},
    {1525.f, 200.f}, //
    {325.f, 500.f},
    {725.f, 500.f},
    {1125.f, 500.f},
    {1525.f, 500.f}, //
    {325.f, 800.f},
    {725.f, 800.f},
    {1125.f, 800.f},
    {1525.f, 800.f},
}};

// The seeding test takes its draw modulo this number, so it has to equal the length of kSlotTable.
constexpr int kSlotCount = 12;

TEST(AgentSlots, newTargetStandsOnAnotherSlotExactlyAtItsTableEntry) {
    for (unsigned seed : {1u, 2u, 3u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        Agent agent;
        EXPECT_EQ(agent.sprite.getPosition(), sf::Vector2f(0.f, 0.f));
        EXPECT_EQ(agent.sprite.getTexture(), nullptr);
        // The constructor has already drawn a slot and recorded it as used, though the sprite
        // still stands at the origin. The first move must therefore land on one of the other
        // eleven.
        const int provisional = agent.slotIndex;

        agent.setRandomPosition();

        EXPECT_NE(agent.slotIndex, provisional);
        EXPECT_EQ(agent.usedSlots, (std::unordered_set<int>{provisional, agent.slotIndex}));
        EXPECT_EQ(agent.sprite.getPosition(), kSlotTable.at(agent.slotIndex));
    }
}

TEST(AgentSlots, tableMatchesTheLayout) {
    Agent agent;
    // A fatal check, because the loop indexes both tables by the length of this one.
    ASSERT_EQ(agent.positions.size(), kSlotTable.size());
    for (std::size_t i = 0; i < kSlotTable.size(); ++i)
        EXPECT_EQ(sf::Vector2f(agent.positions[i]), kSlotTable[i]) << "slot " << i;
}

TEST(AgentSlots, tenFreshSlotsThenOneStayWithTheRecordEmptied) {
    std::srand(7);
    Agent agent;
    const int provisional = agent.slotIndex;

    std::set<int> visited;
    // The constructor's slot is used from the start, so ten moves to ten different slots bring the
    // record to 11 of 12.
    for (int i = 0; i < 10; ++i) {
        agent.setRandomPosition();
        EXPECT_NE(agent.slotIndex, provisional);
        visited.insert(agent.slotIndex);
    }
    EXPECT_EQ(visited.size(), 10u);
    EXPECT_EQ(agent.usedSlots.size(), 11u);

    const int lastSlot = agent.slotIndex;
    const sf::Vector2f lastPosition = agent.sprite.getPosition();
    // The eleventh move changes neither slot nor position; it only empties the record. The move
    // after it records just its own slot, hence a size of 1 below.
    agent.setRandomPosition();
    EXPECT_EQ(agent.slotIndex, lastSlot);
    EXPECT_EQ(agent.sprite.getPosition(), lastPosition);
    EXPECT_TRUE(agent.usedSlots.empty());

    // With the record empty every slot is open again.
    agent.setRandomPosition();
    EXPECT_EQ(agent.usedSlots.size(), 1u);
    EXPECT_EQ(agent.sprite.getPosition(), kSlotTable.at(agent.slotIndex));
}

TEST(AgentSeeding, constructorDrawsOnceFromTheGameSeedWithoutReseeding) {
    for (unsigned seed : {1u, 99u, 123456u}) {
        SCOPED_TRACE(seed);
        // The sequence is drawn once by hand and then replayed from the same seed. The agent's
        // slot must come from the first number, and the next call must give the second: an extra
        // draw or a reseed in the constructor would break that match.
        std::srand(seed);
        const int first = std::rand();
        const int second = std::rand();

        std::srand(seed);
        Agent agent;
        EXPECT_EQ(agent.slotIndex, first % kSlotCount);
        EXPECT_EQ(std::rand(), second);
    }
}

TEST(AgentSeeding, targetsMadeInTheSameSecondDoNotPileOnOneSlot) {
    std::srand(1);
    int sameSlot = 0;
    constexpr int kPairs = 50;
    for (int i = 0; i < kPairs; ++i) {
        Enemy first;
        first.setRandomPosition();
        // The second target is made right after the first. If constructors reseeded from the
        // clock, both would usually repeat the same draws and nearly every pair would meet.
        Allied second;
        second.setRandomPosition();
        sameSlot += first.slotIndex == second.slotIndex ? 1 : 0;
    }
    // Independent draws meet about one time in twelve.
    EXPECT_LT(sameSlot, kPairs / 4);
}

// Targets' reactions: each is handed the Level's five sounds, all loaded and silent.
class TargetHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::useSilentAudio();
        std::vector<sf::Int16> samples(fixtures::kSoundSamples, 1000);
        ASSERT_TRUE(
            buffer.loadFromSamples(samples.data(), samples.size(), 1, fixtures::kSampleRate));
        for (auto& sound : sounds)
            sound.setBuffer(buffer);
    }

    // Declared before the sounds because members are destroyed in reverse order: a sound refers to
    // its buffer without owning it, so the buffer has to go last.
    sf::SoundBuffer buffer;
    SoundArray sounds;
};

TEST_F(TargetHandlers, returnSoundAndWord) {
    enum class Handler { Click, Timeout };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Agent>()> make;
        Handler handler;
        int result;
        std::set<int> soundChoices; // one of these plays; empty: none does
        std::string word;
    };
    const auto enemy = [] { return std::make_unique<Enemy>(); };
    const auto allied = [] { return std::make_unique<Allied>(); };
    const auto plain = [] { return std::make_unique<Agent>(); };
    const Case cases[] = {
        {"enemy hit", enemy, Handler::Click, 50, {0, 1, 2}, "Enemy"},
        {"enemy escapes", enemy, Handler::Timeout, -1, {4}, "eliminado"},
        {"ally hit", allied, Handler::Click, -100, {3}, "Ally"},
        {"ally leaves", allied, Handler::Timeout, 0, {}, ""},
        {"plain target hit", plain, Handler::Click, 0, {}, "Agent"},
        {"plain target leaves", plain, Handler::Timeout, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sounds are shared by the cases, and one still playing from the case before would be
        // counted for this one.
        fixtures::stopAll(sounds);
        std::unique_ptr<Agent> target = c.make();

        testing::internal::CaptureStdout();
        const int result =
            c.handler == Handler::Click ? target->onClick(sounds) : target->onTimeout(sounds);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.word);
        EXPECT_EQ(result, c.result);

        const std::set<int> playing = fixtures::playingSounds(sounds);
        if (c.soundChoices.empty()) {
            EXPECT_TRUE(playing.empty());
        } else {
            // Fatal, so that an empty set is never dereferenced on the next line.
            ASSERT_EQ(playing.size(), 1u);
            EXPECT_EQ(c.soundChoices.count(*playing.begin()), 1u) << *playing.begin();
        }
    }
}

TEST_F(TargetHandlers, enemyHitSoundIsTheNextDrawModuloThree) {
    std::set<int> heard;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        fixtures::stopAll(sounds);
        Enemy enemy;
        // Seeding comes after the enemy is made, because its constructor takes a draw too. The
        // second seeding rewinds the sequence, so the draw inside onClick is the one just
        // predicted.
        std::srand(seed);
        const int expected = std::rand() % 3;
        std::srand(seed);

        testing::internal::CaptureStdout();
        enemy.onClick(sounds);
        testing::internal::GetCapturedStdout();

        EXPECT_EQ(fixtures::playingSounds(sounds), std::set<int>{expected});
        heard.insert(expected);
    }
    // Shows that the twenty seeds reach each of the three sounds; otherwise a handler with a fixed
    // choice might pass.
    EXPECT_EQ(heard.size(), 3u);
}

// The handlers print no space or line break, so three calls leave one unbroken string in call
// order.
TEST_F(TargetHandlers, wordsRunTogetherOnOneLine) {
    Enemy hit;
    Enemy escaped;
    Allied ally;
    testing::internal::CaptureStdout();
    hit.onClick(sounds);
    escaped.onTimeout(sounds);
    ally.onClick(sounds);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EnemyeliminadoAlly");
}

TEST(TargetTexture, kindsShowTheWholeImageAtSevenTenths) {
    ASSERT_TRUE(fixtures::haveDisplay())
        << "textures need an X display; scripts/test.sh starts one";
    sf::Texture texture;
    ASSERT_TRUE(texture.create(fixtures::kImageSize, fixtures::kImageSize));
    const sf::IntRect wholeImage(0, 0, fixtures::kImageSize, fixtures::kImageSize);

    struct Case {
        const char* name;
        std::unique_ptr<Agent> target;
        sf::Vector2f scale;
    };
    Case cases[] = {
        {"enemy", std::make_unique<Enemy>(), {0.7f, 0.7f}},
        {"ally", std::make_unique<Allied>(), {0.7f, 0.7f}},
        {"plain target", std::make_unique<Agent>(), {1.f, 1.f}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second call shows that the scale is set rather than multiplied: repeated scaling
        // would give 0.7 * 0.7 = 0.49.
        for (int call = 0; call < 2; ++call) {
            c.target->setTexture(texture);
            EXPECT_EQ(c.target->sprite.getScale(), c.scale);
            // Compares addresses: the sprite points at the caller's texture and holds no copy, so
            // the texture must outlive the target.
            EXPECT_EQ(c.target->sprite.getTexture(), &texture);
            EXPECT_EQ(c.target->sprite.getTextureRect(), wholeImage);
        }
    }
}

} // namespace
