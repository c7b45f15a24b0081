// Frame benchmark: draws every screen of the game with the game's own drawing code, frame limit
// off, and reports frame times and where each frame's time goes. Needs a display (Xvfb).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <SFML/OpenGL.hpp>

#include "game.hpp"
#include "game_seam.hpp"
#include "round_time/game_clock.hpp"
#include "start_up/start_up.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmupFrames = 30;
constexpr int kBlocks = 10;      // alternations with the reference pass
constexpr int kBlockFrames = 30; // so each scene is held for 300 free-running frames
constexpr int kTargets = 12;
constexpr int kTrailFrames = 84; // emits until the trail holds its steady 840 particles
const sf::Time kFrameStep = sf::seconds(1.f / 60.f);

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(share * (values.size() - 1) + 0.5);
    return values[index];
}

struct Step {
    const char* name;
    std::function<void()> draw;
};

struct Scene {
    std::string name;
    std::function<void()> prepare;
    std::vector<Step> steps; // drawn in order after clear; display is timed on its own
};

struct Measurement {
    std::vector<double> frames;   // free-running frame times, ms
    std::vector<double> stepSums; // per step with a finish after each, ms; the last is display
    int syncedFrames = 0;
};

// Draws `frames` frames of a scene. Free-running frames give the frame times; synced frames
// finish after each step so the software renderer's work lands in the step that caused it.
void runFrames(GameSeam& game, const Scene& scene, int frames, bool synced, Measurement& result) {
    if (result.stepSums.empty())
        result.stepSums.assign(scene.steps.size() + 1, 0.0);
    for (int frame = 0; frame < frames; ++frame) {
        GameClock::advance(kFrameStep);
        const sf::Time shaderTime = game.shaderClock().getElapsedTime();
        game.backgrounds().setUniforms(shaderTime, shaderTime, game.window().getSize());
        const Clock::time_point frameStart = Clock::now();
        Clock::time_point start = frameStart;
        game.window().clear(sf::Color(0, 0, 0, 255));
        if (synced)
            glFinish();
        start = Clock::now();
        for (std::size_t i = 0; i < scene.steps.size(); ++i) {
            scene.steps[i].draw();
            if (synced) {
                glFinish();
                result.stepSums[i] += msSince(start);
                start = Clock::now();
            }
        }
        game.window().display();
        if (synced) {
            glFinish();
            result.stepSums.back() += msSince(start);
            ++result.syncedFrames;
        } else {
            result.frames.push_back(msSince(frameStart));
        }
    }
}

double stepMean(const Measurement& m, std::size_t step) {
    return m.stepSums[step] / m.syncedFrames;
}

// Measures a scene in blocks alternating with the reference, so both see the same machine.
void measure(GameSeam& game, const Scene& reference, const Scene& scene) {
    Measurement ref, result;
    scene.prepare();
    runFrames(game, scene, kWarmupFrames, false, result);
    result.frames.clear();
    for (int block = 0; block < kBlocks; ++block) {
        runFrames(game, reference, kBlockFrames, true, ref);
        scene.prepare();
        runFrames(game, scene, kBlockFrames, false, result);
        runFrames(game, scene, kBlockFrames, true, result);
    }

    double total = 0;
    for (double t : result.stepSums)
        total += t;
    const double median = percentile(result.frames, 0.5);
    std::string shares;
    for (std::size_t i = 0; i <= scene.steps.size(); ++i) {
        const char* name = i < scene.steps.size() ? scene.steps[i].name : "display";
        shares += std::string(i > 0 ? ", " : "") + name + " " +
                  std::to_string(static_cast<int>(100 * result.stepSums[i] / total + 0.5)) + "%";
    }
    const double referencePass = stepMean(ref, 0);
    std::printf("| %s | %.2f | %.2f | %.1f | %s | %.2f ms = %.2fx (reference pass %.2f ms) |\n",
                scene.name.c_str(), median, percentile(result.frames, 0.95), 1000.0 / median,
                shares.c_str(), stepMean(result, 0), stepMean(result, 0) / referencePass,
                referencePass);
    std::fflush(stdout);
}

const char* kReferenceShader = R"(
uniform vec2 u_resolution;
void main() { gl_FragColor = vec4(gl_FragCoord.xy / u_resolution, 0.5, 1.0); }
)";

} // namespace

int main(int argc, char** argv) {
    // `--size WxH` draws in a window of that size (the screen must hold it); another argument
    // keeps only the scenes whose name contains it.
    std::string only;
    sf::Vector2u size;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc)
            std::sscanf(argv[++i], "%ux%u", &size.x, &size.y);
        else
            only = arg;
    }
    if (chdir(PEBBLENOOK_RUNTIME_DIR) != 0) {
        std::fprintf(stderr, "frame_bench: cannot enter %s\n", PEBBLENOOK_RUNTIME_DIR);
        return 1;
    }
    GameClock::useManualTime();
    // As main does. FRAME_BENCH_LIBC_MEMORY leaves the C library's own memory settings, to
    // compare with the way the game ran before it kept freed memory.
    if (std::getenv("FRAME_BENCH_LIBC_MEMORY") == nullptr)
        StartUp::keepFreedMemory();
    StartUp::spreadSoftwareDrawing(); // before the window opens
    Game theGame;
    GameSeam game(theGame);
    game.window().setFramerateLimit(0);
    if (size.x > 0 && size.y > 0) {
        game.window().setPosition({0, 0});
        game.window().setSize(size);
    }
    // What the game does before its first frame; the music streams as in the game (both tracks
    // play once a round has started).
    game.prepare();
    std::srand(1);
    game.playMusic(game.themeMusic());
    PlayObjects& play = game.play();
    Backgrounds& backgrounds = game.backgrounds();
    // A still pointer over the field: the trail and crosshair sit there.
    const sf::Vector2f pointer(900.f, 600.f);

    sf::Shader reference;
    if (!reference.loadFromMemory(kReferenceShader, sf::Shader::Fragment)) {
        std::fprintf(stderr, "frame_bench: the reference shader does not compile\n");
        return 1;
    }
    reference.setUniform("u_resolution", sf::Glsl::Vec2(1920.f, 1080.f));
    sf::RectangleShape referenceRect({1920.f, 1080.f});

    const bool overlayInOnePass = backgrounds.overlayInOnePass;
    const auto setScreen = [&](Game::Screen screen, float roundSeconds) {
        backgrounds.overlayInOnePass = overlayInOnePass;
        backgrounds.setDetail(Backgrounds::Detail::EveryPixel);
        game.setScreen(screen);
        game.roundClock().restart();
        GameClock::advance(sf::seconds(roundSeconds));
    };
    const auto fillPlayingLoad = [&] {
        play.level.reset();
        for (int i = 0; i < kTargets; ++i)
            (i % 2 == 0) ? play.level.spawnEnemy() : play.level.spawnAllied();
        play.particleSystem.particles.clear();
        for (int i = 0; i < kTrailFrames; ++i) {
            play.particleSystem.emit(pointer, play.particleSystem.randomColor());
            play.particleSystem.update();
        }
        play.crosshair.update(pointer, game.shaderClock().getElapsedTime().asSeconds());
        play.interface.update(1250, 3);
    };
    const Step background{
        "background", [&] { backgrounds.draw(game.window(), game.roundClock().getElapsedTime()); }};
    const std::vector<Step> playingSteps = {
        background,
        {"particles",
         [&] {
             // Keep the trail at its steady size, as in play.
             play.particleSystem.emit(pointer, play.particleSystem.randomColor());
             play.particleSystem.update();
             play.particleSystem.draw(game.window());
         }},
        {"targets", [&] { play.level.draw(game.window()); }},
        {"crosshair",
         [&] {
             play.crosshair.update(pointer, game.shaderClock().getElapsedTime().asSeconds());
             game.window().draw(play.crosshair.sprite2);
             game.window().draw(play.crosshair.sprite);
         }},
        {"HUD", [&] { play.interface.draw(game.window()); }},
    };

    const Scene referenceScene{
        "reference: one full-window rectangle, trivial gradient shader",
        [] {},
        {{"rectangle", [&] { game.window().draw(referenceRect, sf::RenderStates(&reference)); }}}};
    // The round's last stretch with the backgrounds drawn at a lower detail.
    const auto lastStretchAt = [&](Backgrounds::Detail detail) {
        return [&, detail] {
            setScreen(Game::Screen::Playing, 90.f);
            fillPlayingLoad();
            backgrounds.setDetail(detail);
        };
    };
    const std::vector<Scene> scenes = {
        {"background 1 pass alone",
         [] {},
         {{"background 1",
           [&] {
               game.window().draw(backgrounds.lv1rect, sf::RenderStates(&backgrounds.startbshader));
           }}}},
        {"background 2 pass alone",
         [] {},
         {{"background 2",
           [&] {
               game.window().draw(backgrounds.lv2rect, sf::RenderStates(&backgrounds.bshader));
           }}}},
        {"overlay pass alone",
         [] {},
         {{"overlay",
           [&] {
               game.window().draw(backgrounds.lv3rect, sf::RenderStates(&backgrounds.lv3shader));
           }}}},
        {"background 2 with the overlay, one pass alone",
         [] {},
         {{"background 2 and overlay",
           [&] {
               game.window().draw(backgrounds.lv2rect,
                                  sf::RenderStates(sf::BlendNone, sf::Transform::Identity, nullptr,
                                                   &backgrounds.overlayPassShader));
           }}}},
        {"start screen",
         [&] {
             setScreen(Game::Screen::Start, 10.f);
             game.screenLogic({});
         },
         {background, {"title and button", [&] { game.drawScreen(); }}}},
        {"playing, before 37.5 s",
         [&] {
             setScreen(Game::Screen::Playing, 10.f);
             fillPlayingLoad();
         },
         playingSteps},
        {"playing, 37.5 to 75 s",
         [&] {
             setScreen(Game::Screen::Playing, 50.f);
             fillPlayingLoad();
         },
         playingSteps},
        {"playing, after 75 s (overlay)",
         [&] {
             setScreen(Game::Screen::Playing, 90.f);
             fillPlayingLoad();
         },
         playingSteps},
        {"playing, after 75 s, backgrounds sampled", lastStretchAt(Backgrounds::Detail::Sampled),
         playingSteps},
        {"playing, after 75 s, backgrounds coarse", lastStretchAt(Backgrounds::Detail::Coarse),
         playingSteps},
        {"start screen, background sampled",
         [&] {
             setScreen(Game::Screen::Start, 10.f);
             game.screenLogic({});
             backgrounds.setDetail(Backgrounds::Detail::Sampled);
         },
         {background, {"title and button", [&] { game.drawScreen(); }}}},
        {"playing, after 75 s, overlay as a second pass (as before)",
         [&] {
             setScreen(Game::Screen::Playing, 90.f);
             fillPlayingLoad();
             backgrounds.overlayInOnePass = false;
         },
         playingSteps},
        {"game over",
         [&] {
             setScreen(Game::Screen::GameOver, 90.f);
             play.level.score = 1250;
             game.screenLogic({});
         },
         {background, {"texts and button", [&] { game.drawScreen(); }}}},
    };

    game.window().setActive(true);
    std::printf("OpenGL renderer: %s, window %ux%u\n\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), game.window().getSize().x,
                game.window().getSize().y);
    std::printf("| scene | median ms | p95 ms | fps (median) | share of frame time (synced steps) "
                "| first step's pass vs the reference pass |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Scene& scene : scenes)
        if (scene.name.find(only) != std::string::npos)
            measure(game, referenceScene, scene);
    std::printf("\nparticles: %zu, targets: %zu\n", play.particleSystem.particles.size(),
                play.level.agents.size());
    return 0;
}
