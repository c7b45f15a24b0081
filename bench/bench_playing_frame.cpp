// The game's own work in the heaviest playing frame, drawing left out: the frame's events, the
// mouse trail at its steady 840 particles, the spawn check, the crosshair, 12 live targets, the
// HUD and the pace; with spawn:1 the frame also spawns a target (its image read from disk) and
// one escapes. Also a spawn on its own.
//
// Run under Xvfb with OpenAL Soft's null driver, from any folder: it reads the runtime folder.

#include <iostream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>

#include "crosshair.hpp"
#include "interface.hpp"
#include "level.hpp"
#include "particle_system.hpp"
#include "round_time/game_clock.hpp"

namespace {

constexpr int kLiveTargets = 12;                    // every slot taken
constexpr int kTrailFrames = 84;                    // frames until the trail holds 840 particles
const sf::Vector2f kPointer(960.f, 1040.f);         // below the bottom row: the clicks hit nothing
const sf::Time kSpawnFrameStep = sf::seconds(3.1f); // the oldest target is always overdue
const sf::Time kFrameStep = sf::Time::Zero;         // time stands: no spawn, no escape

sf::Event makeEvent(sf::Event::EventType type) {
    sf::Event event;
    event.type = type;
    if (type == sf::Event::MouseMoved)
        event.mouseMove = {960, 1040};
    else
        event.mouseButton = {sf::Mouse::Left, 960, 1040};
    return event;
}

// Runs from the runtime folder with time frozen, and keeps the targets' trace words off the
// benchmark's report.
class Scene {
public:
    Scene() : quiet(std::cout.rdbuf(sink.rdbuf())) {
        if (chdir(PEBBLENOOK_RUNTIME_DIR) != 0)
            std::cerr << "cannot enter " << PEBBLENOOK_RUNTIME_DIR << "\n";
        GameClock::useManualTime();
        window.create(sf::VideoMode(1920, 1080), "Pebblenook bench");
        crosshairTexture.loadFromFile("./assets/player1.png");
        crosshairTexture2.loadFromFile("./assets/player2.png");
    }
    ~Scene() {
        std::cout.rdbuf(quiet);
        GameClock::useRealTime();
    }

    std::ostringstream sink;
    std::streambuf* quiet;
    sf::RenderWindow window;
    sf::Texture crosshairTexture;
    sf::Texture crosshairTexture2;
};

void worstCasePlayingFrame(benchmark::State& state) {
    const bool spawning = state.range(0) != 0;
    Scene scene;
    Level level;
    level.loadSounds();
    Interface interface;
    interface.loadFont();
    interface.setLifeTexture(scene.crosshairTexture);
    Crosshair crosshair(scene.crosshairTexture, scene.crosshairTexture2);
    ParticleSystem particleSystem;
    for (int i = 0; i < kTrailFrames; ++i) {
        particleSystem.emit(kPointer, particleSystem.randomColor());
        particleSystem.update();
    }
    for (int i = 0; i < kLiveTargets; ++i)
        (i % 2 == 0) ? level.spawnEnemy() : level.spawnAllied();
    const std::vector<sf::Event> events = {makeEvent(sf::Event::MouseMoved),
                                           makeEvent(sf::Event::MouseButtonPressed),
                                           makeEvent(sf::Event::MouseButtonReleased)};
    GameClock spawnClock;
    int frame = 0;

    for (auto _ : state) {
        GameClock::advance(spawning ? kSpawnFrameStep : kFrameStep);
        for (const sf::Event& event : events)
            level.handleClick(event, scene.window);
        particleSystem.emit(kPointer, particleSystem.randomColor());
        particleSystem.update();
        if (spawnClock.getElapsedTime() > sf::seconds(level.spawnInterval)) {
            (frame++ % 2 == 0) ? level.spawnAllied() : level.spawnEnemy();
            spawnClock.restart();
        }
        crosshair.update(kPointer, 100.f);
        level.update(); // with a spawn, one escapes: the count stays at 12
        interface.update(level.score, level.lives);
        level.increaseDifficulty();
        level.spawnInterval = 3.f; // hold the pace
        level.lives = 3;
    }
    state.counters["particles"] = static_cast<double>(particleSystem.particles.size());
    state.counters["targets"] = static_cast<double>(level.agents.size());
}

// A spawn on its own: the target, its image read from disk and uploaded, its slot.
void spawnEnemy(benchmark::State& state) {
    Scene scene;
    Level level;
    for (auto _ : state) {
        level.spawnEnemy();
        if (level.agents.size() > 100) {
            state.PauseTiming();
            level.agents.clear();
            state.ResumeTiming();
        }
    }
}

BENCHMARK(worstCasePlayingFrame)
    ->ArgName("spawn")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);
BENCHMARK(spawnEnemy)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
