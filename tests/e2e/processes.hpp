#pragma once

// Processes: programs started and waited for, and the game's process itself. GameProcess's
// members that drive its window are in display_and_input.cpp, its screenshots in
// screen_reading.cpp.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include "files.hpp"

class WinePrefix;

// How a program is started: every process of the tests is started by launch().
struct Launch {
    std::vector<std::string> command; // its arguments, the first the name it is started by
    std::string program;              // the file to run when not command[0] (found on the PATH)
    std::vector<std::string> env;     // NAME=value pairs added to its environment; a NAME alone
                                      // is taken out of it
    std::string folder = "/";         // its working folder
    std::string outPath, errPath;     // where standard output and error go; nowhere when empty
    bool closeOutput = false;         // started with descriptor 1 closed
    bool closeError = false;          // started with descriptor 2 closed
    int keep = -1;                    // a descriptor of ours it inherits, though close-on-exec
};
// Starts it, standard input empty: its process id, or -1 when it could not be forked.
pid_t launch(const Launch& how);

// Starts a program with extra NAME=value pairs in its environment, in `folder`, its output
// thrown away.
pid_t startProgram(const std::vector<std::string>& command, const std::vector<std::string>& env,
                   const std::string& folder = "/");
// The exit code of a started program, or -1 when it did not end in time (it is then killed).
int waitForProgram(pid_t child, double timeoutSeconds);

struct GameOptions {
    Platform platform = Platform::Linux;
    std::string runtimeDir; // where the game runs; the platform's built runtime folder by default
    std::string display;    // DISPLAY for the game
    std::string recordTo;   // a .wav path to record the game's audio, or empty for silence
    bool noAudioDevice = false; // as on a machine without a sound card
    // The audio library's settings (and `audioSettings` after them) in the file a player keeps
    // their own in, instead of the one ALSOFT_CONF names: the game may then hand over its own.
    bool playersAudioFile = false;
    std::string audioSettings; // more lines of the audio library's settings
    // OpenAL Soft as on a player's desktop: no configuration of ours (ALSOFT_CONF unset), so it
    // plays through the sound server it finds (PULSE_SERVER in extraEnv names one)
    bool desktopAudio = false;
    std::vector<std::string> extraEnv;  // NAME=value pairs, as Launch::env
    std::string executable;             // started in runtimeDir; the platform's own game by default
    std::vector<std::string> arguments; // after its name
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
    // The Linux game's window wherever the game puts it on a desktop of several monitors, which
    // may be far from the screen's corner: waits until its first frame shows in its own client
    // area, which becomes the origin. False when no window appeared, or none was drawn, in time.
    bool waitForWindowAnywhere(double timeoutSeconds = 20.0);
    // The window's client area on the screen: its top-left corner and size, in screen pixels.
    sf::IntRect windowArea();
    // The whole window on the screen, its frame included where the system draws one.
    sf::IntRect frameArea();

    // Pointer and buttons, in pixels from the origin (the screen's corner, or the window's).
    void moveMouse(int x, int y);
    void click(int x, int y, unsigned button = 1);
    void pressButton(unsigned button);
    void releaseButton(unsigned button);
    // A key pressed and let go, as the keyboard sends it (an X keysym name: "F11", "Return"),
    // with Alt held around it when `alt`. It goes to the window with the keyboard focus.
    void pressKey(const char* keysym, bool alt = false);
    // Where the pointer is on the screen, in screen pixels.
    sf::Vector2i pointerOnScreen();

    // The screen from the origin on.
    sf::Image screenshot();
    // Only `area` of it (from the origin), quicker to take: its pixel (0, 0) is the area's corner.
    sf::Image screenshot(const sf::IntRect& area);
    // The system cursor as the X server shows it over the window: false when it is hidden (a fully
    // transparent image). Screenshots never show the cursor. Throws when the X server gives no
    // image of it, so a test cannot take that for either answer.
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
    // The focus and a press at (x, y) sent together, as a click-to-focus desktop brings them
    // when the player clicks into the window; then the release.
    void clickWithFocus(int x, int y, unsigned button = 1);
    // Processor time the game has used so far, user and system, in seconds.
    double cpuSeconds() const;

    std::string output() const; // everything the game wrote to standard output so far
    std::string errors() const; // everything the game wrote to standard error so far
    // SFML's complaints about uniforms that a background shader lacks, on standard error.
    std::string uniformComplaints() const;

private:
    // Waits for the game's mapped window; false when none came in time or the game ended first.
    bool findWindow(double timeoutSeconds);
    // The test's own connection to the game's X server (display_and_input.cpp).
    void openDisplay(const std::string& name);
    void closeDisplay();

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

// Polls `condition` every 50 ms until it holds or the timeout passes.
bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds);

// The time a test has for its waits, from now, so that they end, each saying what it waited for,
// before ctest's timeout cuts the test short with no word of why.
class Deadline {
public:
    explicit Deadline(double seconds);
    bool passed() const;
    // `seconds`, or what is left before the deadline when that is less (0 once it has passed).
    double upTo(double seconds) const;

private:
    std::chrono::steady_clock::time_point end;
};

void sleepSeconds(double seconds);
double secondsSince(std::chrono::steady_clock::time_point start);
