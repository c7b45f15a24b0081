/*
 * Paints layered pictures from signed distances. The sdf functions measure how far a point lies
 * from an outline, and fill and glow sample such a shape at the centre of each pixel and turn the
 * distance into a coverage. Both hand that to blend, which composites over what is already in the
 * shared pixel buffer, so the order of calls decides what ends up on top. The buffer holds
 * premultiplied colour until savePng divides the alpha out again.
 */
#include "canvas.hpp"

#include <algorithm>
#include <cmath>

#include <SFML/Graphics/Image.hpp>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

float dot(sf::Vector2f a, sf::Vector2f b) { return a.x * b.x + a.y * b.y; }
float length(sf::Vector2f v) { return std::sqrt(dot(v, v)); }

} // namespace

Colour mix(const Colour& from, const Colour& to, float amount) {
    const float t = std::clamp(amount, 0.f, 1.f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

namespace sdf {

float circle(sf::Vector2f p, sf::Vector2f centre, float radius) {
    return length(p - centre) - radius;
}

// Projects p onto the line and clamps to the ends, so beyond an end the distance is to that end
// point. The ends must differ, since their squared distance is the divisor.
float segment(sf::Vector2f p, sf::Vector2f a, sf::Vector2f b) {
    const sf::Vector2f pa = p - a;
    const sf::Vector2f ba = b - a;
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.f, 1.f);
    return length(pa - ba * h);
}

float polygon(sf::Vector2f p, const std::vector<sf::Vector2f>& vertices) {
    float nearest = 1e30f;
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the first edge tested is the one that
    // closes the outline.
    for (std::size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++) {
        const sf::Vector2f a = vertices[j];
        const sf::Vector2f b = vertices[i];
        nearest = std::min(nearest, segment(p, a, b));
        // Even-odd crossing test along +x.
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)
            inside = !inside;
    }
    return inside ? -nearest : nearest;
}

float arc(sf::Vector2f p, sf::Vector2f centre, float radius, float startAngle, float endAngle) {
    const sf::Vector2f offset = p - centre;
    float angle = std::atan2(offset.y, offset.x);
    // Bring the angle into [startAngle, startAngle + 2 pi).
    while (angle < startAngle)
        angle += 2.f * kPi;
    // For example, with startAngle 3 a point at -3 becomes about 3.28, just past the start instead
    // of far before it.
    while (angle >= startAngle + 2.f * kPi)
        angle -= 2.f * kPi;
    if (angle <= endAngle)
        return std::abs(length(offset) - radius);
    // Outside the sweep the nearest point of the arc is one of its two ends.
    const sf::Vector2f start =
        centre + radius * sf::Vector2f{std::cos(startAngle), std::sin(startAngle)};
    const sf::Vector2f end = centre + radius * sf::Vector2f{std::cos(endAngle), std::sin(endAngle)};
    return std::min(length(p - start), length(p - end));
}

} // namespace sdf

// The clear pixels spell out alpha 0 because a default Colour is opaque.
Canvas::Canvas(unsigned width, unsigned height)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, {0, 0, 0, 0}) {
}

sf::Vector2f Canvas::centre() const {
    return {static_cast<float>(width) / 2.f, static_cast<float>(height) / 2.f};
}

// Source-over on premultiplied pixels: red at alpha 0.5 over opaque blue leaves r 0.5, b 0.5 and a
// 1.
void Canvas::blend(unsigned x, unsigned y, const Colour& colour, float coverage) {
    const float alpha = colour.a * coverage;
    if (alpha <= 0.f)
        return;
    Colour& dst = pixels[static_cast<std::size_t>(y) * width + x];
    const float keep = 1.f - alpha;
    dst.r = colour.r * alpha + dst.r * keep;
    dst.g = colour.g * alpha + dst.g * keep;
    dst.b = colour.b * alpha + dst.b * keep;
    dst.a = alpha + dst.a * keep;
}

void Canvas::fill(const Shape& shape, const Paint& paint) {
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            // A centre 0.25 pixels outside the edge gets coverage 0.25, one on the edge 0.5, and
            // one half a pixel inside is full.
            const sf::Vector2f p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Coverage ramps over one pixel centred on the edge.
            const float coverage = std::clamp(0.5f - shape(p), 0.f, 1.f);
            if (coverage > 0.f)
                blend(x, y, paint(p), coverage);
        }
    }
}

void Canvas::fill(const Shape& shape, const Colour& colour) {
    fill(shape, [&colour](sf::Vector2f) { return colour; });
}

void Canvas::glow(const Shape& shape, const Colour& colour, float radius) {
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const sf::Vector2f p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Points inside count as distance 0 and get the full colour. With radius 10, a point 5
            // pixels out gets 0.25 of it. The radius must be above zero.
            const float outside = std::max(shape(p), 0.f) / radius;
            if (outside >= 1.f)
                continue;
            // Smooth fall-off that reaches zero exactly at the radius.
            const float falloff = (1.f - outside) * (1.f - outside);
            blend(x, y, colour, falloff);
        }
    }
}

bool Canvas::savePng(const std::string& path) const {
    sf::Image image;
    image.create(width, height, sf::Color::Transparent);
    const auto toByte = [](float v) {
        return static_cast<sf::Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const Colour& c = pixels[static_cast<std::size_t>(y) * width + x];
            // Un-premultiply; fully transparent pixels stay black.
            const float scale = c.a > 0.f ? 1.f / c.a : 0.f;
            image.setPixel(
                x, y, {toByte(c.r * scale), toByte(c.g * scale), toByte(c.b * scale), toByte(c.a)});
        }
    }
    return image.saveToFile(path);
}

} // namespace assetgen
