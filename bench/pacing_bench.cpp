// Pacing benchmark: runs the game's real frame loop (FrameLoop::runFrame) in a window under Xvfb
// and times every buffer swap, for each scene: start screen, playing before 37.5 s, 37.5 to 75 s,
// after 75 s, game over. Clicks are real X input (XTest) sent by a second thread at random
// moments, so each click lands at a random point of a frame.
//
// Two ways of running the game are compared, interleaved in one run so both see the same machine:
//   new - the game as it is: frame pacer (background drawn before the input is read), drawing
//         warmed up while loading, one-pass overlay, freed memory kept in the process, one
//         software drawing thread more than there are cores;
//   old - the way the game ran before them: SFML's frame limit of 60, no warm-up, the overlay
//         as a second full-window pass, the C library's default memory settings, the software
//         renderer's own thread count. (Both start and stop the music on its own thread, at a
//         lower priority.)
// Each session is a fresh process (a warm-up, or the lack of one, only shows in a new process).
//
// The round's clocks run on GameClock's manual time, advanced each frame by the real time that
// passed; a later phase is reached by moving them on to just past 37.5 s or 75 s, as if the round
// had lasted that long (every clock moves: the pace halves and overdue targets escape, as in play).
//
// With --monitors it runs the game as it is on a simulated monitor instead (libsimulated_monitor,
// preloaded into each session), for each rate and each way the monitor's sync may be set, and
// prints one table: frame intervals, how many refreshes each frame stays on screen, click to
// screen, the pacer's restarts and the main thread's CPU per frame.
//
// Usage: pacing_bench [paced sessions per way] [limit-off sessions per way] [start clicks per way]
//        pacing_bench --monitors [seconds of play per monitor] [last]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <SFML/Window/VideoMode.hpp>

#include "game.hpp"
#include "game_seam.hpp"
#include "round_time/game_clock.hpp"
#include "sound/audio_check.hpp"
#include "sound/mixing_buffer.hpp"
#include "start_up/start_up.hpp"

// After the game's headers: Xlib defines macros (None, Status) that clash with SFML names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr double kPeriodMs = 1000.0 / 60.0;
constexpr double kSceneSeconds = 6.0;               // each scene of a paced session
constexpr double kFreeSceneSeconds = 2.0;           // each scene of a limit-off session
constexpr int kManyLives = 1000;                    // so escapes never end the round before we want
constexpr double kHitEverySeconds = 0.25;           // the bot aims at a target this often
const sf::Time kClickReach = sf::milliseconds(150); // longer than a click takes to land
const char* const kSceneNames[] = {"start screen", "playing, before 37.5 s",
                                   "playing, 37.5 to 75 s", "playing, after 75 s (overlay)",
                                   "game over"};
constexpr int kScenes = 5;

// ---- every buffer swap, timed from inside the process ----

struct Swap {
    Clock::time_point start, end;
    long long refresh; // from which the frame shows, on a simulated monitor; else -1
};
std::vector<Swap> swaps;

} // namespace

// SFML presents each frame through glXSwapBuffers; this definition in the executable comes
// first in symbol lookup, so every swap passes here on its way to the real one.
extern "C" void glXSwapBuffers(Display* display, unsigned long drawable) {
    using Real = void (*)(Display*, unsigned long);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    // The simulated monitor, when it is preloaded, tells the refresh that shows the frame.
    static const auto shownRefresh =
        reinterpret_cast<long long (*)()>(dlsym(RTLD_DEFAULT, "pebblenookMonitorShownRefresh"));
    const Clock::time_point start = Clock::now();
    real(display, drawable);
    swaps.push_back({start, Clock::now(), shownRefresh != nullptr ? shownRefresh() : -1});
}

namespace {

double loadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = 0;
    file >> load;
    return load;
}

// ---- the clicking thread: its own X connection, so it never shares one with the game ----

class Clicker {
public:
    Clicker() : thread([this] { loop(); }) {}
    ~Clicker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }

    // Moves the pointer to `at`, then presses the left button after a random wait of
    // 5 to 5 + 1/60 s, so the press falls at any point of a frame.
    void request(sf::Vector2i at) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            target = at;
            pending = true;
            sentAt = Clock::time_point{};
            pressed = false;
        }
        wake.notify_all();
    }
    bool busy() {
        std::lock_guard<std::mutex> lock(mutex);
        return pending;
    }
    // When the press went to the X server, once it has.
    bool pressTime(Clock::time_point& when) {
        std::lock_guard<std::mutex> lock(mutex);
        when = sentAt;
        return pressed;
    }

private:
    void loop() {
        Display* display = XOpenDisplay(nullptr);
        std::mt19937 random(std::random_device{}());
        std::uniform_real_distribution<double> delay(5.0, 5.0 + kPeriodMs);
        std::unique_lock<std::mutex> lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return quit || (pending && !pressed); });
            if (quit)
                break;
            const sf::Vector2i at = target;
            lock.unlock();
            XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
            XFlush(display);
            std::this_thread::sleep_for(Ms(delay(random)));
            const Clock::time_point sent = Clock::now();
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XFlush(display);
            lock.lock();
            sentAt = sent;
            pressed = true;
            lock.unlock();
            std::this_thread::sleep_for(Ms(30));
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XFlush(display);
            std::this_thread::sleep_for(Ms(30));
            lock.lock();
            pending = false;
        }
        XCloseDisplay(display);
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    bool pending = false;
    bool pressed = false;
    sf::Vector2i target;
    Clock::time_point sentAt;
    std::thread thread;
};

// ---- one session: a fresh game in one way, driven through the scenes ----

enum class Kind { Paced, Free, Click, Monitor };

constexpr double kMonitorStartSeconds = 2.0; // the start screen of a session on a simulated monitor

// The CPU time the calling thread has used.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Session {
    bool newWay;
    Kind kind;
    Clock::time_point processStart;

    // The audio as the game starts it, before the game: its mixing buffer asked of the audio
    // library (unless the configuration named stands), and the library's threads quickened.
    MixingBuffer mixingBuffer;
    AudioCheck audio;
    Game theGame;
    GameSeam game{theGame};
    PlayObjects* play = nullptr;
    Clicker clicker;
    Clock::time_point lastAdvance;
    int scene = 0;
    std::size_t swapsSeen = 0;
    Clock::time_point lastSwapEnd;
    long long lastRefresh = -1;
    double monitorPlaySeconds = 8.0;
    bool lastStretch = false; // a monitor session plays the round's last stretch, past 75 s

    Session(bool newWay, Kind kind, Clock::time_point processStart)
        : newWay(newWay), kind(kind), processStart(processStart) {}

    // One turn of the game's loop with the round's clocks following real time; returns its cost
    // with the limit off (nothing waits inside the frame then, so the whole call is the cost).
    double step() {
        const Clock::time_point now = Clock::now();
        GameClock::advance(sf::microseconds(
            std::chrono::duration_cast<std::chrono::microseconds>(now - lastAdvance).count()));
        lastAdvance = now;
        const Clock::time_point called = Clock::now();
        game.runFrame();
        const Clock::time_point returned = Clock::now();
        if (swaps.size() > swapsSeen) {
            swapsSeen = swaps.size();
            lastSwapEnd = swaps.back().end;
            lastRefresh = swaps.back().refresh;
        }
        return Ms(returned - called).count();
    }

    // Prints a frame: its scene, whether it is the scene's first, and its cost (limit off) or
    // when it was presented (at the cap).
    void record(double cost, int frameScene, bool first) {
        if (kind == Kind::Free)
            std::printf("cost %d %d %.3f\n", frameScene, first ? 1 : 0, cost);
        else
            std::printf("swap %d %.3f %lld\n", frameScene, Ms(lastSwapEnd - processStart).count(),
                        lastRefresh);
    }

    void frame(bool first) { record(step(), scene, first); }

    // Runs frames until `flipped` holds; the frame in which it came true is the first of `next`.
    template <class Condition>
    void framesUntil(Condition flipped, int next, double timeoutSeconds) {
        const Clock::time_point giveUp =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(timeoutSeconds));
        while (game.window().isOpen() && Clock::now() < giveUp) {
            const double cost = step();
            if (flipped()) {
                scene = next;
                record(cost, scene, true);
                return;
            }
            record(cost, scene, false);
        }
    }

    void framesFor(double seconds, bool bot) {
        const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>(seconds));
        Clock::time_point nextAim = Clock::now();
        int scoreBefore = play->level.score;
        bool aiming = false;
        while (Clock::now() < end && game.window().isOpen()) {
            frame(false);
            if (!bot)
                continue;
            Clock::time_point sent;
            if (aiming && clicker.pressTime(sent) && play->level.score != scoreBefore) {
                reportClick("hit", sent);
                aiming = false;
            } else if (aiming && !clicker.busy()) {
                aiming = false; // missed: the target left first
            }
            if (!aiming && !clicker.busy() && Clock::now() >= nextAim) {
                const Agent* target = freshTarget();
                if (target != nullptr) {
                    const sf::Vector2f aim =
                        target->sprite.getPosition() + sf::Vector2f(50.f, 50.f);
                    scoreBefore = play->level.score;
                    // The window is at the screen's corner; on a smaller screen it is scaled.
                    clicker.request(game.window().mapCoordsToPixel(aim));
                    aiming = true;
                    nextAim = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(kHitEverySeconds));
                }
            }
        }
    }

    // The newest target with enough of its life ahead that the click meets it.
    const Agent* freshTarget() const {
        const sf::Time lifetime = sf::seconds(play->level.spawnInterval);
        for (auto it = play->level.agents.rbegin(); it != play->level.agents.rend(); ++it)
            if ((*it)->lifeClock.getElapsedTime() < lifetime - kClickReach)
                return it->get();
        return nullptr;
    }

    // Click to screen: from the press to the end of the swap that shows its effect, and how
    // many swaps ended in between (1: the next swap showed it).
    void reportClick(const char* what, Clock::time_point sent) {
        int frames = 0;
        for (auto it = swaps.rbegin(); it != swaps.rend() && it->end > sent; ++it)
            ++frames;
        std::printf("click %s %.3f %d\n", what, Ms(lastSwapEnd - sent).count(), frames);
    }

    // The start click's frame is the playing screen's first.
    void clickStart() {
        // The start button sits at the window's centre.
        clicker.request(game.window().mapCoordsToPixel(game.window().getView().getCenter()));
        framesUntil([this] { return !theGame.startScreen(); }, 1, 5.0);
        if (theGame.startScreen()) {
            std::printf("error the start click was not seen\n");
            std::exit(1);
        }
        Clock::time_point sent;
        while (!clicker.pressTime(sent))
            std::this_thread::sleep_for(Ms(1));
        reportClick("start", sent);
    }

    // Moves every round clock on to just past `roundTime`, as if the round had been played so
    // far.
    void jumpTo(sf::Time roundTime) {
        GameClock::fastForward(roundTime - game.roundClock().getElapsedTime() +
                               sf::milliseconds(100));
    }

    void run() {
        GameClock::useManualTime();
        lastAdvance = Clock::now();
        if (!newWay) {
            game.loop().framePacer.setEnabled(false);
            game.window().setFramerateLimit(kind == Kind::Free ? 0 : 60);
        } else if (kind == Kind::Free) {
            game.loop().framePacer.setEnabled(false);
        }
        // Without a window manager the window is placed partly off-screen; put it where the
        // clicks' screen coordinates are its own. On a simulated monitor it fills the screen, as
        // a player's maximised or fullscreen window does.
        game.window().setPosition({0, 0});
        if (kind == Kind::Monitor) {
            const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
            game.window().setSize({desktop.width, desktop.height});
        }

        if (newWay)
            StartUp::keepFreedMemory(); // as main does
        // What Game::run does before its loop; the old way drew nothing unseen first.
        game.prepare(newWay);
        if (!newWay)
            game.backgrounds().overlayInOnePass = false;
        PlayObjects& objects = game.play();
        play = &objects;

        const double sceneSeconds = kind == Kind::Free ? kFreeSceneSeconds : kSceneSeconds;
        scene = 0;
        frame(true);
        std::printf("firstframe %.3f\n", Ms(lastSwapEnd - processStart).count());
        if (kind == Kind::Click) {
            framesFor(0.5, false);
            clickStart();
            return;
        }
        if (kind == Kind::Monitor) {
            framesFor(kMonitorStartSeconds, false);
            clickStart();
            objects.level.lives = kManyLives;
            if (lastStretch)
                jumpTo(game.backgrounds().lv3Time);
            const double cpuBefore = threadCpuMs();
            const std::size_t swapsBefore = swaps.size();
            framesFor(monitorPlaySeconds, true);
            const FramePacer& pacer = game.loop().framePacer;
            std::printf("monitor %d %d %.4f %d %.4f %d\n", pacer.swapInterval(),
                        pacer.presentsWait() ? 1 : 0,
                        std::chrono::duration<double, std::milli>(pacer.period()).count(),
                        pacer.missed(),
                        (threadCpuMs() - cpuBefore) / double(swaps.size() - swapsBefore),
                        static_cast<int>(game.loop().drawingBudget.detail()));
            return;
        }
        framesFor(sceneSeconds, false);
        clickStart();
        objects.level.lives = kManyLives;
        framesFor(sceneSeconds, true);

        scene = 2;
        jumpTo(game.backgrounds().lv2Time);
        frame(true);
        framesFor(sceneSeconds, true);

        scene = 3;
        jumpTo(game.backgrounds().lv3Time);
        frame(true);
        framesFor(sceneSeconds, true);

        // The next enemy that escapes ends the round.
        objects.level.lives = 1;
        framesUntil([this] { return theGame.gameOver(); }, 4, 5.0);
        if (!theGame.gameOver()) {
            objects.level.lives = 0; // no enemy came: the round ends now
            framesUntil([this] { return theGame.gameOver(); }, 4, 5.0);
        }
        framesFor(sceneSeconds, false);
    }
};

// ---- the parent: runs the sessions, interleaved, and writes the tables ----

struct Figures {
    std::map<int, std::vector<double>> intervals; // per scene, ms between swap ends
    std::map<int, std::vector<double>> costs;     // per scene, limit off, first frames left out
    std::map<int, std::vector<double>> firstCosts;
    std::vector<double> startClicks, hitClicks;
    std::vector<int> startFrames, hitFrames;
    std::vector<double> firstFrames; // process start to the first swap's end
    std::vector<double> loads;
};

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(share * (values.size() - 1) + 0.5);
    return values[index];
}

double median(const std::vector<double>& values) { return percentile(values, 0.5); }

// A session's trace, line by line: each line's first word, the rest of it, and the whole line.
template <class Take> void readTrace(FILE* pipe, Take take) {
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        take(word, in, line);
    }
}

// The swaps of a trace ("swap <scene> <ms> <refresh>"): each one's interval from the previous
// swap when that was of the same scene, and the screen's refreshes between them (-1 where no
// simulated monitor counts them).
class SwapTrace {
public:
    struct Step {
        int scene = -1;
        bool follows = false; // on a swap of the same scene
        double interval = 0;  // ms
        long long refreshes = -1;
    };

    Step read(std::istringstream& in) {
        Step step;
        double at = 0;
        long long refresh = -1;
        in >> step.scene >> at >> refresh;
        step.follows = step.scene == lastScene;
        if (step.follows) {
            step.interval = at - lastSwap;
            if (refresh >= 0 && lastRefresh >= 0)
                step.refreshes = refresh - lastRefresh;
        }
        lastScene = step.scene;
        lastSwap = at;
        lastRefresh = refresh;
        return step;
    }

private:
    int lastScene = -1;
    double lastSwap = 0;
    long long lastRefresh = -1;
};

void runSession(const char* self, bool newWay, const char* kind, Figures& figures) {
    figures.loads.push_back(loadAverage());
    const std::string command = std::string("'") + self + "' --session " +
                                (newWay ? "new " : "old ") + kind + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        std::fprintf(stderr, "pacing_bench: cannot start %s\n", command.c_str());
        std::exit(1);
    }
    SwapTrace swaps;
    readTrace(pipe, [&](const std::string& word, std::istringstream& in, const char* line) {
        if (word == "swap") {
            const SwapTrace::Step step = swaps.read(in);
            if (step.follows)
                figures.intervals[step.scene].push_back(step.interval);
        } else if (word == "cost") {
            int scene, first;
            double ms;
            in >> scene >> first >> ms;
            (first ? figures.firstCosts : figures.costs)[scene].push_back(ms);
        } else if (word == "click") {
            std::string what;
            double ms;
            int frames;
            in >> what >> ms >> frames;
            (what == "start" ? figures.startClicks : figures.hitClicks).push_back(ms);
            (what == "start" ? figures.startFrames : figures.hitFrames).push_back(frames);
        } else if (word == "firstframe") {
            double ms;
            in >> ms;
            figures.firstFrames.push_back(ms);
        } else if (word == "error") {
            std::fprintf(stderr, "pacing_bench: %s", line);
        }
    });
    if (pclose(pipe) != 0)
        std::fprintf(stderr, "pacing_bench: a session (%s %s) failed\n", newWay ? "new" : "old",
                     kind);
    figures.loads.push_back(loadAverage());
}

std::string loadRange(const Figures& f) {
    if (f.loads.empty())
        return "-"; // no session of this kind was asked for
    char text[64];
    std::snprintf(text, sizeof text, "%.1f-%.1f", *std::min_element(f.loads.begin(), f.loads.end()),
                  *std::max_element(f.loads.begin(), f.loads.end()));
    return text;
}

std::string frameCounts(const std::vector<int>& frames) {
    int one = 0, two = 0, more = 0;
    for (int n : frames)
        (n <= 1 ? one : n == 2 ? two : more)++;
    return std::to_string(one) + " / " + std::to_string(two) + " / " + std::to_string(more);
}

void printClicks(const char* way, const char* what, const std::vector<double>& ms,
                 const std::vector<int>& frames, const Figures& f) {
    std::vector<double> asFrames(frames.begin(), frames.end());
    std::printf("| %s | %s | %zu | %.1f | %.1f | %.1f | %.1f | %s | %s |\n", what, way, ms.size(),
                median(ms), percentile(ms, 0.95),
                ms.empty() ? NAN : *std::max_element(ms.begin(), ms.end()), median(asFrames),
                frameCounts(frames).c_str(), loadRange(f).c_str());
}

int parent(const char* self, int pacedSessions, int freeSessions, int clickSessions) {
    Figures paced[2], free[2], clicks[2]; // [0] old, [1] new
    for (int i = 0; i < pacedSessions; ++i)
        for (int way : {0, 1})
            runSession(self, way == 1, "paced", paced[way]);
    for (int i = 0; i < freeSessions; ++i)
        for (int way : {0, 1})
            runSession(self, way == 1, "free", free[way]);
    for (int i = 0; i < clickSessions; ++i)
        for (int way : {0, 1})
            runSession(self, way == 1, "click", clicks[way]);
    const char* ways[] = {"old", "new"};

    std::printf("### Presented frames at the cap (%d session(s) of %.0f s per scene and way)\n\n",
                pacedSessions, kSceneSeconds);
    std::printf("| scene | way | frames | fps | median ms | p1 | p99 | max | within 16.67 +- 1 ms "
                "| load (1 min) |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (int scene = 0; scene < kScenes; ++scene)
        for (int way : {0, 1}) {
            const std::vector<double>& v = paced[way].intervals[scene];
            double total = 0;
            int within = 0;
            for (double ms : v) {
                total += ms;
                within += std::fabs(ms - kPeriodMs) <= 1.0;
            }
            std::printf("| %s | %s | %zu | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f %% | %s |\n",
                        kSceneNames[scene], ways[way], v.size(), 1000.0 * v.size() / total,
                        median(v), percentile(v, 0.01), percentile(v, 0.99),
                        v.empty() ? NAN : *std::max_element(v.begin(), v.end()),
                        100.0 * within / v.size(), loadRange(paced[way]).c_str());
        }

    std::printf("\n### Click to screen (press sent through XTest to the end of the swap showing "
                "it)\n\n");
    std::printf("| click | way | clicks | median ms | p95 ms | max ms | median frames "
                "| shown in swap 1 / 2 / 3+ | load |\n|---|---|---|---|---|---|---|---|---|\n");
    for (int way : {0, 1}) {
        Figures start = clicks[way];
        start.startClicks.insert(start.startClicks.end(), paced[way].startClicks.begin(),
                                 paced[way].startClicks.end());
        start.startFrames.insert(start.startFrames.end(), paced[way].startFrames.begin(),
                                 paced[way].startFrames.end());
        printClicks(ways[way], "start button, fresh process", start.startClicks, start.startFrames,
                    start);
    }
    for (int way : {0, 1})
        printClicks(ways[way], "hit on a target", paced[way].hitClicks, paced[way].hitFrames,
                    paced[way]);

    std::printf("\n### First frame of each screen and phase against the scene's median (limit off, "
                "%d session(s) per way, %.0f s per scene)\n\n",
                freeSessions, kFreeSceneSeconds);
    std::printf("| scene | way | first frame ms (each session) | median ms | worst first / median "
                "| load |\n|---|---|---|---|---|---|\n");
    for (int scene = 0; scene < kScenes; ++scene)
        for (int way : {0, 1}) {
            const double med = median(free[way].costs[scene]);
            std::string firsts;
            double worst = 0;
            for (double ms : free[way].firstCosts[scene]) {
                char text[32];
                std::snprintf(text, sizeof text, "%s%.1f", firsts.empty() ? "" : ", ", ms);
                firsts += text;
                worst = std::max(worst, ms);
            }
            std::printf("| %s | %s | %s | %.2f | %.2fx | %s |\n", kSceneNames[scene], ways[way],
                        firsts.c_str(), med, worst / med, loadRange(free[way]).c_str());
        }

    std::printf("\nProcess start to the end of the first swap, median of every session: old %.0f "
                "ms, new %.0f ms.\n",
                median([&] {
                    std::vector<double> all;
                    for (const Figures* f : {&paced[0], &free[0], &clicks[0]})
                        all.insert(all.end(), f->firstFrames.begin(), f->firstFrames.end());
                    return all;
                }()),
                median([&] {
                    std::vector<double> all;
                    for (const Figures* f : {&paced[1], &free[1], &clicks[1]})
                        all.insert(all.end(), f->firstFrames.begin(), f->firstFrames.end());
                    return all;
                }()));
    return 0;
}

// ---- the game on simulated monitors ----

struct MonitorRow {
    double hz;        // 0: no simulated monitor (Xvfb's swaps, as before)
    const char* sync; // the simulated monitor's PEBBLENOOK_MONITOR_SYNC
    const char* what;
};

struct MonitorFigures {
    std::vector<double> intervals;     // ms between swap ends, within a scene
    std::map<long long, int> onScreen; // refreshes a frame stayed on screen: frames
    std::vector<double> clicks;        // hits, press to the swap showing them
    int interval = 0, waits = 0, restarts = 0, sampled = 0; // sampled: the detail, 0 every pixel
    double period = 0, cpu = 0;
    double loadBefore = 0, loadAfter = 0; // the 1-minute load average around the session
    bool done = false;
};

MonitorFigures runMonitorSession(const char* self, const MonitorRow& row, double playSeconds,
                                 bool lastStretch) {
    std::string command = "PACING_BENCH_PLAY_SECONDS=" + std::to_string(playSeconds) + " ";
    if (lastStretch)
        command += "PACING_BENCH_LAST_STRETCH=1 ";
    if (row.hz > 0)
        command += std::string("LD_PRELOAD='") + PEBBLENOOK_SIMULATED_MONITOR +
                   "' PEBBLENOOK_MONITOR_HZ=" + std::to_string(row.hz) +
                   " PEBBLENOOK_MONITOR_SYNC=" + row.sync + " ";
    command += std::string("'") + self + "' --session new monitor 2>/dev/null";
    MonitorFigures f;
    f.loadBefore = loadAverage();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return f;
    SwapTrace swaps;
    readTrace(pipe, [&](const std::string& word, std::istringstream& in, const char*) {
        if (word == "swap") {
            const SwapTrace::Step step = swaps.read(in);
            if (step.follows) {
                f.intervals.push_back(step.interval);
                if (step.refreshes >= 0)
                    ++f.onScreen[step.refreshes];
            }
        } else if (word == "click") {
            std::string what;
            double ms;
            in >> what >> ms;
            if (what == "hit")
                f.clicks.push_back(ms);
        } else if (word == "monitor") {
            in >> f.interval >> f.waits >> f.period >> f.restarts >> f.cpu >> f.sampled;
            f.done = true;
        }
    });
    f.loadAfter = loadAverage();
    if (pclose(pipe) != 0 || !f.done)
        std::fprintf(stderr, "pacing_bench: the session on %s (%s) failed\n", row.what, row.sync);
    return f;
}

int monitors(double playSeconds, bool lastStretch) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    std::vector<MonitorRow> rows = {{0, "", "none (Xvfb: swaps return at once)"}};
    const std::pair<double, const char*> rates[] = {
        {60, "60 Hz"},   {59.94, "59.94 Hz"}, {75, "75 Hz"},  {120, "120 Hz"},
        {144, "144 Hz"}, {165, "165 Hz"},     {240, "240 Hz"}};
    for (const auto& [hz, what] : rates)
        for (const char* sync : {"interval", "forced", "off"})
            rows.push_back({hz, sync, what});

    std::printf("| monitor | sync | swap interval the game set | presents wait | frames | fps "
                "| intervals within +-1 ms of the period | period ms | on screen for (refreshes: "
                "share of frames) | frames on screen for their share | click to screen median / "
                "p95 ms (hits) | frames that missed their time | main thread CPU ms per frame | "
                "backgrounds at the end | load (1 min) |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const MonitorRow& row : rows) {
        const MonitorFigures f = runMonitorSession(self, row, playSeconds, lastStretch);
        double total = 0;
        int within = 0;
        for (double ms : f.intervals) {
            total += ms;
            within += std::fabs(ms - f.period) <= 1.0;
        }
        // A whole multiple of 60 Hz shows each frame for the same refreshes; elsewhere for the
        // whole refreshes below or above the refreshes per 60 Hz frame.
        const double perFrame = row.hz / 60.0;
        const bool multiple = FramePacer::swapIntervalFor(row.hz) > 0;
        const long long fewest =
            multiple ? std::llround(perFrame) : (long long)std::floor(perFrame);
        const long long most = multiple ? std::llround(perFrame) : (long long)std::ceil(perFrame);
        std::string shares;
        int frames = 0, keeping = 0;
        for (const auto& [refreshes, count] : f.onScreen)
            frames += count;
        for (const auto& [refreshes, count] : f.onScreen) {
            char text[48];
            std::snprintf(text, sizeof text, "%s%lld: %.1f %%", shares.empty() ? "" : ", ",
                          refreshes, 100.0 * count / frames);
            shares += text;
            if (refreshes >= fewest && refreshes <= most)
                keeping += count;
        }
        const char* sync = row.hz == 0                         ? "-"
                           : std::string(row.sync) == "forced" ? "forced on by the driver"
                           : std::string(row.sync) == "off"    ? "forced off by the driver"
                                                               : "as the game sets it";
        char keep[32] = "-";
        if (frames > 0)
            std::snprintf(keep, sizeof keep, "%.1f %%", 100.0 * keeping / frames);
        std::printf("| %s | %s | %d | %s | %zu | %.2f | %.1f %% | %.3f | %s | %s | %.1f / %.1f "
                    "(%zu) | %d | %.2f | %s | %.1f-%.1f |\n",
                    row.what, sync, f.interval, f.waits ? "yes" : "no", f.intervals.size(),
                    1000.0 * f.intervals.size() / total, 100.0 * within / f.intervals.size(),
                    f.period, shares.empty() ? "-" : shares.c_str(), keep, median(f.clicks),
                    percentile(f.clicks, 0.95), f.clicks.size(), f.restarts, f.cpu,
                    f.sampled == 0   ? "every pixel"
                    : f.sampled == 1 ? "sampled"
                                     : "coarse",
                    std::min(f.loadBefore, f.loadAfter), std::max(f.loadBefore, f.loadAfter));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const Clock::time_point processStart = Clock::now();
    if (chdir(PEBBLENOOK_RUNTIME_DIR) != 0) {
        std::fprintf(stderr, "pacing_bench: cannot enter %s\n", PEBBLENOOK_RUNTIME_DIR);
        return 1;
    }
    if (argc == 4 && std::string(argv[1]) == "--session") {
        // Standard output carries the session's figures; the game's own words are left out.
        std::cout.setstate(std::ios::badbit);
        const std::string kind = argv[3];
        const bool newWay = std::string(argv[2]) == "new";
        if (newWay)
            StartUp::spreadSoftwareDrawing(); // as main does, before the window opens
        Session session(newWay,
                        kind == "free"      ? Kind::Free
                        : kind == "click"   ? Kind::Click
                        : kind == "monitor" ? Kind::Monitor
                                            : Kind::Paced,
                        processStart);
        if (const char* seconds = std::getenv("PACING_BENCH_PLAY_SECONDS"))
            session.monitorPlaySeconds = std::atof(seconds);
        session.lastStretch = std::getenv("PACING_BENCH_LAST_STRETCH") != nullptr;
        session.run();
        std::fflush(stdout);
        return 0;
    }
    // --monitors [seconds of play] [last]: "last" plays the round's last stretch, past 75 s.
    if (argc > 1 && std::string(argv[1]) == "--monitors")
        return monitors(argc > 2 ? std::atof(argv[2]) : 8.0,
                        argc > 3 && std::string(argv[3]) == "last");
    const int paced = argc > 1 ? std::atoi(argv[1]) : 2;
    const int free = argc > 2 ? std::atoi(argv[2]) : 2;
    const int clicks = argc > 3 ? std::atoi(argv[3]) : 8;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    return parent(self, paced, free, clicks);
}
