/*
 * Grabs the game's pixels from the X server and reduces them to answers a test can compare: a
 * background, what stands on a slot, whether a score changed. A screenshot becomes an sf::Image
 * whose pixel (0, 0) is the window's origin for the full grab, and the readers then count pixels
 * past colour thresholds or build true/false masks from them. Regions are laid out in the 1920 x
 * 1080 view and ViewScale carries them into window pixels first. Apart from regionStats, the
 * readers do not clip, so their region must lie within the picture.
 */
#include "screen_reading.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Text.hpp>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "files.hpp"
#include "processes.hpp"

namespace fs = std::filesystem;

namespace {

Display* asDisplay(void* display) { return static_cast<Display*>(display); }

} // namespace

// The screenshot may reach past the window to the screen's edge, so only its top left 1920 x 1080
// is kept; a smaller one leaves the rest of the saved picture black.
void saveShot(const sf::Image& shot, const std::string& name) {
    const std::string folder = std::string(PEBBLENOOK_BINARY_DIR) + "/screenshots";
    fs::create_directories(folder);
    sf::Image window;
    window.create(1920, 1080);
    window.copy(shot, 0, 0, {0, 0, 1920, 1080});
    window.saveToFile(folder + "/" + name);
}

// Takes everything from the window's origin to the root window's right and bottom edges. With the
// origin at (10, 20) on a 1920 x 1200 screen that is 1910 x 1180 pixels.
sf::Image GameProcess::screenshot() {
    Display* d = asDisplay(display);
    XWindowAttributes root;
    XGetWindowAttributes(d, DefaultRootWindow(d), &root);
    return screenshot({0, 0, root.width - origin.x, root.height - origin.y});
}

// The area is relative to the window's origin, but the grab is from the root window, so whatever
// covers the game on screen is in the picture too.
sf::Image GameProcess::screenshot(const sf::IntRect& area) {
    Display* d = asDisplay(display);
    Window root = DefaultRootWindow(d);
    const int width = area.width, height = area.height;
    XImage* shot = XGetImage(d, root, origin.x + area.left, origin.y + area.top, width, height,
                             AllPlanes, ZPixmap);
    sf::Image image;
    // Created before the null check, so a failed grab still gives a black picture of the size
    // asked for.
    image.create(width, height);
    if (shot == nullptr)
        return image;
    // Each channel scaled to 8 bits from its mask, so screens of 15, 16 or 30 bits read right.
    struct Channel {
        unsigned long mask;
        unsigned shift = 0;
        unsigned long top = 1;
        // The shift is the number of zero bits below the mask, and top the channel's largest
        // value. A red mask of 0xF800 gives shift 11 and top 31, so a raw 16 reads as 16 * 255 /
        // 31 = 131. An empty mask keeps top at 1, which avoids a division by zero, and reads as 0.
        explicit Channel(unsigned long m) : mask(m) {
            while (mask != 0 && ((mask >> shift) & 1) == 0)
                ++shift;
            top = mask != 0 ? mask >> shift : 1;
        }
        sf::Uint8 of(unsigned long pixel) const {
            const unsigned long value = (pixel & mask) >> shift;
            return static_cast<sf::Uint8>(top == 255 ? value : value * 255 / top);
        }
    };
    const Channel red(shot->red_mask), green(shot->green_mask), blue(shot->blue_mask);
    // Read 32-bit pixels straight from the image: on a busy machine a slow screenshot is a late
    // look at the game.
    const bool direct = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst;
    std::vector<sf::Uint8> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned long pixel = 0;
            if (direct) {
                uint32_t word = 0;
                // Rows are stepped by bytes_per_line because they may be padded beyond width * 4.
                std::memcpy(&word, shot->data + y * shot->bytes_per_line + x * 4, 4);
                pixel = word;
            } else {
                pixel = XGetPixel(shot, x, y);
            }
            sf::Uint8* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = red.of(pixel);
            out[1] = green.of(pixel);
            out[2] = blue.of(pixel);
            out[3] = 0xff;
        }
    // This frees the pixel data along with the image, so it has to follow the last read of shot.
    XDestroyImage(shot);
    image.create(width, height, rgba.data());
    return image;
}

// Clips the region to the picture; when nothing is left, all the figures stay 0. One pass gathers
// the sums for both the mean and the spread.
RegionStats regionStats(const sf::Image& image, const sf::IntRect& region) {
    RegionStats stats;
    const sf::Vector2u size = image.getSize();
    const int right = std::min<int>(region.left + region.width, size.x);
    const int bottom = std::min<int>(region.top + region.height, size.y);
    double sum = 0, sumSquares = 0, bright = 0, count = 0;
    for (int y = std::max(region.top, 0); y < bottom; ++y)
        for (int x = std::max(region.left, 0); x < right; ++x) {
            const sf::Color c = image.getPixel(x, y);
            const double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            sum += luma;
            sumSquares += luma * luma;
            bright += (c.r > 200 && c.g > 200 && c.b > 200) ? 1 : 0;
            ++count;
        }
    if (count == 0)
        return stats;
    stats.meanLuma = sum / count;
    stats.brightShare = bright / count;
    // The spread is the root of the mean square less the squared mean: half the pixels at 0 and
    // half at 100 give sqrt(5000 - 2500) = 50. On a flat region rounding can push the difference
    // just below zero, which the max keeps out of the root.
    stats.lumaSpread =
        std::sqrt(std::max(0.0, sumSquares / count - stats.meanLuma * stats.meanLuma));
    return stats;
}

sf::Vector2i slotCentre(int slot) { return screen::slotCentre(slot); }

sf::Vector2i ViewScale::toWindow(const sf::Vector2i& view) const {
    return {static_cast<int>(std::lround(view.x * x)), static_cast<int>(std::lround(view.y * y))};
}

// The corner is rounded to the nearest pixel, while the size is cut down to whole pixels.
sf::IntRect ViewScale::toWindow(const sf::IntRect& view) const {
    const sf::Vector2i corner = toWindow(sf::Vector2i{view.left, view.top});
    return {corner.x, corner.y, static_cast<int>(view.width * x),
            static_cast<int>(view.height * y)};
}

sf::IntRect slotMiddle(int slot, ViewScale scale) {
    const sf::Vector2i centre = scale.toWindow(slotCentre(slot));
    // Halves are truncated before doubling, so the square stays even about the centre: at a scale
    // of 2/3, 13 pixels each way make 26 x 26.
    const int halfX = static_cast<int>(20 * scale.x), halfY = static_cast<int>(20 * scale.y);
    return {centre.x - halfX, centre.y - halfY, 2 * halfX, 2 * halfY};
}

TargetKind targetAt(const sf::Image& shot, int slot, ViewScale scale) {
    const sf::IntRect middle = slotMiddle(slot, scale);
    int enemy = 0, ally = 0, total = 0;
    for (int y = middle.top; y < middle.top + middle.height; ++y)
        for (int x = middle.left; x < middle.left + middle.width; ++x) {
            const sf::Color c = shot.getPixel(x, y);
            enemy += (c.r > 170 && c.g < 140 && c.b < 90) ? 1 : 0;
            ally += (c.b > 150 && c.r < 130 && c.g > 80) ? 1 : 0;
            ++total;
        }
    // More than a quarter of the pixels must match: at scale 1, at least 401 of 1600. No pixel
    // counts for both kinds, since their blue ranges do not meet.
    if (enemy * 4 > total)
        return TargetKind::Enemy;
    if (ally * 4 > total)
        return TargetKind::Ally;
    return TargetKind::Empty;
}

int firstTarget(const sf::Image& shot, ViewScale scale) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (targetAt(shot, slot, scale) != TargetKind::Empty)
            return slot;
    return -1;
}

// Pixels go in row by row, so (x, y) of the region is at y * width + x. Masks compare meaningfully
// only when their regions have the same size.
std::vector<bool> textMask(const sf::Image& shot, const sf::IntRect& region) {
    std::vector<bool> mask;
    for (int y = region.top; y < region.top + region.height; ++y)
        for (int x = region.left; x < region.left + region.width; ++x) {
            const sf::Color c = shot.getPixel(x, y);
            mask.push_back(c.r > 200 && c.g > 200 && c.b > 200);
        }
    return mask;
}

// Divides by the pixels that are text in either mask, so shared background does not dilute the
// result. Two masks of 3 text pixels sharing 2 differ in 2 of 4, giving 0.5. Two masks without
// text count as equal.
double maskDifference(const std::vector<bool>& a, const std::vector<bool>& b) {
    int differ = 0, text = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        differ += a[i] != b[i] ? 1 : 0;
        text += (a[i] || b[i]) ? 1 : 0;
    }
    return text == 0 ? 0.0 : static_cast<double>(differ) / text;
}

double textMismatch(const std::vector<bool>& a, const std::vector<bool>& b, int width) {
    const int height = width > 0 ? static_cast<int>(a.size()) / width : 0;
    const auto near = [&](const std::vector<bool>& mask, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < width && ny < height && mask[ny * width + nx])
                    return true;
            }
        return false;
    };
    int unmatched = 0, text = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            // Both directions are needed: strokes missing from one mask show up only when the
            // other's text is looked up in it. A one-pixel-wide vertical stroke moved by one pixel
            // still matches fully; moved by two, it does not match at all.
            for (const auto& [mask, other] : {std::pair(&a, &b), std::pair(&b, &a)})
                if (i < mask->size() && (*mask)[i]) {
                    ++text;
                    unmatched += near(*other, x, y) ? 0 : 1;
                }
        }
    // Without text in either mask the answer is a full mismatch, unlike maskDifference, so blank
    // regions cannot pass as matching text.
    return text == 0 ? 1.0 : static_cast<double>(unmatched) / text;
}

// The score's white text as a mask, from a window showing the view scaled by `scale`.
std::vector<bool> scoreMask(const sf::Image& shot, ViewScale scale) {
    return textMask(shot, scale.toWindow(screen::kScore));
}

// True when the score's text changed, the HUD still showing (the game-over screen has none).
bool scoreChanged(const std::vector<bool>& before, const std::vector<bool>& after) {
    int differ = 0, text = 0, textBefore = 0, textAfter = 0;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        differ += before[i] != after[i] ? 1 : 0;
        text += (before[i] || after[i]) ? 1 : 0;
        textBefore += before[i] ? 1 : 0;
        textAfter += after[i] ? 1 : 0;
    }
    // More than a tenth of the combined text must differ, and more than half of the earlier amount
    // must remain. Going from 400 to 420 pixels with 380 shared gives 40 + 20 = 60 differing of
    // 440, a change; going from 400 to 0 is not.
    return text > 0 && differ * 10 > text && textAfter * 2 > textBefore;
}

std::vector<bool> expectedTextMask(const std::string& text, unsigned size,
                                   const sf::Vector2f& position, const sf::IntRect& region) {
    sf::Font font;
    if (!font.loadFromFile(runtimeDir() + "/assets/Prompt-Regular.ttf"))
        return {};
    sf::Text drawn(text, font, size);
    // Moves the text so that the region's top left corner falls on the canvas's (0, 0).
    drawn.setPosition(
        position - sf::Vector2f(static_cast<float>(region.left), static_cast<float>(region.top)));
    sf::RenderTexture canvas;
    if (!canvas.create(static_cast<unsigned>(region.width), static_cast<unsigned>(region.height)))
        return {};
    canvas.clear(sf::Color::Black);
    canvas.draw(drawn);
    // The texture holds the finished drawing only after this call, so it must come before the
    // copy.
    canvas.display();
    return textMask(canvas.getTexture().copyToImage(), {0, 0, region.width, region.height});
}

Background backgroundOf(const sf::Image& shot) {
    const sf::IntRect strip{20, 300, 260, 700}; // left of the slots, below the HUD
    constexpr double kSkyAbove = 1.5;           // blue over red: the start sky's lowest is 3.1
    constexpr double kRingsAbove = 0.375;       // the rings' lowest is 0.40, the overlay's top 0.35
    double red = 0, blue = 0;
    // Every second pixel both ways is enough for a colour ratio and quarters the work.
    for (int y = strip.top; y < strip.top + strip.height; y += 2)
        for (int x = strip.left; x < strip.left + strip.width; x += 2) {
            const sf::Color c = shot.getPixel(x, y);
            red += c.r;
            blue += c.b;
        }
    // The floor of 1 avoids dividing by zero; an all-black strip gives 0 and so reads as the
    // overlay.
    const double blueOverRed = blue / std::max(red, 1.0);
    return blueOverRed > kSkyAbove     ? Background::Start
           : blueOverRed > kRingsAbove ? Background::Second
                                       : Background::Overlay;
}

const char* backgroundName(Background background) {
    switch (background) {
    case Background::Start:
        return "the start background";
    case Background::Second:
        return "the second background";
    case Background::Overlay:
        return "the overlay over the second background";
    }
    return "";
}

bool gameOverShows(const sf::Image& shot) {
    return regionStats(shot, screen::kGameOver).brightShare > 0.05;
}

int scoreTextPixels(const sf::Image& shot, ViewScale scale) {
    const std::vector<bool> mask = scoreMask(shot, scale);
    const auto pixels = std::count(mask.begin(), mask.end(), true);
    // Dividing by the scaled area lets one threshold serve every window size: 100 pixels at half
    // scale count as 100 / 0.25 = 400.
    return static_cast<int>(std::lround(pixels / (scale.x * scale.y)));
}
