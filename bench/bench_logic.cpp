// What the round logic costs in a playing frame, with and without a target spawning in it.
//
// Run under Xvfb (textures need an OpenGL context). The target images are the game's own
// when the runtime folder has them, otherwise 143 x 143 RGBA stand-ins drawn here.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Window/Event.hpp>

#include "level.hpp"
#include "round_time/game_clock.hpp"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kImageSize = 143; // pixels, as the game's target images
constexpr int kLiveTargets = 3;      // about as many as stand at the start pace

// A round target: a shaded disc on a transparent square, so the PNG decodes like a real one.
void drawStandIn(const fs::path& path, sf::Color tint) {
    sf::Image image;
    image.create(kImageSize, kImageSize, sf::Color::Transparent);
    const float centre = kImageSize / 2.f;
    for (unsigned y = 0; y < kImageSize; ++y) {
        for (unsigned x = 0; x < kImageSize; ++x) {
            const float dx = x - centre;
            const float dy = y - centre;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > centre - 2.f)
                continue;
            const float shade = 0.55f + 0.45f * std::cos(r * 0.3f) * std::sin((dx + dy) * 0.05f);
            const auto channel = [&](sf::Uint8 c) { return static_cast<sf::Uint8>(c * shade); };
            image.setPixel(x, y, {channel(tint.r), channel(tint.g), channel(tint.b), 255});
        }
    }
    image.saveToFile(path.string());
}

void provideImage(const fs::path& folder, const char* name, sf::Color tint,
                  benchmark::State& state) {
    const fs::path game = fs::path(PEBBLENOOK_RUNTIME_DIR) / "assets" / name;
    const fs::path copy = folder / "assets" / name;
    if (fs::exists(game)) {
        fs::copy_file(game, copy);
        state.SetLabel("game images");
    } else {
        drawStandIn(copy, tint);
        state.SetLabel("stand-in images");
    }
}

// A playing round in a scratch folder with a window like the game's, its time frozen so no
// target leaves while it is being measured.
class Round {
public:
    explicit Round(benchmark::State& state) : previous(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "pebblenook-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        fs::create_directories(folder / "assets");
        provideImage(folder, "enemy.png", sf::Color(220, 60, 40), state);
        provideImage(folder, "allied.png", sf::Color(60, 120, 220), state);
        fs::current_path(folder);

        GameClock::useManualTime();
        window.create(sf::VideoMode(1920, 1080), "Pebblenook bench");
        level = std::make_unique<Level>();
        for (int i = 0; i < kLiveTargets; ++i)
            (i % 2 == 0) ? level->spawnEnemy() : level->spawnAllied();
        const sf::Color corners[] = {sf::Color::Blue, sf::Color::Cyan, sf::Color::Magenta,
                                     sf::Color::Black};
        const sf::Vector2f points[] = {{0.f, 0.f}, {1920.f, 0.f}, {1920.f, 1080.f}, {0.f, 1080.f}};
        for (std::size_t i = 0; i < 4; ++i)
            background[i] = sf::Vertex(points[i], corners[i]);
        // A frame whose event is a mouse move: nothing to hit.
        frameEvent.type = sf::Event::MouseMoved;
        frameEvent.mouseMove = {960, 540};
    }
    ~Round() {
        level.reset();
        window.close();
        GameClock::useRealTime();
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The Level's share of a playing frame, in the frame loop's order, minus the spawn.
    void frameLogic() {
        level->handleClick(frameEvent, window);
        level->update();
        level->increaseDifficulty();
        benchmark::DoNotOptimize(level->score + level->lives);
    }

    // With afterFrame:1, draws a frame outside the timing first, so the logic meets the caches
    // as it does in the game.
    void renderUntimedFrameIfAsked(benchmark::State& state) {
        if (state.range(0) == 0)
            return;
        state.PauseTiming();
        renderFrame();
        state.ResumeTiming();
    }

    // Draws and shows a frame: a shaded full-window quad and the targets. In the game a spawn
    // comes every few seconds, after frames whose software rasterising has swept the caches.
    void renderFrame() {
        window.clear();
        window.draw(background);
        level->draw(window);
        window.display();
    }

    std::unique_ptr<Level> level;

private:
    fs::path previous;
    fs::path folder;
    sf::RenderWindow window;
    sf::VertexArray background{sf::Quads, 4};
    sf::Event frameEvent{};
};

void frameWithoutSpawn(benchmark::State& state) {
    Round round(state);
    for (auto _ : state) {
        round.renderUntimedFrameIfAsked(state);
        round.frameLogic();
    }
}

void frameWithEnemySpawn(benchmark::State& state) {
    Round round(state);
    for (auto _ : state) {
        round.renderUntimedFrameIfAsked(state);
        round.frameLogic();
        round.level->spawnEnemy();
        // Keep the field as it was; deleting a target is part of any target's life anyway.
        round.level->agents.pop_back();
    }
}

// What reading the image at a spawn costs: the file read, PNG decode and upload.
void enemyImageLoad(benchmark::State& state) {
    Round round(state);
    sf::Texture texture;
    for (auto _ : state) {
        round.renderUntimedFrameIfAsked(state);
        benchmark::DoNotOptimize(texture.loadFromFile("./assets/enemy.png", sf::IntRect()));
    }
}

// afterFrame 0: the logic alone in a tight loop (warm caches). 1: each frame's logic right after
// an untimed rendered frame, as in the game; a fixed count there, as rendering takes milliseconds.
constexpr benchmark::IterationCount kRenderedFrames = 300;
constexpr int kRuns = 5;

BENCHMARK(frameWithoutSpawn)
    ->ArgName("afterFrame")
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns);
BENCHMARK(frameWithoutSpawn)
    ->ArgName("afterFrame")
    ->Arg(1)
    ->Iterations(kRenderedFrames)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns);
BENCHMARK(frameWithEnemySpawn)
    ->ArgName("afterFrame")
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns);
BENCHMARK(frameWithEnemySpawn)
    ->ArgName("afterFrame")
    ->Arg(1)
    ->Iterations(kRenderedFrames)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns);
BENCHMARK(enemyImageLoad)
    ->ArgName("afterFrame")
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns);
BENCHMARK(enemyImageLoad)
    ->ArgName("afterFrame")
    ->Arg(1)
    ->Iterations(kRenderedFrames)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns);

} // namespace

BENCHMARK_MAIN();
