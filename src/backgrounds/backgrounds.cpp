#include "backgrounds/backgrounds.hpp"

#include <algorithm>
#include <iostream>
#include <string>

#include <SFML/Graphics/RenderStates.hpp>

#include "backgrounds/overlay_pass.hpp"
#include "backgrounds/sampled_pass.hpp"
#include "files/runtime_file.hpp"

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

void loadShader(sf::Shader& shader, const char* path) {
    if (!RuntimeFile::loadShader(shader, path, sf::Shader::Fragment))
        std::cout << kShaderError << std::endl;
}

// The sampled pass of a shader that loaded, from the same file.
void loadSampled(sf::Shader& sampled, const sf::Shader& shader, const char* path) {
    std::string source;
    if (loaded(shader) && RuntimeFile::readText(path, source))
        loadSampledPass(sampled, source);
}

void setTime(sf::Shader& shader, const char* name, sf::Time time) {
    shader.setUniform(name, time.asSeconds());
}

} // namespace

BackgroundChoice chooseBackground(sf::Time roundTime, sf::Time lv2Time, sf::Time lv3Time) {
    return {!(roundTime < lv2Time), roundTime > lv3Time};
}

Backgrounds::Backgrounds() : lv1rect(kViewSize), lv2rect(kViewSize), lv3rect(kViewSize) {}

int Backgrounds::sampledColumns(unsigned windowWidth, Detail detail) {
    const int tiles = static_cast<int>(windowWidth / kTilePixels);
    const int columns = std::clamp(tiles, kFewestColumns, kMostColumns);
    return detail == Detail::Coarse ? columns / 2 : columns;
}

void Backgrounds::load() {
    loadShader(bshader, kBshaderPath);
    loadShader(startbshader, kStartbshaderPath);
    loadShader(lv3shader, kLv3shaderPath);
    overlayInOnePass = loaded(bshader) && loaded(lv3shader) &&
                       loadOverlayPass(overlayPassShader, kBshaderPath, kLv3shaderPath);
    loadSampled(sampledStart, startbshader, kStartbshaderPath);
    loadSampled(sampledSecond, bshader, kBshaderPath);
    loadSampled(sampledOverlay, lv3shader, kLv3shaderPath);
    std::string second, overlay;
    if (overlayInOnePass && RuntimeFile::readText(kBshaderPath, second) &&
        RuntimeFile::readText(kLv3shaderPath, overlay))
        loadSampledPass(sampledOverlayPass, overlayPassSource(second, overlay, kSampledMain));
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
    // The sampled passes only when they are drawn: each uniform set is a little work of SFML's.
    if (detail == Detail::EveryPixel)
        return;
    for (sf::Shader* sampled : {&sampledStart, &sampledSecond, &sampledOverlayPass})
        sampled->setUniform("u_resolution", size);
    for (sf::Shader* sampled : {&sampledOverlay, &sampledOverlayPass})
        sampled->setUniform("resolution", size);
    setTime(sampledStart, "u_time", shaderTime);
    setTime(sampledSecond, "u_time", elapsed);
    setTime(sampledOverlayPass, "u_time", elapsed);
    setTime(sampledOverlay, "time", elapsed);
    setTime(sampledOverlayPass, "time", elapsed);
    for (sf::Shader* sampled :
         {&sampledStart, &sampledSecond, &sampledOverlay, &sampledOverlayPass})
        sampled->setUniform(kSampledTarget, size);
}

BackgroundChoice Backgrounds::choose(sf::Time roundTime) const {
    return chooseBackground(roundTime, lv2Time, lv3Time);
}

BackgroundChoice Backgrounds::draw(sf::RenderTarget& target, sf::Time roundTime) {
    const BackgroundChoice choice = choose(roundTime);
    if (choice.overlay && overlayInOnePass) {
        drawPass(target, lv2rect, overlayPassShader, sampledOverlayPass, sf::BlendNone);
        return choice;
    }
    if (!choice.second)
        drawPass(target, lv1rect, startbshader, sampledStart, sf::BlendNone);
    else
        drawPass(target, lv2rect, bshader, sampledSecond, sf::BlendNone);
    if (choice.overlay)
        drawPass(target, lv3rect, lv3shader, sampledOverlay, sf::BlendAlpha);
    return choice;
}

// The first two backgrounds paint every pixel fully opaque over a cleared frame, so blending
// them would change no pixel; skipping it saves a read of the whole frame on a software renderer.
void Backgrounds::drawPass(sf::RenderTarget& target, const sf::RectangleShape& rect,
                           const sf::Shader& shader, const sf::Shader& sampled,
                           const sf::BlendMode& blend) {
    if (detail != Detail::EveryPixel && loaded(shader) && loaded(sampled)) {
        const unsigned width = target.getSize().x;
        if (width != gridsWidth) {
            gridsWidth = width;
            for (const Detail each : {Detail::Sampled, Detail::Coarse})
                gridFor(each) = sampledGrid(kViewSize.x, kViewSize.y, sampledColumns(width, each));
        }
        target.draw(gridFor(detail),
                    sf::RenderStates(blend, sf::Transform::Identity, nullptr, &sampled));
    } else
        target.draw(rect, shaded(shader, blend));
}

void Backgrounds::drawEachPhase(sf::RenderTarget& target, const std::function<void()>& finish) {
    // Round times that pick each phase with the thresholds as they are.
    const sf::Time phases[] = {lv2Time - sf::seconds(1.f), lv2Time, lv3Time + sf::seconds(1.f)};
    const Detail wanted = detail;
    for (const Detail each : {Detail::EveryPixel, Detail::Sampled, Detail::Coarse}) {
        detail = each;
        for (const sf::Time roundTime : phases) {
            draw(target, roundTime);
            finish();
        }
    }
    detail = wanted;
}
