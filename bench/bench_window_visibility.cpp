// What the frame loop's question "can the player see the window?" costs: asked once a frame, a
// round trip to the X server on a connection of its own.
//
// Run under Xvfb.

#include <benchmark/benchmark.h>

#include <SFML/Window/Window.hpp>

#include "display/window_visibility.hpp"

namespace {

void windowVisibilityQuestion(benchmark::State& state) {
    sf::Window window(sf::VideoMode(320, 180), "Pebblenook bench");
    WindowVisibility visibility;
    for (auto _ : state)
        benchmark::DoNotOptimize(visibility.hidden(window));
}

} // namespace

BENCHMARK(windowVisibilityQuestion)->Unit(benchmark::kMicrosecond)->Repetitions(3);
