#pragma once

#include <functional>
#include <string>
#include <vector>

#include <SFML/System/Vector2.hpp>

namespace assetgen {

// A straight (not premultiplied) colour with channels from 0 to 1.
struct Colour {
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    float a = 1.f;
};

Colour mix(const Colour& from, const Colour& to, float amount);

// Signed distance in pixels from a point to a shape: negative inside, positive outside.
using Shape = std::function<float(sf::Vector2f)>;
using Paint = std::function<Colour(sf::Vector2f)>;

// Distance fields of the primitives the pictures are built from.
namespace sdf {
float circle(sf::Vector2f p, sf::Vector2f centre, float radius);
float segment(sf::Vector2f p, sf::Vector2f a, sf::Vector2f b); // unsigned, to the line segment
// A closed polygon, vertices in order; exact for concave outlines too.
float polygon(sf::Vector2f p, const std::vector<sf::Vector2f>& vertices);
// Unsigned, to the centre line of an arc from startAngle to endAngle: radians as atan2 of
// picture coordinates (y down), so angles grow clockwise on screen.
float arc(sf::Vector2f p, sf::Vector2f centre, float radius, float startAngle, float endAngle);
} // namespace sdf

// A floating-point RGBA picture that layers are painted onto back to front.
class Canvas {
public:
    Canvas(unsigned width, unsigned height);

    // Paints the shape with a one-pixel anti-aliased edge.
    void fill(const Shape& shape, const Paint& paint);
    void fill(const Shape& shape, const Colour& colour);
    // A soft halo around the shape, fading out over `radius` pixels beyond its edge.
    void glow(const Shape& shape, const Colour& colour, float radius);

    sf::Vector2f centre() const;

    // Writes an 8-bit RGBA PNG; false when the file could not be written.
    bool savePng(const std::string& path) const;

    const unsigned width;  // pixels
    const unsigned height; // pixels

private:
    void blend(unsigned x, unsigned y, const Colour& colour, float coverage);

    std::vector<Colour> pixels; // premultiplied while painting
};

} // namespace assetgen
