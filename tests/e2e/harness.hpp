#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <sys/types.h>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

// Which build of the game a test plays: the Linux one, or the Windows one under Wine.
enum class Platform { Linux, Windows };
const char* platformName(Platform platform);
void PrintTo(Platform platform, std::ostream* out);

// A private Xvfb server for one test, so games of different tests never share a screen.
class XServer {
public:
    // `depth` is the screen's colour depth in bits; `extraArgs` go to Xvfb as they are (for
    // example "-extension", "GLX" for a server without OpenGL).
    explicit XServer(unsigned width = 1920, unsigned height = 1080, unsigned depth = 24,
                     const std::vector<std::string>& extraArgs = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Says, as a window manager with a task bar or panels would, which part of the screen
    // windows may take (_NET_WORKAREA).
    void publishWorkArea(const sf::IntRect& area);

    std::string display; // ":N"

private:
    pid_t pid = -1;
};

// A scratch folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path;
};

// A Wine prefix of one test's own, copied from the one made at the start of the run, so that its
// Wine desktop follows the test's screen and what Windows programs write there stays there.
// Wine's processes for it end with it.
class WinePrefix {
public:
    explicit WinePrefix(const std::string& path);
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // NAME=value pairs a Windows program runs with here: the prefix, and Wine kept quiet.
    std::vector<std::string> environment() const;
    // Runs a Windows program (a Windows path or a Unix one) with its arguments, in `folder`,
    // on `display`, to its end: its exit code, or -1 when it did not end in time.
    int run(const std::vector<std::string>& command, const std::string& display,
            const std::string& folder = "/", double timeoutSeconds = 120.0) const;
    // Waits until every process of the prefix has ended and Wine has written its registry out.
    void waitIdle() const;
    // The folder on Linux that a path on drive C: names (C:\users\... with backslashes).
    std::string onLinux(const std::string& windowsPath) const;

    const std::string path;
};

// A Unix path as a Windows program under Wine names it: drive Z: is the Unix root.
std::string windowsPath(const std::string& unixPath);
// The game's executable file name on the platform.
const char* executableName(Platform platform);
// Starts a program with extra NAME=value pairs in its environment, in `folder`, its output
// thrown away.
pid_t startProgram(const std::vector<std::string>& command, const std::vector<std::string>& env,
                   const std::string& folder = "/");
// The exit code of a started program, or -1 when it did not end in time (it is then killed).
int waitForProgram(pid_t child, double timeoutSeconds);
// A whole file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

// Copies the built runtime folder (executable, assets, sounds, shaders) into `target`.
void copyRuntime(const std::string& target);
// Copies another runtime folder, such as the sanitizer build's, into `target`.
void copyRuntime(const std::string& target, const std::string& from);

// The runtime folder of the sanitizer build (build-asan/game): its game stops with a report on a
// memory error or undefined behaviour, and reports leaks when it exits.
std::string sanitizerRuntimeDir();
// Environment for a sanitizer-built game: every report goes to a file <reportDir>/sanitizer.<pid>,
// any report makes the exit code non-zero (86), and only the third-party leaks that tests/lsan.supp
// names are left out.
std::vector<std::string> sanitizerEnv(const std::string& reportDir);
// Every sanitizer report written into reportDir, one after the other; empty when there is none.
std::string sanitizerReports(const std::string& reportDir);

// Why the Windows build cannot be played here (no build, no Wine prefix to copy); empty when it
// can.
std::string windowsUnavailable();
// A screen on which the platform's window opens at its full 1920 x 1080: Wine puts a frame (a
// caption and borders) around the window, which on a 1920 x 1080 screen would shrink it.
sf::Vector2u fullWindowScreen(Platform platform);

struct GameOptions {
    Platform platform = Platform::Linux;
    std::string runtimeDir; // where the game runs; the platform's built runtime folder by default
    std::string display;    // DISPLAY for the game
    std::string recordTo;   // a .wav path to record the game's audio, or empty for silence
    bool noAudioDevice = false;        // as on a machine without a sound card
    std::vector<std::string> extraEnv; // NAME=value pairs
    std::string executable;            // started in runtimeDir; the platform's own game by default
    const WinePrefix* winePrefix = nullptr; // Windows: the prefix it plays in; else one of its own
    bool closeStandardOutput = false;       // started with descriptor 1 closed
    bool closeStandardError = false;        // started with descriptor 2 closed
};

GameOptions gameOptions(const std::string& display, const std::string& runtimeDir = "",
                        const std::string& recordTo = "", Platform platform = Platform::Linux);

// The real game executable, started in its runtime folder and driven through the X server.
class GameProcess {
public:
    GameProcess(const GameOptions& options, const std::string& scratchDir);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Waits for the mapped game window and until its first frame is drawn. Unless told to leave
    // it where the game put it, the window's client area becomes the origin of the pointer and
    // the screenshots below: a Linux window is moved to the screen's corner; Wine, which places
    // its windows itself and draws their frames, keeps its place. False when no window appeared
    // in time.
    bool waitForWindow(double timeoutSeconds = 20.0, bool moveToCorner = true);
    // The window's client area on the screen: its top-left corner and size, in screen pixels.
    sf::IntRect windowArea();
    // The whole window on the screen, its frame included where the system draws one.
    sf::IntRect frameArea();

    // Pointer and buttons, in pixels from the origin (the screen's corner, or the window's).
    void moveMouse(int x, int y);
    void click(int x, int y, unsigned button = 1);
    void pressButton(unsigned button);
    void releaseButton(unsigned button);

    // The screen from the origin on.
    sf::Image screenshot();
    // Only `area` of it (from the origin), quicker to take: its pixel (0, 0) is the area's corner.
    sf::Image screenshot(const sf::IntRect& area);
    // The system cursor as the X server shows it over the window: false when it is hidden (a fully
    // transparent image). Screenshots never show the cursor.
    bool cursorShows();
    void resizeWindow(unsigned width, unsigned height);
    void minimise(); // as the window manager's minimise button does
    void restore();
    // Asks the window to close as a window manager would (WM_DELETE_WINDOW).
    void requestClose();
    // True once the game's window is gone from the screen, within the timeout.
    bool waitWindowClosed(double timeoutSeconds);
    // Exit code, 128 + signal for a killed process, or -1 when it did not end in time.
    int waitExit(double timeoutSeconds = 20.0);
    bool running();
    pid_t processId() const { return pid; }
    unsigned long windowId() const { return named; } // the X window the game made
    // Makes the client area's corner, where it is now, the origin of the pointer and screenshots.
    void followWindow();
    // Gives the game's window the keyboard focus, as a click on it would under a window manager.
    void takeFocus();
    // Processor time the game has used so far, user and system, in seconds.
    double cpuSeconds() const;

    std::string output() const; // everything the game wrote to standard output so far
    std::string errors() const; // everything the game wrote to standard error so far
    // SFML's complaints about uniforms that a background shader lacks, on standard error.
    std::string uniformComplaints() const;

private:
    void* display = nullptr;  // Display*
    unsigned long window = 0; // the top-level window: the game's, or a window manager's frame
    unsigned long named = 0;  // the window the game made, with its title
    unsigned long client = 0; // where the game draws: the window itself, or Wine's child in it
    sf::Vector2i origin;      // on the screen
    pid_t pid = -1;
    std::unique_ptr<WinePrefix> ownPrefix; // the Windows game's, unless it plays in the test's
    const WinePrefix* prefix = nullptr;    // where the Windows game plays; none for Linux
    int exitCode = -1;
    std::string outPath;
    std::string errPath;
};

// True when a window whose name starts with `name` shows on `display`.
bool windowShows(const std::string& display, const std::string& name);

// Polls `condition` every 50 ms until it holds or the timeout passes.
bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds);

// Picture checks.
struct RegionStats {
    double meanLuma = 0;    // 0..255
    double brightShare = 0; // share of pixels with every channel above 200
    double lumaSpread = 0;  // standard deviation of luma
};
RegionStats regionStats(const sf::Image& image, const sf::IntRect& region);

// How a window shows the game's 1920 x 1080 view: scaled by `x` across and `y` down, the same
// both ways in a window of the view's 16:9 shape.
struct ViewScale {
    ViewScale(float both = 1.f) : x(both), y(both) {}
    ViewScale(float across, float down) : x(across), y(down) {}
    sf::Vector2i toWindow(const sf::Vector2i& view) const; // a view point in window pixels
    sf::IntRect toWindow(const sf::IntRect& view) const;
    float x, y;
};

// The play field, in the game's 1920 x 1080 view.
constexpr int kSlotCount = 12;
sf::Vector2i slotCentre(int slot); // the middle of a slot's 100 px picture
enum class TargetKind { Empty, Enemy, Ally };
// What stands on a slot, told by its colours (the enemy red-orange, the ally's shield deep blue),
// on a screenshot of a window that shows the view scaled by `scale`.
TargetKind targetAt(const sf::Image& shot, int slot, ViewScale scale = 1.f);
int firstTarget(const sf::Image& shot, ViewScale scale = 1.f); // -1 when no slot holds one
// Waits for a target to arrive on a slot that was empty at the previous look, so that most of
// its 3 s of life is still ahead; -1 when none came in time.
int waitForNewTarget(GameProcess& game, double timeoutSeconds, ViewScale scale = 1.f,
                     sf::Image* seen = nullptr);
// The score's white text on the HUD ("SCORE <n>") as a mask, from a window showing the view
// scaled by `scale`.
std::vector<bool> scoreMask(const sf::Image& shot, ViewScale scale = 1.f);
// True when the score's text changed, the HUD still showing (the game-over screen has none).
bool scoreChanged(const std::vector<bool>& before, const std::vector<bool>& after);
// Clicks fresh targets until a click changes the score on the HUD, at most `attempts` times: on a
// busy machine a click can come after the target's life has run out. The pointer goes back to
// `rest` (window pixels) after each click; a round lost meanwhile is restarted.
struct HitAttempts {
    int clicks = 0;
    bool scored = false;
};
HitAttempts hitATarget(GameProcess& game, const sf::Vector2i& rest, ViewScale scale = 1.f,
                       int attempts = 5);
// The white text of a region, as a mask: the animated background behind it drops out.
std::vector<bool> textMask(const sf::Image& shot, const sf::IntRect& region);
// Share of text pixels that differ between two masks.
double maskDifference(const std::vector<bool>& a, const std::vector<bool>& b);
// Share of text pixels of either mask (of rows `width` long) with none of the other's within a
// pixel: two builds of a font renderer hint the same text a pixel apart here and there, while
// another digit stands out.
double textMismatch(const std::vector<bool>& a, const std::vector<bool>& b, int width);
// White pixels of `text` as the game draws it in its font at `size` pixels from `position` (view
// pixels), as a mask of `region` like textMask's: what the game's own text there must look like.
std::vector<bool> expectedTextMask(const std::string& text, unsigned size,
                                   const sf::Vector2f& position, const sf::IntRect& region);
// Which background shows, told by the colour of a strip along the field's left edge that no
// screen draws anything over, as the real shaders paint it at every moment of their cycles (on a
// screenshot of the window at its full size): the start sky is blue (blue over red from 3.1 up),
// the second background's rings red (0.40 to 0.62), and the overlay's orange scan lines over them
// pull the blue further down (0.24 to 0.35).
enum class Background { Start, Second, Overlay };
Background backgroundOf(const sf::Image& shot);
const char* backgroundName(Background background);
// The game-over title shows.
bool gameOverShows(const sf::Image& shot);
double secondsSince(std::chrono::steady_clock::time_point start);

// Audio checks on a recording made with OpenAL Soft's wave driver.
struct Recording {
    unsigned sampleRate = 0;
    std::vector<float> samples; // mono, -1..1
};
Recording readWav(const std::string& path);
// Seconds of sound in a recording so far (the wave file grows as the game plays).
double recordedSeconds(const std::string& path);
// Mono mix of `seconds` of an audio file starting at `from`, resampled to `sampleRate`.
std::vector<float> decodeTrack(const std::string& path, double from, double seconds,
                               unsigned sampleRate);
struct Match {
    double seconds = 0; // where in the recording the excerpt starts
    double score = 0;   // normalised correlation, 1 for a perfect match
};
// Best match of `excerpt` in `recording` between `fromSeconds` and `toSeconds`.
Match findExcerpt(const Recording& recording, const std::vector<float>& excerpt, double fromSeconds,
                  double toSeconds);

std::string runtimeDir(Platform platform = Platform::Linux); // the built runtime folder
std::string sourceDir();                                     // the repository's root
// Keeps the game window's part of a screenshot as build/screenshots/<name> (the README's pictures).
void saveShot(const sf::Image& shot, const std::string& name);
int countOf(const std::string& text, const std::string& word);
