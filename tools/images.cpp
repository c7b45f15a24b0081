#include "images.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas.hpp"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr unsigned kTargetSize = 143;  // pixels; 100 window pixels at the targets' scale of 0.7
constexpr unsigned kPointerSize = 300; // pixels; 90 window pixels at scale 0.3, 30 at 0.1

float length(sf::Vector2f v) { return std::sqrt(v.x * v.x + v.y * v.y); }
sf::Vector2f polar(sf::Vector2f centre, float radius, float angle) {
    return centre + radius * sf::Vector2f{std::cos(angle), std::sin(angle)};
}
Colour rgb(int r, int g, int b, float a = 1.f) { return {r / 255.f, g / 255.f, b / 255.f, a}; }

// Light falls from the upper left on every picture.
float lightFrom(sf::Vector2f p, sf::Vector2f centre, float radius) {
    const sf::Vector2f d = (p - centre) / radius;
    return std::clamp(0.5f - 0.5f * (d.x * 0.6f + d.y * 0.8f), 0.f, 1.f);
}

// Light strokes with a dark outline and halo, so the pointer reads on any background.
void paintPointerStrokes(Canvas& canvas, const Shape& strokes, const Colour& core,
                         const Colour& rim) {
    constexpr float kOutline = 6.f; // pixels of dark edge around every stroke
    constexpr float kHalo = 12.f;   // pixels of soft dark glow beyond the edge
    const Shape outlined = [&](sf::Vector2f p) { return strokes(p) - kOutline; };
    canvas.glow(outlined, rgb(0, 4, 12, 0.6f), kHalo);
    canvas.fill(outlined, rgb(6, 10, 22, 0.92f));
    canvas.fill(strokes, [&](sf::Vector2f p) {
        // Brightest along the middle of each stroke.
        const float depth = std::clamp(-strokes(p) / 5.f, 0.f, 1.f);
        return mix(rim, core, depth);
    });
}

} // namespace

// The enemy: a ten-pointed spiky star, faceted like a crystal, with angry slanted eyes.
bool writeEnemyImage(const std::string& path) {
    Canvas canvas{kTargetSize, kTargetSize};
    const sf::Vector2f c = canvas.centre();
    constexpr int kSpikes = 10;
    constexpr float kLongSpike = 63.f;  // pixels from the centre
    constexpr float kShortSpike = 52.f; // every other spike
    constexpr float kValley = 35.f;
    const float step = 2.f * kPi / kSpikes;
    const float firstSpike = -kPi / 2.f; // a long spike points straight up

    std::vector<sf::Vector2f> star;
    for (int i = 0; i < kSpikes; ++i) {
        const float angle = firstSpike + step * static_cast<float>(i);
        star.push_back(polar(c, i % 2 == 0 ? kLongSpike : kShortSpike, angle));
        star.push_back(polar(c, kValley, angle + step / 2.f));
    }
    const Shape body = [&](sf::Vector2f p) { return sdf::polygon(p, star); };
    const Shape outline = [&](sf::Vector2f p) { return body(p) - 3.f; };

    canvas.glow(outline, rgb(20, 0, 0, 0.55f), 4.f);
    canvas.fill(outline, rgb(58, 8, 4));

    // Each spike is two flat facets; a facet is lit by how much its outer edge faces the light.
    const sf::Vector2f toLight{-0.6f, -0.8f};
    const Colour lit = rgb(255, 178, 70);
    const Colour shade = rgb(176, 28, 14);
    canvas.fill(body, [&](sf::Vector2f p) {
        const sf::Vector2f d = p - c;
        const float angle = std::atan2(d.y, d.x);
        const float offset = std::remainder(angle - firstSpike, step);
        const float tipAngle = angle - offset;
        const float tipRadius =
            std::lround((tipAngle - firstSpike) / step) % 2 == 0 ? kLongSpike : kShortSpike;
        const sf::Vector2f tip = polar(c, tipRadius, tipAngle);
        const sf::Vector2f valley =
            polar(c, kValley, tipAngle + (offset < 0.f ? -step : step) / 2.f);
        sf::Vector2f normal{valley.y - tip.y, tip.x - valley.x};
        normal /= length(normal);
        if (normal.x * (tip.x - c.x) + normal.y * (tip.y - c.y) < 0.f)
            normal = -normal;
        const float facing = 0.5f + 0.5f * (normal.x * toLight.x + normal.y * toLight.y);
        return mix(shade, lit, facing);
    });
    // The core: a darker inner disc that the eyes sit on.
    const Shape core = [&](sf::Vector2f p) { return sdf::circle(p, c, 27.f); };
    canvas.fill(core, [&](sf::Vector2f p) {
        return mix(rgb(196, 40, 16), rgb(240, 92, 30), lightFrom(p, c, 27.f));
    });

    // Slanted eyes with their outer corners raised: the scowl.
    const auto eye = [&](float side) {
        return std::vector<sf::Vector2f>{{c.x + side * 4.f, c.y - 1.f},
                                         {c.x + side * 21.f, c.y - 11.f},
                                         {c.x + side * 19.f, c.y + 2.f},
                                         {c.x + side * 7.f, c.y + 7.f}};
    };
    const std::vector<sf::Vector2f> leftEye = eye(-1.f);
    const std::vector<sf::Vector2f> rightEye = eye(1.f);
    const Shape eyes = [&](sf::Vector2f p) {
        return std::min(sdf::polygon(p, leftEye), sdf::polygon(p, rightEye));
    };
    canvas.fill(eyes, rgb(40, 4, 2));
    canvas.fill(
        [&](sf::Vector2f p) {
            return std::min(sdf::circle(p, {c.x - 11.f, c.y - 1.f}, 2.6f),
                            sdf::circle(p, {c.x + 11.f, c.y - 1.f}, 2.6f));
        },
        rgb(255, 236, 150));

    // A scowling mouth: a dark frown with two fangs.
    const std::vector<sf::Vector2f> mouth{{c.x - 13.f, c.y + 19.f}, {c.x - 8.f, c.y + 13.f},
                                          {c.x + 8.f, c.y + 13.f},  {c.x + 13.f, c.y + 19.f},
                                          {c.x + 6.f, c.y + 17.f},  {c.x - 6.f, c.y + 17.f}};
    canvas.fill([&](sf::Vector2f p) { return sdf::polygon(p, mouth) - 0.5f; }, rgb(40, 4, 2));
    for (float side : {-1.f, 1.f}) {
        const std::vector<sf::Vector2f> fang{{c.x + side * 7.f, c.y + 13.6f},
                                             {c.x + side * 3.f, c.y + 13.6f},
                                             {c.x + side * 5.f, c.y + 17.5f}};
        canvas.fill([&](sf::Vector2f p) { return sdf::polygon(p, fang); }, rgb(255, 236, 200));
    }
    return canvas.savePng(path);
}

// The ally: a round teal-blue shield with a riveted rim and a plain white plus.
bool writeAlliedImage(const std::string& path) {
    Canvas canvas{kTargetSize, kTargetSize};
    const sf::Vector2f c = canvas.centre();
    constexpr float kRadius = 60.f; // pixels, outside of the rim
    constexpr float kFace = 46.f;   // inside of the rim

    const Shape shield = [&](sf::Vector2f p) { return sdf::circle(p, c, kRadius); };
    const Shape outline = [&](sf::Vector2f p) { return shield(p) - 3.f; };
    canvas.glow(outline, rgb(0, 10, 20, 0.55f), 4.f);
    canvas.fill(outline, rgb(6, 30, 44));

    canvas.fill(shield, [&](sf::Vector2f p) {
        return mix(rgb(22, 140, 150), rgb(110, 232, 220), lightFrom(p, c, kRadius));
    });
    // A dark groove between rim and face.
    canvas.fill([&](sf::Vector2f p) { return sdf::circle(p, c, kFace + 2.5f); }, rgb(8, 46, 70));
    canvas.fill([&](sf::Vector2f p) { return sdf::circle(p, c, kFace); },
                [&](sf::Vector2f p) {
                    return mix(rgb(20, 74, 150), rgb(56, 150, 220), lightFrom(p, c, kFace));
                });

    // Rivets around the rim, each with its own small highlight.
    constexpr int kRivets = 8;
    for (int i = 0; i < kRivets; ++i) {
        const sf::Vector2f at = polar(c, (kRadius + kFace + 2.5f) / 2.f,
                                      -kPi / 2.f + kPi / kRivets + 2.f * kPi * i / kRivets);
        canvas.fill([&](sf::Vector2f p) { return sdf::circle(p, at, 3.2f); }, rgb(8, 70, 84));
        canvas.fill(
            [&](sf::Vector2f p) {
                return sdf::circle(p, at - sf::Vector2f{0.8f, 0.8f}, 1.8f);
            },
            rgb(200, 250, 244));
    }

    // A soft sheen across the upper left of the face.
    canvas.fill(
        [&](sf::Vector2f p) {
            return std::max(sdf::circle(p, c, kFace - 5.f),
                            -sdf::circle(p, c + sf::Vector2f{9.f, 11.f}, kFace - 4.f));
        },
        rgb(255, 255, 255, 0.22f));

    // The plus, rounded, with a dark edge so it reads on the blue.
    constexpr float kArm = 25.f;      // pixels from the centre to an arm's end
    constexpr float kArmWidth = 8.5f; // half the arm's thickness
    const Shape plus = [&](sf::Vector2f p) {
        return std::min(
                   sdf::segment(p, {c.x - kArm + kArmWidth, c.y}, {c.x + kArm - kArmWidth, c.y}),
                   sdf::segment(p, {c.x, c.y - kArm + kArmWidth}, {c.x, c.y + kArm - kArmWidth})) -
               kArmWidth;
    };
    canvas.fill(
        [&](sf::Vector2f p) {
            return plus(p - sf::Vector2f{1.5f, 2.f}) - 1.f;
        },
        rgb(6, 30, 60, 0.7f));
    canvas.fill(plus, [&](sf::Vector2f p) {
        return mix(rgb(214, 236, 246), rgb(255, 255, 255), lightFrom(p, c, kArm));
    });
    return canvas.savePng(path);
}

// player1: a ring with four ticks crossing it and a centre dot; every feature is thick enough
// to survive being shrunk to a 30-pixel life icon.
bool writeReticleImage(const std::string& path) {
    Canvas canvas{kPointerSize, kPointerSize};
    const sf::Vector2f c = canvas.centre();
    constexpr float kRing = 92.f;      // pixels, radius of the ring's centre line
    constexpr float kHalfStroke = 8.f; // pixels
    constexpr float kTickInner = 52.f; // pixels from the centre
    constexpr float kTickOuter = 124.f;
    constexpr float kDot = 11.f;

    const Shape strokes = [&](sf::Vector2f p) {
        float d = std::abs(sdf::circle(p, c, kRing)) - kHalfStroke;
        for (int i = 0; i < 4; ++i) {
            const float angle = kPi / 2.f * static_cast<float>(i);
            d = std::min(d,
                         sdf::segment(p, polar(c, kTickInner, angle), polar(c, kTickOuter, angle)) -
                             kHalfStroke);
        }
        return std::min(d, sdf::circle(p, c, kDot));
    };
    paintPointerStrokes(canvas, strokes, rgb(255, 255, 255), rgb(150, 236, 255));
    return canvas.savePng(path);
}

// player2: four arcs, each with a tick pointing inward; the gaps and ticks make its turning easy
// to follow.
bool writeOuterRingImage(const std::string& path) {
    Canvas canvas{kPointerSize, kPointerSize};
    const sf::Vector2f c = canvas.centre();
    constexpr float kRing = 122.f;          // pixels, radius of the arcs' centre line
    constexpr float kHalfStroke = 7.f;      // pixels
    constexpr float kArcSpan = 0.36f * kPi; // radians per arc
    constexpr float kTickInner = 98.f;      // pixels from the centre

    const Shape strokes = [&](sf::Vector2f p) {
        float d = 1e30f;
        for (int i = 0; i < 4; ++i) {
            const float middle = kPi / 4.f + kPi / 2.f * static_cast<float>(i);
            d = std::min(d,
                         sdf::arc(p, c, kRing, middle - kArcSpan / 2.f, middle + kArcSpan / 2.f));
            d = std::min(d, sdf::segment(p, polar(c, kTickInner, middle), polar(c, kRing, middle)));
        }
        return d - kHalfStroke;
    };
    paintPointerStrokes(canvas, strokes, rgb(255, 244, 196), rgb(255, 196, 60));
    return canvas.savePng(path);
}

} // namespace assetgen
