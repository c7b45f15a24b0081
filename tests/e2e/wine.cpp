#include "wine.hpp"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>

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
    std::vector<std::string> wine = {"wine"};
    wine.insert(wine.end(), command.begin(), command.end());
    std::vector<std::string> env = environment();
    env.push_back("DISPLAY=" + display);
    return waitForProgram(startProgram(wine, env, folder), timeoutSeconds);
}

void WinePrefix::waitIdle() const {
    waitForProgram(startProgram({"wineserver", "-w"}, environment()), 120.0);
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
