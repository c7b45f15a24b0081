#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include "particle_system.hpp"

namespace {

const sf::Color kOpaque{40, 20, 200, 255}; // alpha as randomColor gives it

Particle particleWithAlpha(sf::Uint8 alpha, float x) {
    Particle p;
    p.shape.setPosition(x, 0.f);
    p.shape.setFillColor(sf::Color(0, 0, 255, alpha));
    return p;
}

std::vector<float> xPositions(const ParticleSystem& system) {
    std::vector<float> xs;
    for (const Particle& p : system.particles)
        xs.push_back(p.shape.getPosition().x);
    return xs;
}

// Draws the system on a canvas of the given colour and reads the picture back.
sf::Image drawn(ParticleSystem& system, unsigned width, unsigned height,
                sf::Color background = sf::Color::Black) {
    sf::RenderTexture canvas;
    EXPECT_TRUE(canvas.create(width, height));
    canvas.clear(background);
    system.draw(canvas);
    canvas.display();
    return canvas.getTexture().copyToImage();
}

} // namespace

TEST(ParticleSystem, emptySystemStaysEmptyAndDrawsNothing) {
    ParticleSystem system;
    system.update();
    EXPECT_TRUE(system.particles.empty());

    const sf::Image image = drawn(system, 64, 64);
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x)
            ASSERT_EQ(image.getPixel(x, y), sf::Color::Black);
}

TEST(ParticleSystem, randomColorDrawsBlueThenGreenThenRed) {
    ParticleSystem system;
    for (unsigned seed : {1u, 7u, 12345u}) {
        std::srand(seed);
        const int blue = std::rand() % 256;
        const int green = std::rand() % 50;
        const int red = std::rand() % 100;
        std::srand(seed);
        EXPECT_EQ(system.randomColor(),
                  sf::Color(static_cast<sf::Uint8>(red), static_cast<sf::Uint8>(green),
                            static_cast<sf::Uint8>(blue), 255))
            << seed;
    }
}

TEST(ParticleSystem, randomColorCoversEachChannelsRange) {
    ParticleSystem system;
    std::srand(42);
    std::set<int> reds, greens, blues;
    for (int i = 0; i < 20000; ++i) {
        const sf::Color c = system.randomColor();
        ASSERT_EQ(c.a, 255);
        reds.insert(c.r);
        greens.insert(c.g);
        blues.insert(c.b);
    }
    // Every value of each range shows up, and nothing outside it.
    EXPECT_EQ(reds.size(), 100u);
    EXPECT_EQ(*reds.rbegin(), 99);
    EXPECT_EQ(greens.size(), 50u);
    EXPECT_EQ(*greens.rbegin(), 49);
    EXPECT_EQ(blues.size(), 256u);
}

TEST(ParticleSystem, emitAppendsTenDotsAtThePointerInOneColour) {
    ParticleSystem system;
    system.emit({100.f, 200.f}, kOpaque);
    const sf::Vector2f offWindow{-30.5f, 1500.f};
    system.emit(offWindow, sf::Color::Red);
    ASSERT_EQ(system.particles.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        const Particle& p = system.particles[i];
        EXPECT_EQ(p.shape.getPosition(), i < 10 ? sf::Vector2f(100.f, 200.f) : offWindow);
        EXPECT_EQ(p.shape.getFillColor(), i < 10 ? kOpaque : sf::Color::Red);
        EXPECT_EQ(p.shape.getOrigin(), sf::Vector2f(0.f, 0.f));
        EXPECT_EQ(p.shape.getPointCount(), kParticlePoints);
    }
}

TEST(ParticleSystem, emitDrawsVerticalSpeedThenHorizontalThenRadius) {
    ParticleSystem system;
    std::srand(2024);
    std::vector<int> draws(30);
    for (int& d : draws)
        d = std::rand();
    std::srand(2024);
    system.emit({0.f, 0.f}, kOpaque);
    ASSERT_EQ(system.particles.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const Particle& p = system.particles[i];
        EXPECT_EQ(p.velocity.y, static_cast<float>(draws[3 * i] % 100 - 50) / 30.f) << i;
        EXPECT_EQ(p.velocity.x, static_cast<float>(draws[3 * i + 1] % 100 - 50) / 30.f) << i;
        EXPECT_EQ(p.shape.getRadius(), static_cast<float>(draws[3 * i + 2] % 3)) << i;
    }
}

TEST(ParticleSystem, speedsAndRadiiCoverTheirRanges) {
    ParticleSystem system;
    std::srand(99);
    for (int i = 0; i < 2000; ++i)
        system.emit({0.f, 0.f}, kOpaque);
    std::set<int> vxSteps, vySteps;
    std::set<float> radii;
    for (const Particle& p : system.particles) {
        vxSteps.insert(static_cast<int>(std::lround(p.velocity.x * 30.f)));
        vySteps.insert(static_cast<int>(std::lround(p.velocity.y * 30.f)));
        radii.insert(p.shape.getRadius());
    }
    // Steps of 1/30 pixel from -50/30 to 49/30, all of them reached.
    for (const std::set<int>& steps : {vxSteps, vySteps}) {
        EXPECT_EQ(steps.size(), 100u);
        EXPECT_EQ(*steps.begin(), -50);
        EXPECT_EQ(*steps.rbegin(), 49);
    }
    EXPECT_EQ(radii, (std::set<float>{0.f, 1.f, 2.f}));
}

TEST(ParticleSystem, dotsFadeByThreeAndLeaveInTheirEightyFifthUpdate) {
    ParticleSystem system;
    std::srand(5);
    system.emit({500.f, 500.f}, kOpaque);
    const std::vector<Particle> emitted = system.particles;

    for (int update = 1; update <= 84; ++update) {
        system.update();
        ASSERT_EQ(system.particles.size(), 10u) << update;
        for (const Particle& p : system.particles)
            ASSERT_EQ(p.shape.getFillColor().a, 255 - 3 * update) << update;
    }
    // Each update moves a dot by its own velocity (float steps drift by far less than 1/30).
    for (std::size_t i = 0; i < 10; ++i) {
        const sf::Vector2f travelled =
            system.particles[i].shape.getPosition() - emitted[i].shape.getPosition();
        EXPECT_NEAR(travelled.x, 84 * emitted[i].velocity.x, 1e-2f);
        EXPECT_NEAR(travelled.y, 84 * emitted[i].velocity.y, 1e-2f);
        EXPECT_EQ(system.particles[i].shape.getFillColor().a, 3);
    }
    system.update();
    EXPECT_TRUE(system.particles.empty());
}

TEST(ParticleSystem, steadyPlayLevelsOffAt840Dots) {
    ParticleSystem system;
    std::srand(3);
    for (std::size_t frame = 1; frame <= 300; ++frame) {
        system.emit({960.f, 540.f}, system.randomColor());
        system.update();
        ASSERT_EQ(system.particles.size(), std::min<std::size_t>(10 * frame, 840)) << frame;
    }
}

TEST(ParticleSystem, fadedDotsLeaveInTheSameUpdateAndSurvivorsKeepTheirOrder) {
    // Dead dots at the front, side by side and at the back, to catch skipped neighbours.
    const sf::Uint8 alphas[] = {3, 0, 255, 3, 3, 6, 255, 3};
    ParticleSystem system;
    for (std::size_t i = 0; i < std::size(alphas); ++i)
        system.particles.push_back(particleWithAlpha(alphas[i], static_cast<float>(i)));
    system.update();
    EXPECT_EQ(xPositions(system), (std::vector<float>{2.f, 5.f, 6.f}));
    std::vector<int> left;
    for (const Particle& p : system.particles)
        left.push_back(p.shape.getFillColor().a);
    EXPECT_EQ(left, (std::vector<int>{252, 3, 252}));
}

TEST(ParticleSystem, drawsOldestFirstSoNewerDotsLieOnTop) {
    ParticleSystem system;
    for (const sf::Color& color : {sf::Color::Red, sf::Color::Green}) {
        Particle p;
        p.shape.setRadius(10.f);
        p.shape.setPosition(20.f, 20.f);
        p.shape.setFillColor(color);
        system.particles.push_back(p);
    }
    const sf::Image image = drawn(system, 64, 64);
    EXPECT_EQ(image.getPixel(30, 30), sf::Color::Green);
    EXPECT_EQ(image.getPixel(5, 5), sf::Color::Black);
}

// The trail is drawn in one batch that leaves out the slivers covering no pixel; a steady
// trail must look exactly as it would with each dot drawn on its own as a 30-corner circle.
TEST(ParticleSystem, batchedTrailLooksExactlyLikeDotsDrawnOneByOne) {
    const auto render = [](const auto& drawDots) {
        sf::RenderTexture canvas;
        canvas.create(400, 300);
        canvas.clear(sf::Color(20, 30, 60));
        drawDots(canvas);
        canvas.display();
        return canvas.getTexture().copyToImage();
    };
    // Whole and fractional pointer positions, as a resized window maps them.
    const sf::Vector2f pointers[] = {{200.f, 150.f}, {200.37f, 150.81f}, {199.5f, 150.5f}};
    unsigned seed = 7;
    for (const sf::Vector2f& pointer : pointers) {
        std::srand(seed++);
        ParticleSystem system;
        for (int frame = 0; frame < 84; ++frame) {
            system.emit(pointer, system.randomColor());
            system.update();
        }
        ASSERT_EQ(system.particles.size(), 840u);

        const sf::Image batched = drawn(system, 400, 300, sf::Color(20, 30, 60));
        const sf::Image oneByOne = render([&](sf::RenderTexture& canvas) {
            for (const Particle& p : system.particles) {
                sf::CircleShape circle(p.shape.getRadius(), 30);
                circle.setPosition(p.shape.getPosition());
                circle.setFillColor(p.shape.getFillColor());
                canvas.draw(circle);
            }
        });
        int differing = 0;
        for (unsigned y = 0; y < 300; ++y)
            for (unsigned x = 0; x < 400; ++x)
                differing += batched.getPixel(x, y) != oneByOne.getPixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "pointer at " << pointer.x << ", " << pointer.y;
    }
}
