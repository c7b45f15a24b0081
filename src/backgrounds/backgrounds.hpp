#pragma once

#include <functional>

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/System/Time.hpp>

#include "pacing/drawing_budget.hpp"

// Which backgrounds a frame shows for the time the current round has lasted.
struct BackgroundChoice {
    bool second;  // the second background instead of the first
    bool overlay; // the third drawn over the second
};
BackgroundChoice chooseBackground(sf::Time roundTime, sf::Time lv2Time, sf::Time lv3Time);
inline bool operator!=(BackgroundChoice a, BackgroundChoice b) {
    return a.second != b.second || a.overlay != b.overlay;
}

// The back of every frame: a full-window rectangle painted by one of three fragment shaders,
// animated by time, chosen by how long the round has lasted (the first until 37.5 s, then the
// second, and after 75 s the third over the second). A shader that does not load leaves its
// rectangle a plain dark colour of its own, so the white texts still read.
//
// Where a frame has no room for the shaders at every pixel, they are drawn sampled: worked out
// at the corners of a grid and blended across it, as a lower resolution scaled up; where it has
// no room even for that, on a grid of cells twice as large.
class Backgrounds {
public:
    // How finely the backgrounds are drawn.
    using Detail = DrawingBudget::Detail;
    // Cells of the sampled grid across the window (square cells), by its width: cells of the
    // software renderer's 64-pixel tile, whose cost is mostly per cell and per tile, but no
    // fewer than 40 columns (cells of 48 pixels at 1920 x 1080, under the spacing of the
    // smallest thing the backgrounds draw, the overlay's scan lines 57 pixels apart there) and
    // no more than 48. The coarse grid has half as many.
    static constexpr int kFewestColumns = 40;
    static constexpr int kMostColumns = 48;
    static constexpr unsigned kTilePixels = 64;
    static int sampledColumns(unsigned windowWidth, Detail detail);

    Backgrounds();
    Backgrounds(const Backgrounds&) = delete;
    Backgrounds& operator=(const Backgrounds&) = delete;

    // Loads the three shaders, each failure said on standard output, and the overlay's one pass;
    // paints the rectangle of each shader that did not load.
    void load();
    // Paints each rectangle whose shader did not load in a dark colour of its own.
    void paintUnshaded();

    // The shaders' time (the first reads the shader clock at this moment, the others the frame's
    // time) and the size in pixels they paint.
    void setUniforms(sf::Time shaderTime, sf::Time elapsed, sf::Vector2u resolution);
    BackgroundChoice choose(sf::Time roundTime) const;
    // Draws the backgrounds the round's time calls for; returns which.
    BackgroundChoice draw(sf::RenderTarget& target, sf::Time roundTime);
    // Draws each phase once (the first, the second, the overlay), calling `finish` after each;
    // each way the backgrounds can be drawn.
    void drawEachPhase(sf::RenderTarget& target, const std::function<void()>& finish);

    void setDetail(Detail wanted) { detail = wanted; }
    Detail currentDetail() const { return detail; }

    sf::Time lv2Time = sf::seconds(37.5f); // round time from which the second shows
    sf::Time lv3Time = sf::seconds(75.f);  // round time after which the third shows over it
    sf::Shader startbshader;
    sf::Shader bshader;
    sf::Shader lv3shader;
    sf::Shader overlayPassShader; // bshader and lv3shader over it in one pass, when both loaded
    bool overlayInOnePass = false;
    sf::RectangleShape lv1rect;
    sf::RectangleShape lv2rect;
    sf::RectangleShape lv3rect;

private:
    void drawPass(sf::RenderTarget& target, const sf::RectangleShape& rect,
                  const sf::Shader& shader, const sf::Shader& sampled, const sf::BlendMode& blend);

    Detail detail = Detail::EveryPixel;
    // The sampled passes of the shaders above, each built when its shader loaded.
    sf::Shader sampledStart;
    sf::Shader sampledSecond;
    sf::Shader sampledOverlay;
    sf::Shader sampledOverlayPass;
    // The grids of the sampled details (the first sampled, the second coarse), over the field,
    // for a window this wide; built when first drawn at a width.
    sf::VertexArray& gridFor(Detail sampled) { return grids[sampled == Detail::Coarse ? 1 : 0]; }
    sf::VertexArray grids[2];
    unsigned gridsWidth = 0;
};
