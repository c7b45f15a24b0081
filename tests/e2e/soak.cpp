// The soak bot: plays the sanitizer game (built with PEBBLENOOK_TRACE_COUNTS) for a long stretch
// of real time like a player would, round after round, and checks that it stays healthy: no leak,
// resident memory flat after the first minute, the trail and the targets bounded, a clean exit.
//
//   soak --runtime build-soak/game [--seconds 600]
//
// Prints a summary and exits 0 when every goal is met, 1 when one is not, 2 on bad arguments.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.hpp"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRssGrowthLimit = 5.0;     // percent, from the first minute to the end
constexpr std::size_t kParticleLimit = 840; // ten dots a frame, each gone at its 85th update
constexpr std::size_t kTargetLimit = 12;    // no more targets than slots
constexpr double kRssSamplePeriod = 5.0;    // seconds
constexpr double kFirstMinute = 60.0;       // seconds

constexpr int kSlots = screen::kSlotCount;
using screen::kParking;
using screen::kRestartButton;
using screen::kStartButton;
// How long the bot keeps hitting enemies in successive rounds before it lets them escape: a short
// round, one into the second background, one into the overlay after 75 s.
const double kActiveSeconds[] = {20.0, 50.0, 95.0};

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Resident memory of a process in KiB, or -1 when it cannot be read.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

struct Counts {
    std::size_t lines = 0;
    std::size_t mostParticles = 0;
    std::size_t mostTargets = 0;
};

// The game's own "counts particles=N targets=M" lines on its standard error.
Counts readCounts(const std::string& errors) {
    Counts counts;
    std::istringstream lines(errors);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t particles = 0, targets = 0;
        if (std::sscanf(line.c_str(), "counts particles=%zu targets=%zu", &particles, &targets) !=
            2)
            continue;
        ++counts.lines;
        counts.mostParticles = std::max(counts.mostParticles, particles);
        counts.mostTargets = std::max(counts.mostTargets, targets);
    }
    return counts;
}

struct Sample {
    double seconds;
    long kib;
};

int usage() {
    std::fprintf(stderr, "usage: soak --runtime DIR [--seconds N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string runtime;
    double duration = 600.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runtime" && i + 1 < argc)
            runtime = argv[++i];
        else if (arg == "--seconds" && i + 1 < argc)
            duration = std::atof(argv[++i]);
        else
            return usage();
    }
    if (runtime.empty() || duration <= 0)
        return usage();
    if (!fs::exists(runtime + "/pebblenook")) {
        std::fprintf(stderr, "soak: no game in %s\n", runtime.c_str());
        return 2;
    }
    runtime = fs::absolute(runtime).string();

    XServer server;
    TempDir scratch;
    GameOptions options = gameOptions(server.display, runtime);
    options.extraEnv = sanitizerEnv(scratch.path);
    GameProcess game(options, scratch.path);
    if (!game.waitForWindow(60.0)) {
        std::fprintf(stderr, "soak: the game window did not show\n%s", game.errors().c_str());
        return 1;
    }

    const Clock::time_point start = Clock::now();
    std::vector<Sample> samples;
    double nextSample = 0;
    int rounds = 0, hits = 0;
    bool playing = false;
    Clock::time_point roundStart = start;

    std::printf("soak: %.0f s of play on %s\n", duration, runtime.c_str());
    std::fflush(stdout);
    while (secondsSince(start) < duration && game.running()) {
        const double now = secondsSince(start);
        if (now >= nextSample) {
            samples.push_back({now, residentKiB(game.processId())});
            nextSample += kRssSamplePeriod;
        }
        if (!playing) {
            // The start screen or the game-over screen: on to a new round.
            const sf::Vector2i button = rounds == 0 ? kStartButton : kRestartButton;
            game.click(button.x, button.y);
            game.moveMouse(kParking.x, kParking.y);
            playing = true;
            roundStart = Clock::now();
            ++rounds;
            std::printf("  %5.0f s: round %d\n", now, rounds);
            std::fflush(stdout);
            pause(1.0);
            continue;
        }
        const sf::Image shot = game.screenshot();
        if (gameOverShows(shot)) {
            playing = false;
            pause(2.0); // a look at the final score, with the menu music
            continue;
        }
        // Hit the enemies and spare the allies for a while, then let the enemies get away.
        const double active = kActiveSeconds[(rounds - 1) % std::size(kActiveSeconds)];
        if (secondsSince(roundStart) < active) {
            for (int slot = 0; slot < kSlots; ++slot)
                if (targetAt(shot, slot) == TargetKind::Enemy) {
                    const sf::Vector2i target = slotCentre(slot);
                    game.click(target.x, target.y);
                    ++hits;
                }
            game.moveMouse(kParking.x, kParking.y);
        }
        pause(0.1);
    }
    const double played = secondsSince(start);
    samples.push_back({played, residentKiB(game.processId())});

    const bool crashed = !game.running();
    game.requestClose();
    const int exitCode = game.waitExit(180.0);
    const std::string reports = sanitizerReports(scratch.path);
    const Counts counts = readCounts(game.errors());

    // Memory: the first sample at or after one minute against the last one.
    long atMinute = -1;
    for (const Sample& sample : samples)
        if (sample.seconds >= kFirstMinute) {
            atMinute = sample.kib;
            break;
        }
    const long atEnd = samples.back().kib;
    const double growth = atMinute > 0 ? 100.0 * (atEnd - atMinute) / atMinute : 0.0;

    std::printf("\nresident memory (MiB) every minute:");
    for (std::size_t i = 0; i < samples.size();
         i += static_cast<std::size_t>(60 / kRssSamplePeriod))
        std::printf(" %.0fs=%.1f", samples[i].seconds, samples[i].kib / 1024.0);
    std::printf(" end=%.1f\n", atEnd / 1024.0);
    if (!reports.empty())
        std::printf("\n%s\n", reports.c_str());

    bool ok = true;
    const auto goal = [&](bool met, const char* format, auto... values) {
        std::printf("%-4s ", met ? "ok" : "FAIL");
        std::printf(format, values...);
        std::printf("\n");
        ok = ok && met;
    };
    std::printf("\nsoak summary\n");
    std::printf("     played %.0f s, %d rounds, %d clicks on enemies\n", played, rounds, hits);
    goal(!crashed && exitCode == 0, "exit code %d%s", exitCode,
         crashed ? " (the game ended before it was closed)" : "");
    goal(reports.empty(), "sanitizer report: %s", reports.empty() ? "none" : "yes (above)");
    if (played < 2 * kFirstMinute)
        std::printf("     resident memory: %.1f MiB at the end; the run is too short to judge "
                    "growth after the first minute\n",
                    atEnd / 1024.0);
    else
        goal(atMinute > 0 && growth < kRssGrowthLimit,
             "resident memory %.1f MiB at 1 min, %.1f MiB at the end: %+.2f %% (goal < %.0f %%)",
             atMinute / 1024.0, atEnd / 1024.0, growth, kRssGrowthLimit);
    goal(counts.lines > 0, "count lines from the game: %zu (needs PEBBLENOOK_TRACE_COUNTS)",
         counts.lines);
    goal(counts.mostParticles <= kParticleLimit, "most particles at once: %zu (goal <= %zu)",
         counts.mostParticles, kParticleLimit);
    goal(counts.mostTargets <= kTargetLimit, "most targets at once: %zu (goal <= %zu)",
         counts.mostTargets, kTargetLimit);
    std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
    return ok ? 0 : 1;
}
