#include "particle_system.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kParticlesPerEmit = 10;
constexpr int kSpeedSteps = 100;      // distinct speeds per axis
constexpr int kSpeedOffset = 50;      // steps below zero
constexpr float kSpeedDivisor = 30.f; // steps per view pixel
constexpr int kRadii = 3;             // radius 0, 1 or 2 view pixels
constexpr sf::Uint8 kFadeStep = 3;    // alpha lost per update: 255 fades out in 85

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

void ParticleSystem::emit(const sf::Vector2f &mousePos, const sf::Color &color) {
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
    for (Particle &particle : particles) {
        particle.shape.move(particle.velocity);
        sf::Color c = particle.shape.getFillColor();
        if (c.a > 0)
            c.a -= kFadeStep;
        particle.shape.setFillColor(c);
    }
    // Faded-out dots go in the same update; survivors keep their order of emission.
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const Particle &particle) {
                                       return particle.shape.getFillColor().a == 0;
                                   }),
                    particles.end());
}

void ParticleSystem::draw(sf::RenderTarget &window) {
    for (const Particle &particle : particles)
        window.draw(particle.shape);
}
