// The backgrounds drawn sampled and coarse (at lower resolutions, their shaders worked out at the
// corners of a grid) show what they show at every pixel: the game's own shaders, each phase of a
// round, compared pixel by pixel.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/View.hpp>

#include "backgrounds/backgrounds.hpp"
#include "backgrounds/sampled_pass.hpp"
#include "target_fixtures.hpp"

namespace {

struct Difference {
    double mean = 0;   // per channel, in levels of 255
    double spread = 0; // of the every-pixel picture's luma: not one plain colour
};

Difference compare(const sf::Image& everyPixel, const sf::Image& sampled) {
    const sf::Vector2u size = everyPixel.getSize();
    double total = 0, luma = 0, lumaSquares = 0;
    long count = 0;
    for (unsigned y = 0; y < size.y; y += 3)
        for (unsigned x = 0; x < size.x; x += 3) {
            const sf::Color a = everyPixel.getPixel(x, y), b = sampled.getPixel(x, y);
            total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            const double l = 0.299 * b.r + 0.587 * b.g + 0.114 * b.b;
            luma += l;
            lumaSquares += l * l;
            ++count;
        }
    const double mean = luma / count;
    return {total / (3.0 * count), std::sqrt(lumaSquares / count - mean * mean)};
}

TEST(SampledBackgrounds, ShowWhatEveryPixelShows) {
    ASSERT_TRUE(fixtures::haveDisplay()) << "needs an X display; scripts/test.sh starts one";
    Backgrounds backgrounds;
    testing::internal::CaptureStdout();
    backgrounds.load();
    ASSERT_EQ(testing::internal::GetCapturedStdout(), "") << "run from the runtime folder";

    sf::RenderTexture canvas;
    ASSERT_TRUE(canvas.create(1920, 1080));
    canvas.setView(sf::View(sf::FloatRect(0.f, 0.f, 1920.f, 1080.f)));
    const struct {
        const char* phase;
        sf::Time roundTime;
        double most[2]; // mean difference per channel allowed, in levels: sampled, coarse
    } phases[] = {
        {"the first background", sf::seconds(10.f), {1.0, 2.5}},
        {"the second background", sf::seconds(50.f), {1.5, 4.0}},
        // The overlay's scan lines, 57 pixels apart, are the finest thing drawn: each lies
        // across fewer than two cells, and across one coarse cell.
        {"the overlay over the second", sf::seconds(90.f), {3.0, 4.0}},
    };
    using Detail = Backgrounds::Detail;
    const auto draw = [&](Detail detail, sf::Time roundTime) {
        backgrounds.setDetail(detail);
        backgrounds.setUniforms(sf::seconds(123.f), sf::seconds(123.f), {1920, 1080});
        canvas.clear(sf::Color::Black);
        backgrounds.draw(canvas, roundTime);
        canvas.display();
        return canvas.getTexture().copyToImage();
    };
    for (const auto& p : phases) {
        const sf::Image everyPixel = draw(Detail::EveryPixel, p.roundTime);
        for (const Detail detail : {Detail::Sampled, Detail::Coarse}) {
            const char* name = detail == Detail::Sampled ? "sampled" : "coarse";
            const sf::Image drawn = draw(detail, p.roundTime);
            const Difference d = compare(everyPixel, drawn);
            std::printf("%s, %s: %.2f levels off every pixel\n", p.phase, name, d.mean);
            EXPECT_LE(d.mean, p.most[detail == Detail::Sampled ? 0 : 1])
                << p.phase << ": " << name << ", its colours are off";
            EXPECT_GT(d.mean, 0.0)
                << p.phase << ": " << name << " drawn at every pixel, no sampled pass was built";
            EXPECT_GT(d.spread, 3.0) << p.phase << ": " << name << ", it is one plain colour";
            const sf::Color corner = drawn.getPixel(5, 5);
            EXPECT_GT(corner.r + corner.g + corner.b, 0) << p.phase << ": " << name << ", black";
        }
    }
}

// A shader that a vertex shader cannot run, or that names its GLSL version, has no sampled pass:
// the background is drawn at every pixel.
TEST(SampledBackgrounds, AShaderThatCannotBeSampledIsDrawnAtEveryPixel) {
    ASSERT_TRUE(fixtures::haveDisplay()) << "needs an X display; scripts/test.sh starts one";
    const struct {
        const char* what;
        std::string source;
    } cases[] = {
        {"a derivative, which only fragments have",
         "void main() { gl_FragColor = vec4(dFdx(gl_FragCoord.x)); }"},
        {"a GLSL version", "#version 110\nvoid main() { gl_FragColor = vec4(1.0); }"},
    };
    for (const auto& c : cases) {
        sf::Shader shader;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(loadSampledPass(shader, c.source)) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    }
    sf::Shader plain;
    EXPECT_TRUE(loadSampledPass(plain, "void main() { gl_FragColor = vec4(1.0); }"));
}

} // namespace
