#pragma once

// Reading the screen: what a screenshot of the game shows (GameProcess::screenshot, in
// processes.hpp, takes them; it is defined in screen_reading.cpp).

#include <string>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include "screen_map.hpp"
// Picture checks.
struct RegionStats {
    double meanLuma = 0;    // 0..255
    double brightShare = 0; // share of pixels with every channel above 200
    double lumaSpread = 0;  // standard deviation of luma
};
RegionStats regionStats(const sf::Image& image, const sf::IntRect& region);

// How a window shows the game's 1920 x 1080 view: scaled by `x` across and `y` down, the same
// both ways in a window of the view's 16:9 shape.
struct ViewScale {
    ViewScale(float both = 1.f) : x(both), y(both) {}
    ViewScale(float across, float down) : x(across), y(down) {}
    sf::Vector2i toWindow(const sf::Vector2i& view) const; // a view point in window pixels
    sf::IntRect toWindow(const sf::IntRect& view) const;
    float x, y;
};

// The play field, in the game's 1920 x 1080 view (screen_map.hpp).
constexpr int kSlotCount = screen::kSlotCount;
sf::Vector2i slotCentre(int slot); // the middle of a slot's 100 px picture
// The middle of a slot's picture, 40 view pixels square, in the pixels of a window showing the
// view scaled by `scale`: where a target is read.
sf::IntRect slotMiddle(int slot, ViewScale scale = 1.f);
enum class TargetKind { Empty, Enemy, Ally };
// What stands on a slot, told by its colours (the enemy red-orange, the ally's shield deep blue),
// on a screenshot of a window that shows the view scaled by `scale`.
TargetKind targetAt(const sf::Image& shot, int slot, ViewScale scale = 1.f);
int firstTarget(const sf::Image& shot, ViewScale scale = 1.f); // -1 when no slot holds one
// The score's white text on the HUD ("SCORE <n>") as a mask, from a window showing the view
// scaled by `scale`.
std::vector<bool> scoreMask(const sf::Image& shot, ViewScale scale = 1.f);
// True when the score's text changed, the HUD still showing (the game-over screen has none).
bool scoreChanged(const std::vector<bool>& before, const std::vector<bool>& after);
// The white text of a region, as a mask: the animated background behind it drops out.
std::vector<bool> textMask(const sf::Image& shot, const sf::IntRect& region);
// Share of text pixels that differ between two masks.
double maskDifference(const std::vector<bool>& a, const std::vector<bool>& b);
// Share of text pixels of either mask (of rows `width` long) with none of the other's within a
// pixel: two builds of a font renderer hint the same text a pixel apart here and there, while
// another digit stands out.
double textMismatch(const std::vector<bool>& a, const std::vector<bool>& b, int width);
// White pixels of `text` as the game draws it in its font at `size` pixels from `position` (view
// pixels), as a mask of `region` like textMask's: what the game's own text there must look like.
std::vector<bool> expectedTextMask(const std::string& text, unsigned size,
                                   const sf::Vector2f& position, const sf::IntRect& region);
// Which background shows, told by the colour of a strip along the field's left edge that no
// screen draws anything over, as the real shaders paint it at every moment of their cycles (on a
// screenshot of the window at its full size): the start sky is blue (blue over red from 3.1 up),
// the second background's rings red (0.40 to 0.62), and the overlay's orange scan lines over them
// pull the blue further down (0.24 to 0.35).
enum class Background { Start, Second, Overlay };
Background backgroundOf(const sf::Image& shot);
const char* backgroundName(Background background);
// The game-over title shows.
bool gameOverShows(const sf::Image& shot);
// White text pixels of the HUD's score, in view pixels, on a window showing the view scaled by
// `scale`: "SCORE 0", the shortest score, covers about 400.
int scoreTextPixels(const sf::Image& shot, ViewScale scale = 1.f);
// Above this the score shows (0.03 of the text's own 200 x 45 px).
constexpr int kScoreShowsPixels = 270;
// Keeps the game window's part of a screenshot as build/screenshots/<name> (the README's pictures).
void saveShot(const sf::Image& shot, const std::string& name);
