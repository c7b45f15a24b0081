#include <cmath>

#include <gtest/gtest.h>

#include <SFML/Graphics/Texture.hpp>

#include "crosshair.hpp"

namespace {

constexpr float kPi = 3.14159265f;

sf::Texture textureOfSize(unsigned width, unsigned height) {
    sf::Texture texture;
    if (width > 0 && height > 0) {
        EXPECT_TRUE(texture.create(width, height));
    }
    return texture;
}

// The turn of the last update, in degrees within (-180, 180].
float signedTurn(float before, float after) {
    float turn = std::fmod(after - before, 360.f);
    if (turn > 180.f)
        turn -= 360.f;
    if (turn <= -180.f)
        turn += 360.f;
    return turn;
}

class CrosshairTest : public ::testing::Test {
protected:
    sf::Texture texture = textureOfSize(300, 300);
    sf::Texture texture2 = textureOfSize(101, 101);
    Crosshair crosshair{texture, texture2};
};

} // namespace

TEST(Crosshair, originsSitAtTheHalvedSizesTheFirstShiftedByFive) {
    struct Case {
        sf::Vector2u size;
        sf::Vector2u size2;
        sf::Vector2f origin;
        sf::Vector2f origin2;
    };
    const Case cases[] = {
        {{300, 300}, {300, 300}, {155.f, 155.f}, {150.f, 150.f}},
        {{101, 101}, {101, 101}, {55.f, 55.f}, {50.f, 50.f}},
        {{300, 101}, {101, 300}, {155.f, 55.f}, {50.f, 150.f}},
        {{0, 0}, {0, 0}, {5.f, 5.f}, {0.f, 0.f}}, // a texture that failed to load
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.size.x << "x" << c.size.y << " / " << c.size2.x << "x" << c.size2.y);
        const sf::Texture texture = textureOfSize(c.size.x, c.size.y);
        const sf::Texture texture2 = textureOfSize(c.size2.x, c.size2.y);
        const Crosshair crosshair(texture, texture2);

        EXPECT_EQ(crosshair.sprite.getTexture(), &texture);
        EXPECT_EQ(crosshair.sprite2.getTexture(), &texture2);
        EXPECT_EQ(crosshair.sprite.getTextureRect(),
                  sf::IntRect(0, 0, static_cast<int>(c.size.x), static_cast<int>(c.size.y)));
        EXPECT_EQ(crosshair.sprite2.getTextureRect(),
                  sf::IntRect(0, 0, static_cast<int>(c.size2.x), static_cast<int>(c.size2.y)));
        EXPECT_EQ(crosshair.sprite.getOrigin(), c.origin);
        EXPECT_EQ(crosshair.sprite2.getOrigin(), c.origin2);
        EXPECT_EQ(crosshair.sprite.getScale(), sf::Vector2f(0.3f, 0.3f));
        EXPECT_EQ(crosshair.sprite2.getScale(), sf::Vector2f(0.3f, 0.3f));
        EXPECT_EQ(crosshair.sprite.getPosition(), sf::Vector2f(0.f, 0.f));
        EXPECT_EQ(crosshair.sprite.getRotation(), 0.f);
        EXPECT_EQ(crosshair.sprite2.getRotation(), 0.f);
    }
}

TEST_F(CrosshairTest, bothSpritesFollowThePointerEvenOffTheWindow) {
    const sf::Vector2f pointers[] = {{960.f, 540.f}, {-40.f, -7.5f}, {2500.f, 1200.f}, {0.f, 0.f}};
    for (const sf::Vector2f& pointer : pointers) {
        crosshair.update(pointer, 1.f);
        EXPECT_EQ(crosshair.sprite.getPosition(), pointer);
        EXPECT_EQ(crosshair.sprite2.getPosition(), pointer);
    }
}

TEST_F(CrosshairTest, firstSpriteTurnsAFixedStepWhateverTheTime) {
    crosshair.update({0.f, 0.f}, 0.f);
    EXPECT_EQ(crosshair.sprite.getRotation(), 0.3f);
    const float times[] = {1.f, kPi, 600.f};
    for (float t : times) {
        const float before = crosshair.sprite.getRotation();
        crosshair.update({0.f, 0.f}, t);
        EXPECT_NEAR(signedTurn(before, crosshair.sprite.getRotation()), 0.3f, 1e-4f) << t;
    }
}

TEST_F(CrosshairTest, secondSpriteSwingsBySineOfTimeTimesTime) {
    struct Case {
        float t;
        float turn; // degrees, 0.3 * sin(t) * t
    };
    const Case cases[] = {
        {0.f, 0.f},                    // no swing at the start
        {1.f, 0.252441f},              //
        {kPi / 2.f, 0.471239f},        // widest swing of the first half-period
        {kPi - 0.01f, 0.009395f},      // slowing down towards pi...
        {kPi + 0.01f, -0.009455f},     // ...and back the other way after it
        {2 * kPi - 0.01f, -0.018819f}, //
        {2 * kPi + 0.01f, 0.018879f},  // direction changes again at 2 pi
        {4.f, -0.908163f},             //
        {60.f, -5.486591f},            // the swing keeps growing over the run
    };
    for (const Case& c : cases) {
        const float before = crosshair.sprite2.getRotation();
        crosshair.update({0.f, 0.f}, c.t);
        EXPECT_NEAR(signedTurn(before, crosshair.sprite2.getRotation()), c.turn, 1e-4f) << c.t;
    }
}
