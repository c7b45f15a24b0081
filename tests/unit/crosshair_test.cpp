#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "crosshair.hpp"
#include "files/runtime_file.hpp"

namespace {

constexpr double kPiD = 3.14159265358979;
constexpr float kPi = static_cast<float>(kPiD);

sf::Texture textureOfSize(unsigned width, unsigned height) {
    sf::Texture texture;
    if (width > 0 && height > 0) {
        EXPECT_TRUE(texture.create(width, height));
    }
    return texture;
}

// The turn from one angle to another the shorter way round, in degrees within (-period / 2,
// period / 2], for a picture that looks the same every `period` degrees.
float shortestTurn(float before, float after, float period = 360.f) {
    float turn = std::fmod(after - before, period);
    if (turn > period / 2)
        turn -= period;
    if (turn <= -period / 2)
        turn += period;
    return turn;
}

// What a frame shows of the crosshair: the game's own two pictures drawn on black, as the playing
// frame draws them, and read back.
constexpr unsigned kCanvasSide = 240; // pixels; the crosshair is about 90 across
constexpr int kBright = 128;          // mean of red, green and blue: the pictures' light strokes

struct Drawn {
    sf::Vector2f centre; // of the bright pixels
    int pixels = 0;      // how many are bright
};

Drawn brightPixels(const sf::Image& shot) {
    Drawn drawn;
    for (unsigned y = 0; y < shot.getSize().y; ++y)
        for (unsigned x = 0; x < shot.getSize().x; ++x) {
            const sf::Color c = shot.getPixel(x, y);
            if ((c.r + c.g + c.b) / 3 < kBright)
                continue;
            drawn.centre += sf::Vector2f(x + 0.5f, y + 0.5f); // the pixel's middle
            ++drawn.pixels;
        }
    if (drawn.pixels > 0)
        drawn.centre /= static_cast<float>(drawn.pixels);
    return drawn;
}

// Which way a picture with four equal quarters is turned, in degrees within (-45, 45], clockwise
// on the screen: read from its light within a ring of radii `inner` to `outer` around `centre`.
float quarterTurn(const sf::Image& shot, sf::Vector2f centre, float inner, float outer) {
    double along = 0, across = 0;
    for (unsigned y = 0; y < shot.getSize().y; ++y)
        for (unsigned x = 0; x < shot.getSize().x; ++x) {
            const double dx = x + 0.5 - centre.x, dy = y + 0.5 - centre.y;
            const double radius = std::hypot(dx, dy);
            if (radius < inner || radius > outer)
                continue;
            const sf::Color c = shot.getPixel(x, y);
            const double light = (c.r + c.g + c.b) / 3.0;
            along += light * std::cos(4 * std::atan2(dy, dx));
            across += light * std::sin(4 * std::atan2(dy, dx));
        }
    return static_cast<float>(std::atan2(across, along) / 4 * 180 / kPiD);
}

class DrawnCrosshair : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtime folder's pictures, loaded as the game loads them.
        ASSERT_TRUE(RuntimeFile::loadTexture(sight, "./assets/player1.png"))
            << "no ./assets/player1.png in the runtime folder";
        ASSERT_TRUE(RuntimeFile::loadTexture(ring, "./assets/player2.png"))
            << "no ./assets/player2.png in the runtime folder";
        ASSERT_TRUE(canvas.create(kCanvasSide, kCanvasSide));
        crosshair = std::make_unique<Crosshair>(sight, ring);
    }

    sf::Image draw(const sf::Sprite& sprite) {
        canvas.clear(sf::Color::Black);
        canvas.draw(sprite);
        canvas.display();
        return canvas.getTexture().copyToImage();
    }

    sf::Texture sight, ring;
    sf::RenderTexture canvas;
    std::unique_ptr<Crosshair> crosshair;
};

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
        EXPECT_NEAR(shortestTurn(before, crosshair.sprite.getRotation()), 0.3f, 1e-4f) << t;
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
        EXPECT_NEAR(shortestTurn(before, crosshair.sprite2.getRotation()), c.turn, 1e-4f) << c.t;
    }
}

// Both pictures are drawn centred on the pointer, wherever it is: the sight within two and a half
// pixels (its picture's centre sits a pixel and a half up and left of it), the ring on it.
TEST_F(DrawnCrosshair, bothPartsAreDrawnCentredOnThePointer) {
    const sf::Vector2f pointers[] = {{120.f, 120.f}, {75.5f, 161.f}, {170.f, 64.f}};
    for (const sf::Vector2f& pointer : pointers) {
        crosshair->update(pointer, 0.f);
        struct Part {
            const char* name;
            const sf::Sprite& sprite;
            float within; // pixels
        };
        for (const Part& part : {Part{"the sight", crosshair->sprite, 2.5f},
                                 Part{"the ring", crosshair->sprite2, 0.75f}}) {
            const Drawn drawn = brightPixels(draw(part.sprite));
            EXPECT_GT(drawn.pixels, 300) << part.name << " is not drawn";
            EXPECT_LE(std::hypot(drawn.centre.x - pointer.x, drawn.centre.y - pointer.y),
                      part.within)
                << part.name << " is drawn around " << drawn.centre.x << ", " << drawn.centre.y
                << " for a pointer at " << pointer.x << ", " << pointer.y;
        }
    }
}

// Over a run of frames at 60 a second, as the game's clock counts them from its start, the sight
// spins steadily and the ring swings: still at first, then one way until about pi seconds, back
// the other way until about 2 pi, and so on, every swing wider than the one before.
TEST_F(DrawnCrosshair, overARunTheSightSpinsSteadilyAndTheRingSwingsEverWider) {
    constexpr int kFramesPerReading = 6; // a reading every tenth of a second
    constexpr int kReadings = 105;       // to 10.5 s: past the third reversal at 3 pi
    const sf::Vector2f pointer{120.f, 120.f};
    // Ring radii, in pixels: the sight's arms reach past its circle; the ring's arcs.
    constexpr float kSightInner = 32.f, kSightOuter = 46.f;
    constexpr float kRingInner = 28.f, kRingOuter = 46.f;

    std::vector<float> swing{0.f}; // the ring's turn since the first frame, degrees
    float spin = 0.f;              // the sight's
    crosshair->update(pointer, 0.f);
    const sf::Image firstSight = draw(crosshair->sprite);
    const sf::Vector2f sightCentre = brightPixels(firstSight).centre;
    float sightBefore = quarterTurn(firstSight, sightCentre, kSightInner, kSightOuter);
    float ringBefore = quarterTurn(draw(crosshair->sprite2), pointer, kRingInner, kRingOuter);
    int frame = 0;
    for (int reading = 1; reading <= kReadings; ++reading) {
        for (int i = 0; i < kFramesPerReading; ++i)
            crosshair->update(pointer, static_cast<float>(++frame / 60.0));
        const float sightNow =
            quarterTurn(draw(crosshair->sprite), sightCentre, kSightInner, kSightOuter);
        const float ringNow =
            quarterTurn(draw(crosshair->sprite2), pointer, kRingInner, kRingOuter);
        spin += shortestTurn(sightBefore, sightNow, 90.f);
        // 0.3 degrees a frame, clockwise: 18 a second whatever the time.
        if (reading % 10 == 0) {
            EXPECT_NEAR(spin, 18.f * reading / 10, 1.5f)
                << "the sight's turn after " << reading / 10 << " s";
        }
        swing.push_back(swing.back() + shortestTurn(ringBefore, ringNow, 90.f));
        sightBefore = sightNow;
        ringBefore = ringNow;
    }

    EXPECT_LT(std::abs(swing[5]), 2.f) << "the ring moved in the first half second: " << swing[5];
    // A reversal: the farthest point of the swing within a second either side, well past both ends.
    struct Reversal {
        double seconds;
        float turn;
    };
    std::vector<Reversal> reversals;
    constexpr int kAround = 10;
    for (int k = kAround; k + kAround < static_cast<int>(swing.size()); ++k) {
        // Of readings equal at the farthest point, the first counts.
        bool highest = true, lowest = true;
        for (int j = k - kAround; j < k; ++j) {
            highest = highest && swing[j] < swing[k];
            lowest = lowest && swing[j] > swing[k];
        }
        for (int j = k + 1; j <= k + kAround; ++j) {
            highest = highest && swing[j] <= swing[k];
            lowest = lowest && swing[j] >= swing[k];
        }
        const float ends = std::min(std::abs(swing[k] - swing[k - kAround]),
                                    std::abs(swing[k] - swing[k + kAround]));
        if ((highest || lowest) && ends > 3.f)
            reversals.push_back({k * kFramesPerReading / 60.0, swing[k]});
    }
    std::ostringstream seen;
    for (const Reversal& r : reversals)
        seen << " " << r.seconds << " s (" << r.turn << " degrees)";
    ASSERT_EQ(reversals.size(), 3u)
        << "the ring should reverse three times in 10.5 s; it did at" << seen.str();
    float before = 0.f, widthBefore = 0.f;
    for (std::size_t i = 0; i < reversals.size(); ++i) {
        EXPECT_NEAR(reversals[i].seconds, (i + 1) * kPiD, 0.25)
            << "reversal " << i + 1 << " of the ring's swing";
        const float width = reversals[i].turn - before;
        EXPECT_GT(std::abs(width), std::abs(widthBefore) + 20.f)
            << "swing " << i + 1 << " (" << width << " degrees) is not wider than the one before";
        if (i > 0) {
            EXPECT_LT(width * widthBefore, 0.f) << "swing " << i + 1 << " went the same way";
        }
        before = reversals[i].turn;
        widthBefore = width;
    }
}
