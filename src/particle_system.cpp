#include "particle_system.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kParticlesPerEmit = 10;
constexpr int kSpeedSteps = 100;      // distinct speeds per axis
constexpr int kSpeedOffset = 50;      // steps below zero
constexpr float kSpeedDivisor = 30.f; // steps per view pixel
constexpr int kRadii = 3;             // radius 0, 1 or 2 view pixels
constexpr sf::Uint8 kFadeStep = 3;    // alpha lost per update: 255 fades out in 85

// Dots are drawn as SFML's default 30-corner circles, pixel for pixel.
constexpr std::size_t kDotCorners = 30;

// The corners of a unit dot, placed as sf::CircleShape places them: the first at the top,
// then clockwise on screen.
const std::array<sf::Vector2f, kDotCorners>& unitCorners() {
    static const std::array<sf::Vector2f, kDotCorners> corners = [] {
        std::array<sf::Vector2f, kDotCorners> result;
        const float pi = 3.141592654f;
        for (std::size_t i = 0; i < kDotCorners; ++i) {
            const float angle = i * 2.f * pi / kDotCorners - pi / 2.f;
            result[i] = {std::cos(angle), std::sin(angle)};
        }
        return result;
    }();
    return corners;
}

// A triangle covers the pixels whose centres lie inside it, so one with no pixel centre inside
// draws nothing and can be left out. The corners are given in the target's own pixels (see
// viewToPixels). Centres closer to an edge than the margin count as inside, so rounding and the
// rasteriser's snapping of corners can never make us drop a covered pixel.
bool coversPixelCentre(const sf::Vector2f& a, const sf::Vector2f& b, const sf::Vector2f& c) {
    constexpr float kMargin = 1.f / 64.f; // target pixels, four times the snapping step
    const auto cross = [](const sf::Vector2f& u, const sf::Vector2f& v) {
        return u.x * v.y - u.y * v.x;
    };
    const float area = cross(b - a, c - a);
    if (area == 0.f)
        return false;
    const float side = area > 0.f ? 1.f : -1.f;
    const auto length = [](const sf::Vector2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); };
    const float slackAB = kMargin * length(b - a);
    const float slackBC = kMargin * length(c - b);
    const float slackCA = kMargin * length(a - c);

    const float left = std::ceil(std::min({a.x, b.x, c.x}) - kMargin - 0.5f);
    const float right = std::floor(std::max({a.x, b.x, c.x}) + kMargin - 0.5f);
    const float top = std::ceil(std::min({a.y, b.y, c.y}) - kMargin - 0.5f);
    const float bottom = std::floor(std::max({a.y, b.y, c.y}) + kMargin - 0.5f);
    for (float y = top; y <= bottom; ++y)
        for (float x = left; x <= right; ++x) {
            const sf::Vector2f p(x + 0.5f, y + 0.5f);
            if (side * cross(b - a, p - a) >= -slackAB && side * cross(c - b, p - b) >= -slackBC &&
                side * cross(a - c, p - c) >= -slackCA)
                return true;
        }
    return false;
}

// Where the target rasterises a point of its view: the view's projection followed by the
// viewport, as mapCoordsToPixel does it but without rounding. A resized window keeps the
// 1920 x 1080 view, so this is the only grid on which a dot's pixels can be told.
sf::Transform viewToPixels(const sf::RenderTarget& target) {
    const sf::View& view = target.getView();
    const sf::IntRect viewport = target.getViewport(view);
    const float halfWidth = viewport.width / 2.f;
    const float halfHeight = viewport.height / 2.f;
    sf::Transform toPixels;
    toPixels.translate(viewport.left + halfWidth, viewport.top + halfHeight)
        .scale(halfWidth, -halfHeight) // the projection's y points up, pixel rows go down
        .combine(view.getTransform());
    return toPixels;
}

float randomSpeed() {
    return static_cast<float>(std::rand() % kSpeedSteps - kSpeedOffset) / kSpeedDivisor;
}

} // namespace

// Dark, mostly bluish colours. Blue is drawn first, then green, then red, so a seed always
// gives the same trail.
sf::Color ParticleSystem::randomColor() {
    const auto blue = static_cast<sf::Uint8>(std::rand() % 256);
    const auto green = static_cast<sf::Uint8>(std::rand() % 50);
    const auto red = static_cast<sf::Uint8>(std::rand() % 100);
    return sf::Color(red, green, blue, 255);
}

void ParticleSystem::emit(const sf::Vector2f& mousePos, const sf::Color& color) {
    for (int i = 0; i < kParticlesPerEmit; ++i) {
        Particle p;
        const float vy = randomSpeed();
        const float vx = randomSpeed();
        p.velocity = {vx, vy};
        p.shape.setPosition(mousePos);
        p.shape.setRadius(static_cast<float>(std::rand() % kRadii));
        p.shape.setFillColor(color);
        particles.push_back(p);
    }
}

// Fixed steps per frame: the trail's length and fade rest on the 60 fps cap.
void ParticleSystem::update() {
    for (Particle& particle : particles) {
        particle.shape.move(particle.velocity);
        sf::Color c = particle.shape.getFillColor();
        if (c.a > 0)
            c.a -= kFadeStep;
        particle.shape.setFillColor(c);
    }
    // Faded-out dots go in the same update; survivors keep their order of emission.
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const Particle& particle) {
                                       return particle.shape.getFillColor().a == 0;
                                   }),
                    particles.end());
}

// All dots in one batch, oldest first, each the same fan of triangles its shape would draw, so
// newer dots still lie on top.
void ParticleSystem::draw(sf::RenderTarget& window) {
    const auto& corners = unitCorners();
    const sf::Transform toPixels = viewToPixels(window);
    std::array<sf::Vector2f, kDotCorners> rim;       // a dot's corners in the view
    std::array<sf::Vector2f, kDotCorners> rimPixels; // the same on the target's pixels
    vertices.clear();
    for (const Particle& particle : particles) {
        const float radius = particle.shape.getRadius();
        if (radius <= 0.f)
            continue; // a dot of radius 0 covers no pixel
        // Corners and centre computed as sf::CircleShape computes them, relative to the dot's
        // position, so the batch lands on the same subpixels as the dot drawn on its own.
        const sf::Vector2f position = particle.shape.getPosition();
        sf::Vector2f low(radius, radius), high(radius, radius);
        for (std::size_t i = 0; i < kDotCorners; ++i) {
            const sf::Vector2f local(radius + corners[i].x * radius,
                                     radius + corners[i].y * radius);
            low = {std::min(low.x, local.x), std::min(low.y, local.y)};
            high = {std::max(high.x, local.x), std::max(high.y, local.y)};
            rim[i] = position + local;
            rimPixels[i] = toPixels.transformPoint(rim[i]);
        }
        const sf::Vector2f centre =
            position + sf::Vector2f(low.x + (high.x - low.x) / 2.f, low.y + (high.y - low.y) / 2.f);
        const sf::Vector2f centrePixels = toPixels.transformPoint(centre);
        const sf::Color colour = particle.shape.getFillColor();
        for (std::size_t i = 0; i < kDotCorners; ++i) {
            const std::size_t next = (i + 1) % kDotCorners;
            // Most slivers of a dot this small fall between pixel centres.
            if (!coversPixelCentre(centrePixels, rimPixels[i], rimPixels[next]))
                continue;
            vertices.append(sf::Vertex(centre, colour));
            vertices.append(sf::Vertex(rim[i], colour));
            vertices.append(sf::Vertex(rim[next], colour));
        }
    }
    if (vertices.getVertexCount() > 0)
        window.draw(vertices);
}
