#include "backgrounds.hpp"

#include <iostream>

#include <SFML/Graphics/RenderStates.hpp>

#include "overlay_pass.hpp"
#include "runtime_file.hpp"

namespace {

constexpr const char* kBshaderPath = "./shaders/bshader.frag";
constexpr const char* kStartbshaderPath = "./shaders/startbshader.frag";
constexpr const char* kLv3shaderPath = "./shaders/lv3shader.frag";
constexpr const char* kShaderError = "Error al cargar el shader";

const sf::Vector2f kViewSize{1920.f, 1080.f}; // the field, whatever the window's size

// A background whose shader did not load is painted in a colour close to that shader's average,
// so the white texts still read. The first two are drawn opaque; the third, like its shader,
// lets the second show through.
const sf::Color kLv1Plain{19, 34, 67};
const sf::Color kLv2Plain{41, 8, 19};
const sf::Color kLv3Plain{100, 23, 7, 48};

bool loaded(const sf::Shader& shader) { return shader.getNativeHandle() != 0; }

// A shader that did not load is left out of the draw: its rectangle shows its plain colour, and
// on a system without shaders SFML would otherwise complain at every frame.
sf::RenderStates shaded(const sf::Shader& shader, const sf::BlendMode& blend) {
    return sf::RenderStates(blend, sf::Transform::Identity, nullptr,
                            loaded(shader) ? &shader : nullptr);
}

// The first two backgrounds paint every pixel fully opaque over a cleared frame, so blending
// them would change no pixel; skipping it saves a read of the whole frame on a software renderer.
sf::RenderStates opaque(const sf::Shader& shader) { return shaded(shader, sf::BlendNone); }

void loadShader(sf::Shader& shader, const char* path) {
    if (!RuntimeFile::loadShader(shader, path, sf::Shader::Fragment))
        std::cout << kShaderError << std::endl;
}

} // namespace

BackgroundChoice chooseBackground(sf::Time roundTime, sf::Time lv2Time, sf::Time lv3Time) {
    return {!(roundTime < lv2Time), roundTime > lv3Time};
}

Backgrounds::Backgrounds() : lv1rect(kViewSize), lv2rect(kViewSize), lv3rect(kViewSize) {}

void Backgrounds::load() {
    loadShader(bshader, kBshaderPath);
    loadShader(startbshader, kStartbshaderPath);
    loadShader(lv3shader, kLv3shaderPath);
    overlayInOnePass = loaded(bshader) && loaded(lv3shader) &&
                       loadOverlayPass(overlayPassShader, kBshaderPath, kLv3shaderPath);
    paintUnshaded();
}

void Backgrounds::paintUnshaded() {
    if (!loaded(startbshader))
        lv1rect.setFillColor(kLv1Plain);
    if (!loaded(bshader))
        lv2rect.setFillColor(kLv2Plain);
    if (!loaded(lv3shader))
        lv3rect.setFillColor(kLv3Plain);
}

// Every shader gets the real size it paints, so a pattern on gl_FragCoord fills the window.
void Backgrounds::setUniforms(sf::Time shaderTime, sf::Time elapsed, sf::Vector2u resolution) {
    const sf::Glsl::Vec2 size(static_cast<float>(resolution.x), static_cast<float>(resolution.y));
    startbshader.setUniform("u_time", shaderTime.asSeconds());
    startbshader.setUniform("u_resolution", size);
    bshader.setUniform("u_time", elapsed.asSeconds());
    bshader.setUniform("u_resolution", size);
    lv3shader.setUniform("time", elapsed.asSeconds());
    lv3shader.setUniform("resolution", size);
    overlayPassShader.setUniform("u_time", elapsed.asSeconds());
    overlayPassShader.setUniform("u_resolution", size);
    overlayPassShader.setUniform("time", elapsed.asSeconds());
    overlayPassShader.setUniform("resolution", size);
}

BackgroundChoice Backgrounds::choose(sf::Time roundTime) const {
    return chooseBackground(roundTime, lv2Time, lv3Time);
}

BackgroundChoice Backgrounds::draw(sf::RenderTarget& target, sf::Time roundTime) {
    const BackgroundChoice choice = choose(roundTime);
    if (choice.overlay && overlayInOnePass) {
        target.draw(lv2rect, opaque(overlayPassShader));
        return choice;
    }
    if (!choice.second)
        target.draw(lv1rect, opaque(startbshader));
    else
        target.draw(lv2rect, opaque(bshader));
    if (choice.overlay)
        target.draw(lv3rect, shaded(lv3shader, sf::BlendAlpha));
    return choice;
}

void Backgrounds::drawEachPhase(sf::RenderTarget& target, const std::function<void()>& finish) {
    // Round times that pick each phase with the thresholds as they are.
    const sf::Time phases[] = {lv2Time - sf::seconds(1.f), lv2Time, lv3Time + sf::seconds(1.f)};
    for (const sf::Time roundTime : phases) {
        draw(target, roundTime);
        finish();
    }
}
