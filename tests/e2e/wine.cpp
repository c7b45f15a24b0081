#include "wine.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include "files.hpp"
#include "processes.hpp"

namespace fs = std::filesystem;

namespace {

// Wine kept quiet, as tests/windows/quiet_wine.env says for every Windows program of the tests.
std::vector<std::string> quietWine() {
    std::vector<std::string> pairs;
    std::istringstream lines(readFile(PEBBLENOOK_QUIET_WINE));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            pairs.push_back(line);
    if (pairs.empty())
        throw std::runtime_error("no Wine settings in " PEBBLENOOK_QUIET_WINE);
    return pairs;
}

// Wine's own failures to start a program, before the program runs: it exits with 1 and says why
// on a line that begins "wine: " (no server, a server directory it cannot use). A program's own
// exit code, and Wine's other complaints (a program it cannot find or load), are not these.
bool wineFailedToStart(int code, const std::string& said) {
    return code == 1 &&
           (said.rfind("wine: ", 0) == 0 || said.find("\nwine: ") != std::string::npos);
}

} // namespace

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
        if (entry.is_directory())
            fs::copy(entry.path(), fs::path(path) / name,
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                         fs::copy_options::create_hard_links);
        else
            fs::copy_file(entry.path(), fs::path(path) / name);
    }
}

WinePrefix::~WinePrefix() {
    waitForProgram(startProgram({"wineserver", "-k"}, environment()), 30.0);
}

std::vector<std::string> WinePrefix::environment() const {
    std::vector<std::string> env = {"WINEPREFIX=" + path};
    const std::vector<std::string> quiet = quietWine();
    env.insert(env.end(), quiet.begin(), quiet.end());
    return env;
}

int WinePrefix::run(const std::vector<std::string>& command, const std::string& display,
                    const std::string& folder, double timeoutSeconds) const {
    Launch how;
    how.command = {"wine"};
    how.command.insert(how.command.end(), command.begin(), command.end());
    how.env = environment();
    how.env.push_back("DISPLAY=" + display);
    how.folder = folder;
    // What Wine and the program say goes beside the prefix, and into the test's output when the
    // program fails: a Wine that could not start it says why only there.
    how.errPath = path + "-output.txt";
    for (int attempt = 1;; ++attempt) {
        const int code = waitForProgram(launch(how), timeoutSeconds);
        const std::string said = readFile(how.errPath);
        if (code == 0)
            return code;
        if (wineFailedToStart(code, said) && attempt == 1) {
            std::fprintf(stderr, "Wine did not start %s, and is asked once more:\n%s\n",
                         command.front().c_str(), said.c_str());
            waitIdle();
            continue;
        }
        std::fprintf(stderr, "%s ended with %d%s\n%s\n", command.front().c_str(), code,
                     said.empty() ? ", saying nothing" : ", saying:", said.c_str());
        return code;
    }
}

void WinePrefix::waitIdle() const {
    Launch how;
    how.command = {"wineserver", "-w"};
    how.env = environment();
    how.errPath = path + "-server.txt";
    const int code = waitForProgram(launch(how), 120.0);
    if (code == 0)
        return;
    const std::string why =
        code == -1 ? "it did not end within 120 s" : "it ended with " + std::to_string(code);
    std::fprintf(stderr, "waiting for Wine's server to end: %s, saying:\n%s\n", why.c_str(),
                 readFile(how.errPath).c_str());
}

std::string userName() {
    const passwd* user = getpwuid(getuid());
    return user != nullptr ? user->pw_name : "root";
}

std::string WinePrefix::onLinux(const std::string& windows) const {
    std::string unix = windows;
    if (unix.size() >= 2 && (unix[0] == 'C' || unix[0] == 'c') && unix[1] == ':')
        unix = path + "/drive_c" + unix.substr(2);
    std::replace(unix.begin(), unix.end(), '\\', '/');
    return unix;
}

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

sf::Vector2u fullWindowScreen(Platform platform) {
    return platform == Platform::Windows ? sf::Vector2u(2000, 1200) : sf::Vector2u(1920, 1080);
}
