/*
 * Draws a background shader and then an overlay shader over it, draws the same picture with the
 * one shader loadOverlayPass builds from both sources, and holds the two results to within two
 * levels per channel. Both ways share the render texture, the rectangle and the uniform times, so
 * only the shading can differ. A second test gives the loader sources it must refuse and expects
 * false and no program. The shader paths are relative, so the working directory has to hold the
 * shaders folder.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Shader.hpp>

#include "backgrounds/overlay_pass.hpp"

namespace {

// Tests run in the game's runtime folder.
constexpr const char* kBshaderPath = "./shaders/bshader.frag";
constexpr const char* kLv3shaderPath = "./shaders/lv3shader.frag";
constexpr int kMaxLevels = 2; // per channel: an unnoticeable difference
const sf::Vector2u kSize{640, 360};

// The background source takes u_time and u_resolution, the overlay source time and resolution. The
// joined shader needs both pairs, so it is called with both flags true.
void setUniforms(sf::Shader& shader, float seconds, bool background, bool overlay) {
    const sf::Glsl::Vec2 resolution(static_cast<float>(kSize.x), static_cast<float>(kSize.y));
    if (background) {
        shader.setUniform("u_time", seconds);
        shader.setUniform("u_resolution", resolution);
    }
    if (overlay) {
        shader.setUniform("time", seconds);
        shader.setUniform("resolution", resolution);
    }
}

int largestDifference(const sf::Image& a, const sf::Image& b) {
    const sf::Uint8* pa = a.getPixelsPtr();
    const sf::Uint8* pb = b.getPixelsPtr();
    int largest = 0;
    // Four bytes a pixel, alpha included: 640 x 360 x 4 = 921600. Both images must be kSize large.
    for (std::size_t i = 0; i < std::size_t{kSize.x} * kSize.y * 4; ++i)
        largest = std::max(largest, std::abs(int{pa[i]} - int{pb[i]}));
    return largest;
}

TEST(OverlayPass, OnePassLooksLikeTheOverlayDrawnOverTheSecondBackground) {
    sf::Shader bshader, lv3shader, onePass;
    ASSERT_TRUE(bshader.loadFromFile(kBshaderPath, sf::Shader::Fragment));
    ASSERT_TRUE(lv3shader.loadFromFile(kLv3shaderPath, sf::Shader::Fragment));
    ASSERT_TRUE(loadOverlayPass(onePass, kBshaderPath, kLv3shaderPath));
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(kSize.x, kSize.y));
    const sf::RectangleShape rect{sf::Vector2f(kSize)};
    // Without blending, the shader's output replaces the target's pixels, alpha included, so the
    // black clear never mixes in.
    const sf::RenderStates opaque(sf::BlendNone);

    int largest = 0;
    for (float seconds : {0.f, 1.3f, 7.75f, 100.25f, 2000.5f}) {
        setUniforms(bshader, seconds, true, false);
        setUniforms(lv3shader, seconds, false, true);
        setUniforms(onePass, seconds, true, true);

        target.clear(sf::Color::Black);
        sf::RenderStates states = opaque;
        states.shader = &bshader;
        target.draw(rect, states);
        // These states keep SFML's default alpha blending, which lays the overlay over the
        // background already drawn.
        target.draw(rect, sf::RenderStates(&lv3shader));
        target.display();
        // This is a copy in main memory, so the target can be cleared and drawn again below.
        const sf::Image twoPasses = target.getTexture().copyToImage();

        target.clear(sf::Color::Black);
        states.shader = &onePass;
        target.draw(rect, states);
        target.display();
        const sf::Image single = target.getTexture().copyToImage();

        const int difference = largestDifference(twoPasses, single);
        EXPECT_LE(difference, kMaxLevels) << "at " << seconds << " s";
        largest = std::max(largest, difference);
    }
    std::cout << "largest difference: " << largest << " levels per channel" << std::endl;
}

TEST(OverlayPass, TwoPassesStandInWhenTheSourcesCannotBeJoined) {
    const std::string scratch = ::testing::TempDir() + "pebblenook_overlay_pass/";
    std::filesystem::create_directories(scratch);
    const std::string versioned = scratch + "versioned.frag";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the loader opens the file.
    std::ofstream(versioned) << "#version 120\nuniform float time;\nuniform vec2 resolution;\n"
                                "void main() { gl_FragColor = vec4(time, resolution, 1.0); }\n";
    const std::string missing = scratch + "missing.frag";
    struct Case {
        const char* what;
        std::string background;
        std::string overlay;
    };
    const Case cases[] = {
        {"background file missing", missing, kLv3shaderPath},
        {"overlay file missing", kBshaderPath, missing},
        {"overlay names a GLSL version", kBshaderPath, versioned},
    };
    for (const Case& c : cases) {
        sf::Shader shader;
        EXPECT_FALSE(loadOverlayPass(shader, c.background.c_str(), c.overlay.c_str())) << c.what;
        EXPECT_EQ(shader.getNativeHandle(), 0u) << c.what;
    }
}

} // namespace
