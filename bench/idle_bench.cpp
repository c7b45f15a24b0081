// What the real game costs the processor in a round, while it is played, while it waits for the
// player (the focus on another window) and while its window is hidden: each state held for ten
// seconds in a fresh game, its processor time read from /proc.
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "desktop.hpp"
#include "harness.hpp"

namespace {

constexpr double kSeconds = 10.0;
using screen::kParking;
using screen::kStartButton;

struct State {
    const char* name;
    std::function<void(GameProcess&, OtherWindow&)> enter;
};

// The share of one core the game uses over the stretch; negative when the round did not start.
double measure(const State& state) {
    XServer server;
    TempDir scratch;
    GameProcess game(gameOptions(server.display), scratch.path);
    OtherWindow other(server.display);
    if (!game.waitForWindow())
        return -1;
    game.takeFocus();
    game.click(kStartButton.x, kStartButton.y);
    game.moveMouse(kParking.x, kParking.y);
    // The round's first second, warm-up of its drawing included.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    state.enter(game, other);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double before = game.cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    const double used = game.cpuSeconds() - before;
    const double share = used / secondsSince(start);
    game.requestClose();
    game.waitExit();
    return share;
}

} // namespace

int main() {
    const State states[] = {
        {"playing", [](GameProcess&, OtherWindow&) {}},
        {"paused (the focus on another window)",
         [](GameProcess&, OtherWindow& other) { other.takeFocus(); }},
        {"hidden (the window unmapped, as minimised)",
         [](GameProcess& game, OtherWindow&) { game.minimise(); }},
    };
    std::printf("| The round | Processor time, share of one core over %.0f s |\n", kSeconds);
    std::printf("|---|---|\n");
    for (const State& state : states) {
        const double share = measure(state);
        if (share < 0)
            std::printf("| %s | the game did not start |\n", state.name);
        else
            std::printf("| %s | %.1f %% |\n", state.name, share * 100);
    }
    return 0;
}
