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
// draws nothing and can be left out. Centres closer to an edge than the margin count as inside,
// so snapping of corners by the rasteriser can never make us drop a covered pixel.
bool coversPixelCentre(const sf::Vector2f& a, const sf::Vector2f& b, const sf::Vector2f& c) {
    constexpr float kMargin = 1.f / 64.f; // view pixels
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
    vertices.clear();
    for (const Particle& particle : particles) {
        const float radius = particle.shape.getRadius();
        if (radius <= 0.f)
            continue; // a dot of radius 0 covers no pixel
        const sf::Vector2f centre = particle.shape.getPosition() + sf::Vector2f(radius, radius);
        const sf::Color colour = particle.shape.getFillColor();
        for (std::size_t i = 0; i < kDotCorners; ++i) {
            const sf::Vector2f from = centre + corners[i] * radius;
            const sf::Vector2f to = centre + corners[(i + 1) % kDotCorners] * radius;
            // Most slivers of a dot this small fall between pixel centres.
            if (!coversPixelCentre(centre, from, to))
                continue;
            vertices.append(sf::Vertex(centre, colour));
            vertices.append(sf::Vertex(from, colour));
            vertices.append(sf::Vertex(to, colour));
        }
    }
    if (vertices.getVertexCount() > 0)
        window.draw(vertices);
}
