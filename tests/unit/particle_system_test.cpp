#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/VertexArray.hpp>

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

// The trail is drawn in one batch that leaves out the slivers covering no pixel. In a window of
// any size showing the 1920 x 1080 view, where the pixels are not the view's, it must look
// exactly like every sliver of every 30-corner dot drawn, and like the dots drawn one by one.
TEST(ParticleSystem, batchedTrailLooksLikeDotsDrawnOneByOneAtEveryWindowSize) {
    const sf::Vector2u sizes[] = {{1920, 1080}, {1280, 720},  {1366, 768},
                                  {1920, 1000}, {2560, 1440}, {1360, 765}};
    // Whole and fractional pointer positions, as a resized window maps them; near a corner too,
    // so part of the trail falls off the window.
    const sf::Vector2f pointers[] = {
        {960.f, 540.f}, {700.37f, 400.81f}, {1199.5f, 650.5f}, {15.25f, 1070.f}};
    const sf::View view(sf::FloatRect(0.f, 0.f, 1920.f, 1080.f));
    const sf::Color background(20, 30, 60);
    sf::RenderTexture canvas;
    const auto render = [&](const sf::Vector2u& size, const auto& drawDots) {
        canvas.create(size.x, size.y);
        canvas.setView(view);
        canvas.clear(background);
        drawDots(canvas);
        canvas.display();
        return canvas.getTexture().copyToImage();
    };
    const auto differing = [](const sf::Image& a, const sf::Image& b) {
        int count = 0;
        for (unsigned y = 0; y < a.getSize().y; ++y)
            for (unsigned x = 0; x < a.getSize().x; ++x)
                count += a.getPixel(x, y) != b.getPixel(x, y) ? 1 : 0;
        return count;
    };
    unsigned seed = 7;
    for (const sf::Vector2f& pointer : pointers) {
        std::srand(seed++);
        ParticleSystem system;
        for (int frame = 0; frame < 84; ++frame) {
            system.emit(pointer, system.randomColor());
            system.update();
        }
        ASSERT_EQ(system.particles.size(), 840u);

        // Every sliver of every dot, its corners and centre where sf::CircleShape puts them.
        sf::VertexArray everySliver(sf::Triangles);
        for (const Particle& p : system.particles) {
            const sf::CircleShape circle(p.shape.getRadius(), 30);
            const sf::FloatRect bounds = circle.getLocalBounds();
            const sf::Vector2f at = p.shape.getPosition();
            const sf::Vector2f centre =
                at + sf::Vector2f(bounds.left + bounds.width / 2, bounds.top + bounds.height / 2);
            const sf::Color colour = p.shape.getFillColor();
            for (std::size_t i = 0; i < 30; ++i) {
                everySliver.append({centre, colour});
                everySliver.append({at + circle.getPoint(i), colour});
                everySliver.append({at + circle.getPoint((i + 1) % 30), colour});
            }
        }

        for (const sf::Vector2u& size : sizes) {
            const std::string where = std::to_string(size.x) + "x" + std::to_string(size.y) +
                                      ", pointer at " + std::to_string(pointer.x) + ", " +
                                      std::to_string(pointer.y);
            const sf::Image batched =
                render(size, [&](sf::RenderTexture& target) { system.draw(target); });
            const sf::Image uncut =
                render(size, [&](sf::RenderTexture& target) { target.draw(everySliver); });
            const sf::Image oneByOne = render(size, [&](sf::RenderTexture& target) {
                for (const Particle& p : system.particles) {
                    sf::CircleShape circle(p.shape.getRadius(), 30);
                    circle.setPosition(p.shape.getPosition());
                    circle.setFillColor(p.shape.getFillColor());
                    target.draw(circle);
                }
            });
            int dotPixels = 0;
            for (unsigned y = 0; y < size.y; ++y)
                for (unsigned x = 0; x < size.x; ++x)
                    dotPixels += oneByOne.getPixel(x, y) != background ? 1 : 0;
            ASSERT_GT(dotPixels, 0) << where;

            // Leaving slivers out loses no pixel on the window's own grid.
            EXPECT_EQ(differing(batched, uncut), 0) << where;
            // A dot drawn on its own is moved by the renderer, not by us, so a pixel centre
            // lying within a rounding error of a dot's rim may fall the other way: at most one
            // such pixel in a thousand dot pixels, a rim pixel of a fading, moving trail.
            const int offByRounding = differing(batched, oneByOne);
            EXPECT_LE(offByRounding * 1000, dotPixels) << where;
            if (offByRounding > 0)
                std::printf("%s: %d of %d dot pixels differ from dots drawn one by one\n",
                            where.c_str(), offByRounding, dotPixels);
        }
    }
}
