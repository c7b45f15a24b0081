/*
 * Starts the game on an X display, natively or under Wine, and observes it from outside through
 * its windows, pixels, output files and recorded sound. GameProcess forks the game with its own
 * OpenAL Soft configuration; waitForWindow then finds the window and can set `origin`, which
 * pointer moves and screenshots are relative to. The image helpers reduce screenshots to
 * brightness, target kinds and text masks, and hitATarget combines them to play. The sound helpers
 * read a recorded WAV and look for a decoded track in it. Waits for the game to change go through
 * waitUntil, which polls until a deadline.
 */
#include "harness.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Text.hpp>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

namespace fs = std::filesystem;

namespace {

Display* asDisplay(void* display) { return static_cast<Display*>(display); }

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The title is Xlib's allocation and is freed here after the comparison. Untitled windows don't
// match, whatever `name` is.
bool hasName(Display* display, Window window, const char* name, bool prefixOnly) {
    char* windowName = nullptr;
    if (XFetchName(display, window, &windowName) == 0 || windowName == nullptr)
        return false;
    const bool same = prefixOnly ? std::strncmp(windowName, name, std::strlen(name)) == 0
                                 : std::strcmp(windowName, name) == 0;
    XFree(windowName);
    return same;
}

// The first window below `window` (itself included) that bears `name`.
Window namedWithin(Display* display, Window window, const char* name, bool prefixOnly) {
    // The window itself is tried before its children, so the outermost bearer of the name in a
    // branch is the one returned.
    if (hasName(display, window, name, prefixOnly))
        return window;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    // Stops at the first child whose branch holds a match; the list is freed afterwards in either
    // case.
    for (unsigned i = 0; i < count && found == 0; ++i)
        found = namedWithin(display, children[i], name, prefixOnly);
    if (children != nullptr)
        XFree(children);
    return found;
}

// The shown top-level window that bears `name` or, under a window manager, whose frame holds the
// window that does (then `named` is that one).
Window findViewable(Display* display, const char* name, bool prefixOnly = false,
                    Window* named = nullptr) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        // A child may have gone since the query, or be unmapped; both are skipped, so a minimised
        // window isn't found.
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        const Window bearer = namedWithin(display, children[i], name, prefixOnly);
        if (bearer != 0) {
            // Returns the root's direct child and hands the titled window back separately. Without
            // a window manager the two are normally the same. `*named` is left alone when nothing
            // matches.
            found = children[i];
            if (named != nullptr)
                *named = bearer;
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Replaces Xlib's default handler, which would end the test process when a window disappears
// between two requests. Failures then show only in the return values.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// A window's top-left corner on the screen and its size.
sf::IntRect areaOnScreen(Display* display, Window window) {
    XWindowAttributes attributes;
    // A window that can't be asked about gives an empty area at 0,0.
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return {};
    Window child;
    int rootX = 0, rootY = 0;
    // Translates the window's own corner to root coordinates, because the position in its
    // attributes is relative to a parent that may be a frame.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY,
                          &child);
    return {rootX, rootY, attributes.width, attributes.height};
}

// The part of a top-level window the game draws in. Wine draws a window's frame itself, around a
// child window that holds the client area; SFML on Linux draws in the window itself.
Window clientOf(Display* display, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Stays the window itself when no child is viewable; waitForWindow uses that to tell that
    // Wine's client child isn't mapped yet.
    Window client = window;
    int largest = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // Picks the viewable child with the largest area, so a narrow strip beside the client
            // area isn't taken for it.
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable &&
                attributes.width * attributes.height > largest) {
                largest = attributes.width * attributes.height;
                client = children[i];
            }
        }
    }
    if (children != nullptr)
        XFree(children);
    return client;
}

// Wine: no installer dialogs for .NET or a web engine, no desktop menu entries for the prefix.
constexpr const char* kWineQuiet[] = {"WINEDEBUG=-all",
                                      "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"};

} // namespace

// Runs a command in the background with no input and its output discarded. Returns the child's
// process id, or -1 when fork fails, which waitForProgram accepts and reports as -1.
pid_t startProgram(const std::vector<std::string>& command, const std::vector<std::string>& env,
                   const std::string& folder) {
    // execvp wants pointers to writable strings. The copies are complete before their addresses
    // are taken, and they have to live until the exec.
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        // As in a shell, 126 and 127 tell a command that couldn't be run from one that wasn't
        // found. _exit skips the exit handlers and the buffered output that the child inherited
        // from the test.
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        // These entries are added to the inherited environment and replace variables of the same
        // name. putenv keeps the pointer it is given, hence the copy, which the exec discards.
        for (const std::string& pair : env)
            putenv(strdup(pair.c_str()));
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// Gives the exit code, 128 plus the signal number for a killed program (143 for SIGTERM, 15), or
// -1 when it didn't start or ran out of time.
int waitForProgram(pid_t child, double timeoutSeconds) {
    if (child <= 0)
        return -1;
    int status = 0;
    const bool ended =
        waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, timeoutSeconds);
    if (!ended) {
        // SIGKILL can't be caught, so the blocking wait that follows just reaps the child and
        // leaves no zombie.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as they are, which readWav depends on. A file that can't be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* executableName(Platform platform) {
    return platform == Platform::Windows ? "pebblenook.exe" : "pebblenook";
}

// Wine maps drive Z: to the root of the file system, so "/tmp/a" becomes "Z:\tmp\a". The path
// given must be absolute.
std::string windowsPath(const std::string& unixPath) {
    std::string windows = "Z:" + unixPath;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

// A prefix's first process fixes the screen that all its later processes see, hence one per
// test. The files of the Windows system in drive_c are hard links into the template, which nothing
// writes to; the registry and the other files at the top, which Wine rewrites, are copied, and
// the server's own name is left for Wine to make anew.
WinePrefix::WinePrefix(const std::string& prefixPath) : path(prefixPath) {
    fs::create_directories(path);
    for (const auto& entry : fs::directory_iterator(PEBBLENOOK_WINE_TEMPLATE)) {
        const fs::path name = entry.path().filename();
        if (name == "wineserver" || name == ".pebblenook-ready")
            continue;
        // Hard links can't cross file systems, so the new prefix has to be on the template's one,
        // or the copy throws. Copying symbolic links as links keeps Wine's drive links, such as
        // the one for Z:, from being followed into the whole disk.
        if (entry.is_directory())
            fs::copy(entry.path(), fs::path(path) / name,
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                         fs::copy_options::create_hard_links);
        else
            fs::copy_file(entry.path(), fs::path(path) / name);
    }
}

WinePrefix::~WinePrefix() {
    // Ends the processes still running in this prefix, so that they don't write to its folder
    // while it is being removed. The wait is bounded, and its result is ignored.
    waitForProgram(startProgram({"wineserver", "-k"}, environment()), 30.0);
}

std::vector<std::string> WinePrefix::environment() const {
    // WINEPREFIX is what ties a command to this prefix; without it Wine would use the user's
    // default one.
    std::vector<std::string> env = {"WINEPREFIX=" + path};
    env.insert(env.end(), std::begin(kWineQuiet), std::end(kWineQuiet));
    return env;
}

// Runs a Windows program to its end on the given display. The result is that of waitForProgram,
// with -1 for a timeout.
int WinePrefix::run(const std::vector<std::string>& command, const std::string& display,
                    const std::string& folder, double timeoutSeconds) const {
    std::vector<std::string> wine = {"wine"};
    wine.insert(wine.end(), command.begin(), command.end());
    std::vector<std::string> env = environment();
    env.push_back("DISPLAY=" + display);
    return waitForProgram(startProgram(wine, env, folder), timeoutSeconds);
}

void WinePrefix::waitIdle() const {
    // `wineserver -w` returns once the prefix's server has ended, after its last process. The wait
    // lasts up to 120 seconds, and nobody is told if it runs out.
    waitForProgram(startProgram({"wineserver", "-w"}, environment()), 120.0);
}

std::string WinePrefix::onLinux(const std::string& windows) const {
    std::string unix = windows;
    if (unix.size() >= 2 && (unix[0] == 'C' || unix[0] == 'c') && unix[1] == ':')
        unix = path + "/drive_c" + unix.substr(2);
    std::replace(unix.begin(), unix.end(), '\\', '/');
    return unix;
}

const char* platformName(Platform platform) {
    return platform == Platform::Windows ? "Windows" : "Linux";
}

void PrintTo(Platform platform, std::ostream* out) { *out << platformName(platform); }

// Gives the reason why Windows tests can't run, or an empty string when they can. system.reg is
// part of the registry that Wine writes, so its presence shows that the template was set up.
std::string windowsUnavailable() {
    const std::string game =
        runtimeDir(Platform::Windows) + "/" + executableName(Platform::Windows);
    if (!fs::exists(game))
        return "no Windows build at " + game + "; scripts/build-windows.sh makes it";
    const std::string prefix = PEBBLENOOK_WINE_TEMPLATE;
    if (!fs::exists(prefix + "/system.reg"))
        return "no Wine prefix at " + prefix + "; the test windows.wine_prefix makes it";
    return "";
}

// The Windows screen leaves 80 pixels of width and 120 of height beyond 1920x1080 for the frame
// that Wine draws around the client area.
sf::Vector2u fullWindowScreen(Platform platform) {
    return platform == Platform::Windows ? sf::Vector2u(2000, 1200) : sf::Vector2u(1920, 1080);
}

XServer::XServer(unsigned width, unsigned height, unsigned depth,
                 const std::vector<std::string>& extraArgs) {
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // -displayfd lets the server choose a free number and report it through the pipe once it is
    // ready. -noreset keeps root properties after the last client disconnects; otherwise the one
    // from publishWorkArea would be lost.
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                     "-screen",   "0",          screen,
                                     "-nolisten", "tcp",        "-noreset"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
        // The child needs just the write end, which stays open across the exec because pipe()
        // doesn't mark it close-on-exec.
        close(fds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    // While this process held the write end, the read below would never see the end of the pipe if
    // the server died.
    close(fds[1]);
    std::string number;
    char c;
    // Collects the digits up to the newline: "7\n" gives display ":7".
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start");
    display = ":" + number;
}

XServer::~XServer() {
    if (pid > 0) {
        // SIGTERM lets the server remove its lock file and socket, and waiting for it keeps a
        // zombie from being left behind.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

void XServer::publishWorkArea(const sf::IntRect& area) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr)
        throw std::runtime_error("cannot open " + display);
    // Properties of format 32 are handed to Xlib as longs, whatever the size of a long; an array
    // of int would be misread where the two differ.
    const long values[4] = {area.left, area.top, area.width, area.height};
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(values), 4);
    XSync(d, False);
    XCloseDisplay(d);
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "pebblenook-test-XXXXXX").string();
    // Fills in the X's of `pattern` itself and creates the folder in the same step, so two tests
    // can't get the same one.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    // Passing an error_code keeps remove_all from throwing in the destructor; what can't be
    // removed is left.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string runtimeDir(Platform platform) {
    return platform == Platform::Windows ? PEBBLENOOK_WINDOWS_RUNTIME_DIR : PEBBLENOOK_RUNTIME_DIR;
}

std::string sourceDir() { return PEBBLENOOK_SOURCE_DIR; }

void saveShot(const sf::Image& shot, const std::string& name) {
    const std::string folder = std::string(PEBBLENOOK_BINARY_DIR) + "/screenshots";
    fs::create_directories(folder);
    // The shot is pasted onto a black 1920x1080 canvas: a larger one is cropped on the right and
    // below, a smaller one gets a black margin.
    sf::Image window;
    window.create(1920, 1080);
    window.copy(shot, 0, 0, {0, 0, 1920, 1080});
    window.saveToFile(folder + "/" + name);
}

void copyRuntime(const std::string& target) { copyRuntime(target, runtimeDir()); }

void copyRuntime(const std::string& target, const std::string& from) {
    // Subfolders are included. A file that already exists in `target` makes the copy throw, since
    // no overwrite option is given.
    fs::copy(from, target, fs::copy_options::recursive);
}

std::string sanitizerRuntimeDir() { return PEBBLENOOK_ASAN_RUNTIME_DIR; }

std::vector<std::string> sanitizerEnv(const std::string& reportDir) {
    // The sanitizers add a dot and the process id to this name, which is why sanitizerReports
    // looks for files starting with "sanitizer.".
    const std::string log = "log_path=" + reportDir + "/sanitizer";
    // A distinct exit code tells a report from the game's own failures.
    const std::string common = log + ":exitcode=86";
    std::vector<std::string> env = {
        "ASAN_OPTIONS=" + common + ":detect_leaks=1:halt_on_error=1",
        "UBSAN_OPTIONS=" + common + ":halt_on_error=1:print_stacktrace=1",
        "LSAN_OPTIONS=" + common +
            ":suppressions=" PEBBLENOOK_LSAN_SUPPRESSIONS ":print_suppressions=0",
    };
    // Mesa unloads its software driver when the game closes the display, before the leak check at
    // exit; the driver's globals go with it, and the blocks they held look leaked from a module
    // that is gone. Preloaded (after the sanitizer runtime, which must come first) it stays mapped
    // to the end.
    const std::string asan = PEBBLENOOK_ASAN_LIBRARY, driver = PEBBLENOOK_GL_DRIVER;
    // Without both libraries on disk the preload is left out, so the game still starts.
    if (!driver.empty() && fs::exists(asan) && fs::exists(driver))
        env.push_back("LD_PRELOAD=" + asan + ":" + driver);
    return env;
}

std::string sanitizerReports(const std::string& reportDir) {
    std::string reports;
    // rfind from position 0 tests just the start of the name. Each process writes its own report,
    // and they are joined under their paths; an empty result means that nothing was reported.
    for (const auto& entry : fs::directory_iterator(reportDir))
        if (entry.path().filename().string().rfind("sanitizer.", 0) == 0)
            reports += "== " + entry.path().string() + "\n" + readFile(entry.path().string());
    return reports;
}

// Opens its own connection for the one look and matches by the start of the title. It can't tell
// an unreachable display from one without such a window: both are false.
bool windowShows(const std::string& display, const std::string& name) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr)
        return false;
    const bool shows = findViewable(d, name.c_str(), true) != 0;
    XCloseDisplay(d);
    return shows;
}

int countOf(const std::string& text, const std::string& word) {
    int count = 0;
    // Moves on by the word's length, so matches don't overlap: "abab" counts once in "ababab". An
    // empty word would keep the search in place, so callers must pass a real one.
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

// The condition is tried before the clock is looked at, so it runs at least once even with a
// timeout of 0. Callers let it store what it saw, which then belongs to the last try. The steady
// clock isn't disturbed by changes to the system time.
bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        sleepSeconds(0.05);
    }
}

// Fills in the common options; the others keep their defaults for the caller to change.
GameOptions gameOptions(const std::string& display, const std::string& runtimeDir,
                        const std::string& recordTo, Platform platform) {
    GameOptions options;
    options.display = display;
    options.runtimeDir = runtimeDir;
    options.recordTo = recordTo;
    options.platform = platform;
    return options;
}

// Writes the sound configuration, starts the game and connects to its display. A failed launch
// isn't thrown: it shows as exit code 126 or 127 through running(), and a display that can't be
// opened makes waitForWindow return false.
GameProcess::GameProcess(const GameOptions& options, const std::string& scratchDir)
    : outPath(scratchDir + "/stdout.txt"), errPath(scratchDir + "/stderr.txt") {
    const bool windows = options.platform == Platform::Windows;
    // Paths that the game itself reads are named as its platform names them.
    const auto gamePath = [windows](const std::string& path) {
        return windows ? windowsPath(path) : path;
    };
    // The stream lives in an inner block, so the file is written out and closed before the fork.
    const std::string conf = scratchDir + "/alsoft.conf";
    {
        // OpenAL Soft on Windows has no ALSA: asked for it alone, it finds no device either.
        std::ofstream alsoft(conf);
        // Asking for no device overrides a recording. With neither, the null driver plays to
        // nowhere. The wave driver writes mono 16-bit samples, the sample size that readWav
        // expects.
        if (options.noAudioDevice)
            alsoft << "[general]\ndrivers=alsa\n[alsa]\ndevice=nonexistent\n";
        else if (options.recordTo.empty())
            alsoft << "[general]\ndrivers=null\n";
        else
            alsoft << "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n["
                      "wave]\nfile="
                   << gamePath(options.recordTo) << "\n";
    }
    const std::string dir =
        options.runtimeDir.empty() ? runtimeDir(options.platform) : options.runtimeDir;
    std::string executable = options.executable;
    // The native game is started by execl, which doesn't search PATH, so it gets a path relative
    // to `dir`, entered before the exec.
    if (executable.empty())
        executable = std::string(windows ? "" : "./") + executableName(options.platform);
    std::vector<std::string> env = {"DISPLAY=" + options.display, "ALSOFT_CONF=" + gamePath(conf)};
    if (windows) {
        prefix = options.winePrefix;
        // A prefix passed in stays the caller's, while one made here lives as long as this object.
        // Either way `prefix` is set, which later marks the game as running under Wine.
        if (prefix == nullptr) {
            ownPrefix = std::make_unique<WinePrefix>(scratchDir + "/wine-prefix");
            prefix = ownPrefix.get();
        }
        const std::vector<std::string> wine = prefix->environment();
        env.insert(env.end(), wine.begin(), wine.end());
    }
    // These come last because a later putenv of the same name replaces an earlier one, so a test
    // can override the variables above.
    env.insert(env.end(), options.extraEnv.begin(), options.extraEnv.end());

    pid = fork();
    if (pid == 0) {
        // The folder changes before the output files are opened, so `scratchDir` must be absolute;
        // a relative one would put them where the parent doesn't look.
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(out);
        close(err);
        // The file has been created by now, so output() reads an empty file rather than failing.
        // The game itself starts without that descriptor.
        if (options.closeStandardOutput)
            close(STDOUT_FILENO);
        if (options.closeStandardError)
            close(STDERR_FILENO);
        for (const std::string& pair : env)
            putenv(strdup(pair.c_str()));
        if (windows)
            execlp("wine", "wine", executable.c_str(), static_cast<char*>(nullptr));
        else
            execl(executable.c_str(), "pebblenook", static_cast<char*>(nullptr));
        _exit(127);
    }
    display = XOpenDisplay(options.display.c_str());
    XSetErrorHandler(ignoreXErrors);
}

GameProcess::~GameProcess() {
    // The game is killed and reaped first. Members are destroyed after this body, so a prefix
    // owned here shuts its server down once the game is gone.
    if (running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    if (display != nullptr)
        XCloseDisplay(asDisplay(display));
}

// A child can be reaped just once, so its result is kept in `exitCode`, where -1 stands for "not
// ended yet". Once it is set, later calls answer from it without asking the system again.
bool GameProcess::running() {
    if (pid <= 0 || exitCode != -1)
        return false;
    int status = 0;
    // WNOHANG makes this a look rather than a wait: 0 means that the child is still running.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == 0)
        return true;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

// On a timeout the result is -1 and the game is left running, for the destructor to end.
int GameProcess::waitExit(double timeoutSeconds) {
    waitUntil([this] { return !running(); }, timeoutSeconds);
    return running() ? -1 : exitCode;
}

// Fills in `window`, `named` and `client`, which most window members rely on, so it comes before
// them. Each stage gets the full timeout, so the total can be several times `timeoutSeconds`.
bool GameProcess::waitForWindow(double timeoutSeconds, bool moveToCorner) {
    if (display == nullptr)
        return false;
    Display* x = asDisplay(display);
    if (!waitUntil(
            [&] {
                // The wait also ends when the game exits; the check on `window` afterwards tells
                // the two outcomes apart.
                window = findViewable(x, "Pebblenook", false, &named);
                return window != 0 || !running();
            },
            timeoutSeconds) ||
        window == 0)
        return false;
    // Wine maps the child that holds the client area a moment after its window.
    const bool wine = prefix != nullptr;
    // As long as Wine has no viewable child, clientOf returns `named` itself, so the loop waits
    // for the answer to differ.
    if (wine && !waitUntil([&] { return (client = clientOf(x, named)) != named; }, timeoutSeconds))
        return false;
    if (!wine)
        client = named;
    // The first frame is drawn once something other than black shows; by then the game has
    // placed its window, and a move made now stays.
    const bool drawn = waitUntil(
        [&] {
            const sf::Image shot = screenshot();
            // Luma runs from 0 to 255 and a black screen averages 0, so a mean above 1 shows that
            // something has been drawn. regionStats clips the region if the screen is smaller.
            return regionStats(shot, {0, 0, 1920, 1080}).meanLuma > 1.0;
        },
        timeoutSeconds);
    if (moveToCorner && !wine) {
        // Without a window manager the window opens partly off-screen; bring it to the corner.
        XMoveWindow(x, window, 0, 0);
        XSync(x, False);
        // The position is polled because the window may move some time after the request, and
        // `origin` is read from it next.
        waitUntil(
            [&] {
                const sf::IntRect area = windowArea();
                return area.left == 0 && area.top == 0;
            },
            5.0);
    }
    if (moveToCorner) {
        // Done under Wine too, where the window wasn't moved: clicks and screenshots then start at
        // the client area, not at the frame.
        const sf::IntRect area = windowArea();
        origin = {area.left, area.top};
    }
    return drawn;
}

sf::IntRect GameProcess::windowArea() { return areaOnScreen(asDisplay(display), client); }

sf::IntRect GameProcess::frameArea() {
    // The top-level ancestor as it is now: a window manager may frame the window after it shows.
    Display* d = asDisplay(display);
    Window top = named, root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Follows the parents up to the child of the root. Each query returns a new list of children,
    // which is freed even though just the parent matters. If a query fails, the last window
    // reached is used.
    while (XQueryTree(d, top, &root, &parent, &children, &count) != 0) {
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    return areaOnScreen(d, top);
}

void GameProcess::takeFocus() {
    Display* d = asDisplay(display);
    // Keyboard events go to the window with the focus, and without a window manager nobody else
    // hands it over. The window has to be viewable for the server to accept this.
    XSetInputFocus(d, named, RevertToParent, CurrentTime);
    XSync(d, False);
}

double GameProcess::cpuSeconds() const {
    // Fields 14 and 15 of /proc/<pid>/stat, after the command's closing parenthesis.
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name may itself contain spaces or parentheses, so fields are counted from the
    // last closing one.
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return -1;
    // Skipping the parenthesis and the space makes the first word read field 3, where the loop's
    // index starts.
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14)
            ticks += std::stod(field);
    // Adds user and system time: at 100 ticks a second, 250 and 50 ticks make 3 seconds. Callers
    // compare two readings to get the load over a span.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void GameProcess::followWindow() {
    // Has to be called again after the window moves, or clicks and screenshots keep using the old
    // corner.
    const sf::IntRect area = windowArea();
    origin = {area.left, area.top};
}

void GameProcess::moveMouse(int x, int y) {
    Display* d = asDisplay(display);
    // Coordinates count from `origin`, so the same point in the game works wherever the window
    // lies. Screen -1 means the pointer's current one.
    XTestFakeMotionEvent(d, -1, origin.x + x, origin.y + y, CurrentTime);
    XSync(d, False);
}

void GameProcess::pressButton(unsigned button) {
    Display* d = asDisplay(display);
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XSync(d, False);
}

void GameProcess::releaseButton(unsigned button) {
    Display* d = asDisplay(display);
    XTestFakeButtonEvent(d, button, False, CurrentTime);
    XSync(d, False);
}

void GameProcess::click(int x, int y, unsigned button) {
    // The pauses give the game time to see the pointer arrive and the button held; sent in one
    // burst, press and release could fall within a single frame.
    moveMouse(x, y);
    sleepSeconds(0.05);
    pressButton(button);
    sleepSeconds(0.05);
    releaseButton(button);
}

// Takes what lies right of and below `origin`, so pixel 0,0 is the client's corner. With `origin`
// at 59,20, a 1920x1080 screen gives 1861x1060.
sf::Image GameProcess::screenshot() {
    Display* d = asDisplay(display);
    XWindowAttributes root;
    XGetWindowAttributes(d, DefaultRootWindow(d), &root);
    return screenshot({0, 0, root.width - origin.x, root.height - origin.y});
}

sf::Image GameProcess::screenshot(const sf::IntRect& area) {
    Display* d = asDisplay(display);
    Window root = DefaultRootWindow(d);
    const int width = area.width, height = area.height;
    // Read from the root window, so the picture shows what is on the screen, including whatever
    // covers the game. An area reaching off the screen makes the request fail, and the caller then
    // gets a black image of the size asked for.
    XImage* shot = XGetImage(d, root, origin.x + area.left, origin.y + area.top, width, height,
                             AllPlanes, ZPixmap);
    sf::Image image;
    image.create(width, height);
    if (shot == nullptr)
        return image;
    // Each channel scaled to 8 bits from its mask, so screens of 15, 16 or 30 bits read right.
    struct Channel {
        unsigned long mask;
        unsigned shift = 0;
        unsigned long top = 1;
        // Finds the channel's lowest bit and its largest value. Mask 0xf800 gives shift 11 and top
        // 31; a value of 16 then scales to 16 * 255 / 31 = 131. An empty mask skips the loop,
        // which would otherwise not end, and gets top 1 to keep the division valid.
        explicit Channel(unsigned long m) : mask(m) {
            while (mask != 0 && ((mask >> shift) & 1) == 0)
                ++shift;
            top = mask != 0 ? mask >> shift : 1;
        }
        sf::Uint8 of(unsigned long pixel) const {
            const unsigned long value = (pixel & mask) >> shift;
            return static_cast<sf::Uint8>(top == 255 ? value : value * 255 / top);
        }
    };
    const Channel red(shot->red_mask), green(shot->green_mask), blue(shot->blue_mask);
    // Read 32-bit pixels straight from the image: on a busy machine a slow screenshot is a late
    // look at the game.
    const bool direct = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst;
    std::vector<sf::Uint8> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned long pixel = 0;
            if (direct) {
                uint32_t word = 0;
                // Rows are stepped by bytes_per_line, since they may be padded beyond width * 4.
                // memcpy avoids an unaligned read.
                std::memcpy(&word, shot->data + y * shot->bytes_per_line + x * 4, 4);
                pixel = word;
            } else {
                pixel = XGetPixel(shot, x, y);
            }
            sf::Uint8* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = red.of(pixel);
            out[1] = green.of(pixel);
            out[2] = blue.of(pixel);
            // The screen's pixels carry no usable alpha, so the image is made opaque.
            out[3] = 0xff;
        }
    // Frees the pixel data along with the structure; by now everything needed is in `rgba`.
    XDestroyImage(shot);
    image.create(width, height, rgba.data());
    return image;
}

bool GameProcess::cursorShows() {
    Display* d = asDisplay(display);
    XFixesCursorImage* cursor = XFixesGetCursorImage(d);
    // Without an image of the cursor, it is taken to show.
    if (cursor == nullptr)
        return true;
    bool shows = false;
    // Each pixel is ARGB in an unsigned long; a hidden cursor is all alpha 0.
    for (int i = 0; i < cursor->width * cursor->height && !shows; ++i)
        shows = ((cursor->pixels[i] >> 24) & 0xff) != 0;
    XFree(cursor);
    return shows;
}

void GameProcess::resizeWindow(unsigned width, unsigned height) {
    Display* d = asDisplay(display);
    XResizeWindow(d, named, width, height);
    XSync(d, False);
    // Waits up to 5 seconds for the size to take effect, as a window manager or the game may act
    // on it late. A timeout passes silently.
    waitUntil(
        [&] {
            XWindowAttributes attributes;
            XGetWindowAttributes(d, named, &attributes);
            return attributes.width == static_cast<int>(width) &&
                   attributes.height == static_cast<int>(height);
        },
        5.0);
}

void GameProcess::minimise() {
    Display* d = asDisplay(display);
    XIconifyWindow(d, named, DefaultScreen(d));
    // Without a window manager nobody acts on the iconify request: unmap as one would.
    XUnmapWindow(d, named);
    XSync(d, False);
}

void GameProcess::restore() {
    Display* d = asDisplay(display);
    // Shows the window that minimise unmapped and puts it on top of its siblings.
    XMapRaised(d, named);
    XSync(d, False);
}

void GameProcess::requestClose() {
    Display* d = asDisplay(display);
    // Zeroed so that the unused data longs are sent as 0. This is the message a window manager
    // sends when the close button is pressed, so the game can save and exit in its own way.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = named;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the message goes to the client that created the window, which is the
    // game.
    XSendEvent(d, named, False, NoEventMask, &event);
    XSync(d, False);
}

bool GameProcess::waitWindowClosed(double timeoutSeconds) {
    Display* x = asDisplay(display);
    // A window that is merely unmapped also counts as closed; waitExit tells whether the process
    // has ended.
    return waitUntil([&] { return findViewable(x, "Pebblenook") == 0; }, timeoutSeconds);
}

// The files are read anew at each call, so these also work while the game runs and give what it
// has flushed so far.
std::string GameProcess::output() const { return readFile(outPath); }
std::string GameProcess::errors() const { return readFile(errPath); }

std::string GameProcess::uniformComplaints() const {
    // SFML writes one line 'Uniform "name" not found in shader' per name it cannot find.
    std::string complaints;
    std::istringstream lines(errors());
    for (std::string line; std::getline(lines, line);)
        if (line.find("not found in shader") != std::string::npos)
            complaints += line + "\n";
    return complaints;
}

// The region is clipped to the image, so a part outside is ignored. With nothing left, the default
// statistics come back.
RegionStats regionStats(const sf::Image& image, const sf::IntRect& region) {
    RegionStats stats;
    const sf::Vector2u size = image.getSize();
    const int right = std::min<int>(region.left + region.width, size.x);
    const int bottom = std::min<int>(region.top + region.height, size.y);
    double sum = 0, sumSquares = 0, bright = 0, count = 0;
    for (int y = std::max(region.top, 0); y < bottom; ++y)
        for (int x = std::max(region.left, 0); x < right; ++x) {
            const sf::Color c = image.getPixel(x, y);
            const double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            sum += luma;
            sumSquares += luma * luma;
            // Counts near-white pixels, such as the game's text: each channel has to exceed 200,
            // so a bright yellow with little blue doesn't count.
            bright += (c.r > 200 && c.g > 200 && c.b > 200) ? 1 : 0;
            ++count;
        }
    if (count == 0)
        return stats;
    stats.meanLuma = sum / count;
    stats.brightShare = bright / count;
    // Standard deviation, from the mean of the squares less the square of the mean. Half the
    // pixels at 0 and half at 100 give 5000 - 2500, hence a spread of 50. The max catches a tiny
    // negative result of rounding on an even surface.
    stats.lumaSpread =
        std::sqrt(std::max(0.0, sumSquares / count - stats.meanLuma * stats.meanLuma));
    return stats;
}

// Points are rounded to the nearest pixel: at scale 0.5, view point 375,250 maps to 188,125.
sf::Vector2i ViewScale::toWindow(const sf::Vector2i& view) const {
    return {static_cast<int>(std::lround(view.x * x)), static_cast<int>(std::lround(view.y * y))};
}

// The corner is rounded as a point is, while width and height are cut down: at scale 0.5 a width
// of 45 becomes 22.
sf::IntRect ViewScale::toWindow(const sf::IntRect& view) const {
    const sf::Vector2i corner = toWindow(sf::Vector2i{view.left, view.top});
    return {corner.x, corner.y, static_cast<int>(view.width * x),
            static_cast<int>(view.height * y)};
}

// Slots run row by row, four to a row: slot 5 is column 1 of row 1, at 775,550.
sf::Vector2i slotCentre(int slot) { return {375 + 400 * (slot % 4), 250 + 300 * (slot / 4)}; }

// Judges a slot by the colours in a box around its centre, 40x40 view pixels before scaling. The
// box must lie within the shot, since getPixel doesn't check its coordinates.
TargetKind targetAt(const sf::Image& shot, int slot, ViewScale scale) {
    const sf::Vector2i centre = scale.toWindow(slotCentre(slot));
    const int halfX = static_cast<int>(20 * scale.x), halfY = static_cast<int>(20 * scale.y);
    int enemy = 0, ally = 0, total = 0;
    for (int y = centre.y - halfY; y < centre.y + halfY; ++y)
        for (int x = centre.x - halfX; x < centre.x + halfX; ++x) {
            const sf::Color c = shot.getPixel(x, y);
            // One pixel can't count for both kinds: an enemy's red must exceed 170, an ally's must
            // stay under 130.
            enemy += (c.r > 170 && c.g < 140 && c.b < 90) ? 1 : 0;
            ally += (c.b > 150 && c.r < 130 && c.g > 80) ? 1 : 0;
            ++total;
        }
    // More than a quarter of the box has to match: of 1600 pixels, 401 are enough and 400 are not.
    // Stray pixels of the background therefore don't make a target.
    if (enemy * 4 > total)
        return TargetKind::Enemy;
    if (ally * 4 > total)
        return TargetKind::Ally;
    return TargetKind::Empty;
}

// Gives the lowest occupied slot, or -1 when all of them are empty.
int firstTarget(const sf::Image& shot, ViewScale scale) {
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (targetAt(shot, slot, scale) != TargetKind::Empty)
            return slot;
    return -1;
}

// One entry per pixel, row by row; textMismatch relies on that order to find neighbours. The
// region isn't clipped, so it has to lie within the shot.
std::vector<bool> textMask(const sf::Image& shot, const sf::IntRect& region) {
    std::vector<bool> mask;
    for (int y = region.top; y < region.top + region.height; ++y)
        for (int x = region.left; x < region.left + region.width; ++x) {
            const sf::Color c = shot.getPixel(x, y);
            mask.push_back(c.r > 200 && c.g > 200 && c.b > 200);
        }
    return mask;
}

// The share of differing pixels among those that are text in either mask: 10 of 100 give 0.1. Two
// blank masks count as equal. `b` must be at least as long as `a`.
double maskDifference(const std::vector<bool>& a, const std::vector<bool>& b) {
    int differ = 0, text = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        differ += a[i] != b[i] ? 1 : 0;
        text += (a[i] || b[i]) ? 1 : 0;
    }
    return text == 0 ? 0.0 : static_cast<double>(differ) / text;
}

// Compares text while forgiving a shift of one pixel, as from different antialiasing: a text pixel
// is matched when the other mask has one at the same place or next to it. 0 is a full match, 1
// none.
double textMismatch(const std::vector<bool>& a, const std::vector<bool>& b, int width) {
    const int height = width > 0 ? static_cast<int>(a.size()) / width : 0;
    const auto near = [&](const std::vector<bool>& mask, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                // Checking x and y separately keeps a pixel at the end of one row from matching
                // the start of the next.
                if (nx >= 0 && ny >= 0 && nx < width && ny < height && mask[ny * width + nx])
                    return true;
            }
        return false;
    };
    int unmatched = 0, text = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            // Each pixel is checked in both directions, so strokes lacking in `b` and extra ones
            // in it both count. With 100 text pixels in each mask and 10 unmatched in one, the
            // result is 10 / 200 = 0.05.
            for (const auto& [mask, other] : {std::pair(&a, &b), std::pair(&b, &a)})
                if (i < mask->size() && (*mask)[i]) {
                    ++text;
                    unmatched += near(*other, x, y) ? 0 : 1;
                }
        }
    // Two blank masks give 1.0, unlike in maskDifference, so text that wasn't drawn can't pass as
    // a match.
    return text == 0 ? 1.0 : static_cast<double>(unmatched) / text;
}

// Waits for a slot to go from empty to occupied between two looks, so the target returned has just
// appeared and has most of its time left. Returns -1 on a timeout.
int waitForNewTarget(GameProcess& game, double timeoutSeconds, ViewScale scale, sf::Image* seen) {
    std::vector<bool> occupied(kSlotCount,
                               true); // nothing seen yet counts as old
    int slot = -1;
    waitUntil(
        [&] {
            const sf::Image shot = game.screenshot();
            for (int s = 0; s < kSlotCount; ++s) {
                // A slot must be seen empty once before it can count as new. If several fill
                // between two looks, the highest slot number is returned.
                const bool now = targetAt(shot, s, scale) != TargetKind::Empty;
                if (now && !occupied[s])
                    slot = s;
                occupied[s] = now;
            }
            // `seen` gets the very look that found the target, and stays untouched when none
            // appears.
            if (slot >= 0 && seen != nullptr)
                *seen = shot;
            return slot >= 0;
        },
        timeoutSeconds);
    return slot;
}

// The score's white text as a mask, from a window showing the view scaled by `scale`.
std::vector<bool> scoreMask(const sf::Image& shot, ViewScale scale) {
    return textMask(shot, scale.toWindow(sf::IntRect{40, 40, 400, 60})); // "SCORE <n>"
}

// True when the score's text changed, the HUD still showing (the game-over screen has none).
bool scoreChanged(const std::vector<bool>& before, const std::vector<bool>& after) {
    int differ = 0, text = 0, textBefore = 0, textAfter = 0;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        differ += before[i] != after[i] ? 1 : 0;
        text += (before[i] || after[i]) ? 1 : 0;
        textBefore += before[i] ? 1 : 0;
        textAfter += after[i] ? 1 : 0;
    }
    // More than a tenth of the text must differ, so slight noise isn't taken for a new score. The
    // text left must exceed half of what there was: going from 400 pixels to 150 fails (300
    // against 400), as when the HUD disappears.
    return text > 0 && differ * 10 > text && textAfter * 2 > textBefore;
}

// Plays until a click changes the score or `attempts` clicks are used up. A click that comes too
// late isn't an error; the next round of the loop waits for another target.
HitAttempts hitATarget(GameProcess& game, const sf::Vector2i& rest, ViewScale scale, int attempts) {
    constexpr int kMostRestarts = 3;
    int restarts = 0;
    HitAttempts result;
    while (result.clicks < attempts && !result.scored) {
        sf::Image seen;
        const int slot = waitForNewTarget(game, 10.0, scale, &seen);
        if (slot < 0) {
            // Escapes while the clicks came too late may have ended the round: play another.
            const sf::IntRect title = scale.toWindow(sf::IntRect{600, 200, 700, 160});
            // A bright title area means that the game-over screen shows, the same test as
            // gameOverShows but scaled. Without it, or after three restarts, the attempts made so
            // far are returned.
            if (++restarts > kMostRestarts ||
                regionStats(game.screenshot(), title).brightShare <= 0.05)
                return result;
            const sf::Vector2i restart = scale.toWindow(sf::Vector2i{974, 694});
            // This click starts a new round and isn't counted in `clicks`. The pointer then goes
            // back to `rest`, as it does after each shot at a target.
            game.click(restart.x, restart.y);
            game.moveMouse(rest.x, rest.y);
            continue;
        }
        // The look that found the target is the score before the click: no time lost.
        const std::vector<bool> before = scoreMask(seen, scale);
        const sf::Vector2i centre = scale.toWindow(slotCentre(slot));
        game.click(centre.x, centre.y);
        game.moveMouse(rest.x, rest.y);
        ++result.clicks;
        // The score is compared with the look from before the click, for up to 5 seconds, so a
        // slow frame isn't mistaken for a miss.
        result.scored = waitUntil(
            [&] { return scoreChanged(before, scoreMask(game.screenshot(), scale)); }, 5.0);
    }
    return result;
}

// Draws the text as the game should show it, with the font from the built runtime folder, and
// turns it into a mask laid out like textMask of the same region. An empty mask means that the
// font or the canvas couldn't be made.
std::vector<bool> expectedTextMask(const std::string& text, unsigned size,
                                   const sf::Vector2f& position, const sf::IntRect& region) {
    sf::Font font;
    if (!font.loadFromFile(runtimeDir() + "/assets/Prompt-Regular.ttf"))
        return {};
    sf::Text drawn(text, font, size);
    // `position` is in window coordinates, while the canvas covers just the region: text at 60,45
    // in a region starting at 40,40 is drawn at 20,5.
    drawn.setPosition(
        position - sf::Vector2f(static_cast<float>(region.left), static_cast<float>(region.top)));
    sf::RenderTexture canvas;
    if (!canvas.create(static_cast<unsigned>(region.width), static_cast<unsigned>(region.height)))
        return {};
    canvas.clear(sf::Color::Black);
    canvas.draw(drawn);
    // SFML needs this before the texture is read; until then the drawing isn't finished.
    canvas.display();
    return textMask(canvas.getTexture().copyToImage(), {0, 0, region.width, region.height});
}

// Tells the backgrounds apart by the ratio of blue to red in a strip at the left, which holds up
// better than absolute brightness. The coordinates are unscaled, so the shot must reach at least
// to 280,1000.
Background backgroundOf(const sf::Image& shot) {
    const sf::IntRect strip{20, 300, 260, 700}; // left of the slots, below the HUD
    constexpr double kSkyAbove = 1.5;           // blue over red: the start sky's lowest is 3.1
    constexpr double kRingsAbove = 0.375;       // the rings' lowest is 0.40, the overlay's top 0.35
    double red = 0, blue = 0;
    // Every second pixel in both directions is plenty for a sum and takes a quarter of the reads.
    for (int y = strip.top; y < strip.top + strip.height; y += 2)
        for (int x = strip.left; x < strip.left + strip.width; x += 2) {
            const sf::Color c = shot.getPixel(x, y);
            red += c.r;
            blue += c.b;
        }
    // The floor of 1 prevents a division by zero on a strip without red. The thresholds are tried
    // from the top down: red 100 and blue 60 give 0.6, which is above 0.375 but not 1.5, hence
    // Second.
    const double blueOverRed = blue / std::max(red, 1.0);
    return blueOverRed > kSkyAbove     ? Background::Start
           : blueOverRed > kRingsAbove ? Background::Second
                                       : Background::Overlay;
}

const char* backgroundName(Background background) {
    switch (background) {
    case Background::Start:
        return "the start background";
    case Background::Second:
        return "the second background";
    case Background::Overlay:
        return "the overlay over the second background";
    }
    return "";
}

bool gameOverShows(const sf::Image& shot) {
    // The region is 112000 pixels, so more than 5600 near-white ones are needed. The coordinates
    // are those of the unscaled view.
    return regionStats(shot, {600, 200, 700, 160}).brightShare > 0.05;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads the first channel of a 16-bit WAV as floats. A file that is too short or doesn't begin
// with "RIFF" gives a default Recording, whose sample rate callers check.
Recording readWav(const std::string& path) {
    Recording recording;
    const std::string data = readFile(path);
    if (data.size() < 44 || data.compare(0, 4, "RIFF") != 0)
        return recording;
    // Walk the chunks: "fmt " gives the format, "data" the samples (its size may be unfinished).
    std::size_t at = 12;
    unsigned channels = 1;
    while (at + 8 <= data.size()) {
        const std::string id = data.substr(at, 4);
        uint32_t length = 0;
        // memcpy is used because the fields needn't be aligned. WAV numbers are little-endian, as
        // on the machines this runs on.
        std::memcpy(&length, data.data() + at + 4, 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            uint16_t channelCount = 0;
            std::memcpy(&channelCount, data.data() + body + 2, 2);
            std::memcpy(&recording.sampleRate, data.data() + body + 4, 4);
            channels = std::max<unsigned>(channelCount, 1);
        } else if (id == "data") {
            // Counts to the end of the file rather than by the chunk's length, which a recorder
            // fills in only when it closes the file. 1000 bytes of stereo make 250 frames of 4
            // bytes.
            const std::size_t frames = (data.size() - body) / (2 * channels);
            recording.samples.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                int16_t sample = 0;
                std::memcpy(&sample, data.data() + body + 2 * channels * i, 2);
                // Maps -32768 to -1 and 32767 to just under 1, the same scale as decodeTrack.
                recording.samples[i] = sample / 32768.f;
            }
            break;
        }
        // Chunks start at even offsets: one of 5 bytes takes up 6.
        at = body + length + (length & 1);
    }
    return recording;
}

double recordedSeconds(const std::string& path) {
    const Recording recording = readWav(path);
    // A file that couldn't be read has sample rate 0 and counts as 0 seconds, which also avoids
    // dividing by it.
    return recording.sampleRate == 0
               ? 0.0
               : static_cast<double>(recording.samples.size()) / recording.sampleRate;
}

// Decodes part of a sound file to mono at `sampleRate`, which should be the recording's own so
// that findExcerpt compares sample with sample. Empty when the file can't be opened.
std::vector<float> decodeTrack(const std::string& path, double from, double seconds,
                               unsigned sampleRate) {
    sf::InputSoundFile file;
    std::vector<float> mono;
    if (!file.openFromFile(path))
        return mono;
    const unsigned channels = file.getChannelCount();
    const unsigned rate = file.getSampleRate();
    file.seek(sf::seconds(static_cast<float>(from)));
    std::vector<sf::Int16> raw(static_cast<std::size_t>(seconds * rate) * channels);
    // The track may end before `seconds` have passed, so the buffer shrinks to what was actually
    // read.
    raw.resize(file.read(raw.data(), raw.size()));
    std::vector<float> source(raw.size() / channels);
    for (std::size_t i = 0; i < source.size(); ++i) {
        float sum = 0;
        for (unsigned c = 0; c < channels; ++c)
            sum += raw[i * channels + c];
        // One division both averages the channels and scales to the range from -1 to 1.
        source[i] = sum / (channels * 32768.f);
    }
    // Linear resampling is plenty for finding where a track plays.
    const double step = static_cast<double>(rate) / sampleRate;
    // Stopping while position + 1 is still inside keeps source[i + 1] valid; sources of no or one
    // sample give an empty result.
    for (double position = 0; position + 1 < source.size(); position += step) {
        const std::size_t i = static_cast<std::size_t>(position);
        const float t = static_cast<float>(position - i);
        // Position 2.25 takes three quarters of sample 2 and one quarter of sample 3.
        mono.push_back(source[i] * (1 - t) + source[i + 1] * t);
    }
    return mono;
}

// Slides the excerpt over the recording and scores each offset by normalised correlation. Volume
// cancels out: the same sound at half loudness still scores 1, and unrelated sound lies near 0.
// The work grows with the span times the excerpt's length, so narrow the span where the time is
// roughly known.
Match findExcerpt(const Recording& recording, const std::vector<float>& excerpt, double fromSeconds,
                  double toSeconds) {
    Match best;
    if (excerpt.empty() || recording.sampleRate == 0)
        return best;
    double excerptEnergy = 0;
    for (float s : excerpt)
        excerptEnergy += static_cast<double>(s) * s;
    const long first = std::max(0L, static_cast<long>(fromSeconds * recording.sampleRate));
    // The last offset still leaves room for the whole excerpt. If the excerpt is longer than the
    // recording this is negative, the loop doesn't run and the default Match comes back.
    const long last =
        std::min(static_cast<long>(toSeconds * recording.sampleRate),
                 static_cast<long>(recording.samples.size()) - static_cast<long>(excerpt.size()));
    for (long offset = first; offset <= last; ++offset) {
        double dot = 0, energy = 0;
        for (std::size_t i = 0; i < excerpt.size(); ++i) {
            const double s = recording.samples[offset + i];
            dot += s * excerpt[i];
            energy += s * s;
        }
        // Silence has no energy to divide by, so such offsets can't match.
        if (energy <= 0 || excerptEnergy <= 0)
            continue;
        const double score = dot / std::sqrt(energy * excerptEnergy);
        // A strict comparison keeps the earliest of equally good offsets. The time is counted from
        // the start of the recording, not from `fromSeconds`.
        if (score > best.score) {
            best.score = score;
            best.seconds = static_cast<double>(offset) / recording.sampleRate;
        }
    }
    return best;
}
