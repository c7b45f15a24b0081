// The Windows packages as a player meets them, under Wine, each test in a prefix of its own: the
// portable ZIP unpacked anywhere and played; the installer run silently, the game started through
// its Start-menu shortcut, installed again over itself and uninstalled, leaving the prefix as it
// found it; two setups at once; the game running or starting while it is uninstalled or updated,
// and another program's window with the game's title; an update of an installation in a folder
// of the player's; the player's own files beside the game; and the packages signed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace fs = std::filesystem;

namespace {

const std::string kVersion = PEBBLENOOK_VERSION;
const std::string kZip = "pebblenook-" + kVersion + "-win64.zip";
const std::string kSetup = "pebblenook-" + kVersion + "-win64-setup.exe";
const sf::IntRect kTitleRegion = screen::kTitle;
// What the setup answers when it will not go on (its own exit codes).
constexpr int kGameRunning = 3;
constexpr int kAnotherSetup = 4;

std::string package(const std::string& name) { return PEBBLENOOK_WINDOWS_PACKAGES "/" + name; }

const std::string kProfile = "C:\\users\\" + userName();
const std::string kInstallFolder = kProfile + "\\AppData\\Local\\Programs\\Pebblenook";
const std::string kShortcut =
    kProfile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Pebblenook.lnk";
const std::string kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pebblenook";
const std::string kUninstaller = kInstallFolder + "\\Uninstall.exe";
// A small Windows program (tests/windows/installer_probe.cpp): another program's window titled
// "Pebblenook", and a game caught while it starts.
const std::string kProbe = PEBBLENOOK_WINDOWS_PROBE;

// Every file and folder below `folder`, as relative paths.
std::set<std::string> filesBelow(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.insert(fs::relative(entry.path(), folder).generic_string());
    return files;
}

// What the game's folder holds once installed: the game as built, its licence, the uninstaller.
std::set<std::string> installedFiles() {
    std::set<std::string> files = filesBelow(runtimeDir(Platform::Windows));
    files.insert("LICENSE.txt");
    files.insert("Uninstall.exe");
    return files;
}

// A registry path or value as Wine's text files write it: each backslash doubled.
std::string asInRegistryFile(const std::string& text) {
    std::string escaped;
    for (char c : text)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

// The values of one registry key as Wine keeps it in its text files: name to the value as
// written there ("text" unquoted, dword:0000002a as it stands).
std::map<std::string, std::string> registryKey(const WinePrefix& prefix, const std::string& key) {
    const std::string escaped = asInRegistryFile(key);
    std::map<std::string, std::string> values;
    std::ifstream reg(prefix.path + "/user.reg");
    bool inKey = false;
    for (std::string line; std::getline(reg, line);) {
        if (!line.empty() && line[0] == '[') {
            inKey = line.rfind("[" + escaped + "]", 0) == 0;
            continue;
        }
        const auto equals = line.find("\"=");
        if (!inKey || line.empty() || line[0] != '"' || equals == std::string::npos)
            continue;
        std::string value = line.substr(equals + 2);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
            std::string plain;
            for (std::size_t i = 0; i < value.size(); ++i)
                plain += value[i] == '\\' && i + 1 < value.size() ? value[++i] : value[i];
            value = plain;
        }
        values[line.substr(1, equals - 1)] = value;
    }
    return values;
}

// A prefix as a comparison sees it: its files and folders (the user's temporary folder left
// out: NSIS runs its uninstaller from a copy there, which Windows deletes at the next restart)
// and its registry keys.
struct PrefixState {
    std::set<std::string> files;
    std::set<std::string> keys;
};

PrefixState stateOf(const WinePrefix& prefix) {
    PrefixState state;
    const fs::path root = prefix.path;
    const fs::path temp = prefix.onLinux(kProfile + "\\Temp");
    for (auto entry = fs::recursive_directory_iterator(root);
         entry != fs::recursive_directory_iterator(); ++entry) {
        if (entry->path() == root / "dosdevices" || entry->path() == temp) {
            entry.disable_recursion_pending();
            continue;
        }
        state.files.insert(fs::relative(entry->path(), root).generic_string());
    }
    for (const char* reg : {"system.reg", "user.reg", "userdef.reg"}) {
        std::ifstream in(root / reg);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '[')
                state.keys.insert(line.substr(0, line.find(']') + 1));
    }
    return state;
}

std::string difference(const std::set<std::string>& before, const std::set<std::string>& after) {
    std::string listed;
    for (const std::string& item : after)
        if (before.count(item) == 0)
            listed += "  + " + item + "\n";
    for (const std::string& item : before)
        if (after.count(item) == 0)
            listed += "  - " + item + "\n";
    return listed;
}

// A Windows shortcut (.lnk): where it points, the folder it starts in, its icon.
struct Shortcut {
    std::string target;
    std::string workingFolder;
    std::string icon;
};

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

Shortcut readShortcut(const std::string& path) {
    constexpr std::uint32_t kHasIdList = 0x1, kHasLinkInfo = 0x2, kIsUnicode = 0x80;
    // The optional strings, in the order they are stored.
    constexpr std::uint32_t kStrings[] = {0x4, 0x8, 0x10, 0x20, 0x40};
    constexpr std::uint32_t kWorkingFolder = 0x10, kIcon = 0x40;
    const std::string bytes = readFile(path);
    Shortcut shortcut;
    if (bytes.size() < 0x4c || littleEndian(bytes, 0, 4) != 0x4c)
        return shortcut;
    const std::uint32_t flags = littleEndian(bytes, 0x14, 4);
    std::size_t at = 0x4c;
    if (flags & kHasIdList)
        at += 2 + littleEndian(bytes, at, 2);
    if (flags & kHasLinkInfo) {
        const auto cString = [&](std::size_t from) { return std::string(bytes.c_str() + from); };
        shortcut.target = cString(at + littleEndian(bytes, at + 16, 4)) +
                          cString(at + littleEndian(bytes, at + 24, 4));
        at += littleEndian(bytes, at, 4);
    }
    for (std::uint32_t string : kStrings) {
        if (!(flags & string))
            continue;
        const std::uint32_t count = littleEndian(bytes, at, 2);
        const int width = (flags & kIsUnicode) ? 2 : 1;
        std::string text;
        for (std::uint32_t i = 0; i < count; ++i)
            text += static_cast<char>(littleEndian(bytes, at + 2 + i * width, width));
        at += 2 + count * width;
        while (!text.empty() && text.back() == '\0') // Wine counts the terminating zero
            text.pop_back();
        if (string == kWorkingFolder)
            shortcut.workingFolder = text;
        if (string == kIcon)
            shortcut.icon = text;
    }
    return shortcut;
}

class WindowsPackage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(windowsUnavailable(), "");
        for (const std::string& name : {kZip, kSetup})
            ASSERT_TRUE(fs::exists(package(name)))
                << "no " << package(name) << "; the test windows.packages makes it";
    }

    // Plays a Windows game until its start screen shows, then closes it: exit code 0.
    void playAndClose(const std::string& game, const std::string& folder) {
        GameOptions options = gameOptions(server.display, folder, "", Platform::Windows);
        options.executable = game;
        options.winePrefix = &prefix;
        GameProcess process(options, scratch.path);
        ASSERT_TRUE(process.waitForWindow(60.0)) << game;
        EXPECT_TRUE(waitUntil(
            [&] { return regionStats(process.screenshot(), kTitleRegion).brightShare > 0.03; },
            10.0))
            << "no start screen from " << game;
        process.requestClose();
        EXPECT_EQ(process.waitExit(), 0) << game;
        EXPECT_EQ(process.output(), "") << game;
    }

    int setup(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {package(kSetup)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return prefix.run(command, server.display, scratch.path);
    }

    // Installs, and waits until Wine has written the registry.
    void install() {
        ASSERT_EQ(setup({"/S"}), 0);
        prefix.waitIdle();
    }

    void expectInstalled(const char* when) {
        const fs::path folder = prefix.onLinux(kInstallFolder);
        ASSERT_TRUE(fs::is_directory(folder)) << when;
        EXPECT_EQ(difference(installedFiles(), filesBelow(folder)), "") << when;
        EXPECT_TRUE(fs::exists(prefix.onLinux(kShortcut))) << when;
        EXPECT_EQ(registryKey(prefix, kUninstallKey)["DisplayVersion"], kVersion) << when;
    }

    const sf::Vector2u screen = fullWindowScreen(Platform::Windows);
    XServer server{screen.x, screen.y};
    TempDir scratch;
    WinePrefix prefix{scratch.path + "/prefix"};
};

TEST_F(WindowsPackage, TheZipUnpackedAnywherePlays) {
    const std::string folder = scratch.path + u8"/Spiele für Zoë";
    fs::create_directories(folder);
    const std::string unpack = "cd '" + folder + "' && cmake -E tar xf '" + package(kZip) + "'";
    ASSERT_EQ(std::system(unpack.c_str()), 0) << unpack;
    // One top folder, holding the game as built and its licence.
    const std::set<std::string> top = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }();
    ASSERT_EQ(top, std::set<std::string>{"pebblenook-" + kVersion + "-win64"});
    const std::string game = folder + "/pebblenook-" + kVersion + "-win64";
    std::set<std::string> expected = filesBelow(runtimeDir(Platform::Windows));
    expected.insert("LICENSE.txt");
    EXPECT_EQ(difference(expected, filesBelow(game)), "");
    for (const char* licence : {"Pebblenook", "SFML", "OpenAL-Soft", "FreeType", "Ogg", "Vorbis",
                                "FLAC", "MinGW-w64", "README"})
        EXPECT_TRUE(fs::exists(game + "/licences/" + licence + ".txt")) << licence;
    EXPECT_NE(
        readFile(game + "/licences/OpenAL-Soft.txt").find("https://github.com/kcat/openal-soft"),
        std::string::npos)
        << "OpenAL Soft's notice does not say where its source is";

    // Started by its path from another folder.
    ASSERT_NO_FATAL_FAILURE(playAndClose(game + "/pebblenook.exe", scratch.path));
}

TEST_F(WindowsPackage, TheInstallerInstallsUpdatesAndUninstallsCleanly) {
    // Wine's own first-run keys and files come with the first game it plays; then the prefix is
    // as a player's machine before the installer.
    ASSERT_NO_FATAL_FAILURE(
        playAndClose(runtimeDir(Platform::Windows) + "/pebblenook.exe", scratch.path));
    prefix.waitIdle();
    const PrefixState before = stateOf(prefix);

    ASSERT_NO_FATAL_FAILURE(install());
    expectInstalled("after installing");
    // The shortcut starts the game in its own folder, with its icon.
    const Shortcut shortcut = readShortcut(prefix.onLinux(kShortcut));
    EXPECT_EQ(shortcut.target, kInstallFolder + "\\pebblenook.exe");
    EXPECT_EQ(shortcut.workingFolder, kInstallFolder);
    EXPECT_EQ(shortcut.icon, kInstallFolder + "\\pebblenook.exe");
    // "Installed apps" shows it from the user's uninstall key.
    std::map<std::string, std::string> key = registryKey(prefix, kUninstallKey);
    EXPECT_EQ(key["DisplayName"], "Pebblenook");
    EXPECT_EQ(key["Publisher"], "The Pebblenook developers");
    EXPECT_EQ(key["DisplayIcon"], kInstallFolder + "\\pebblenook.exe,0");
    EXPECT_EQ(key["InstallLocation"], kInstallFolder);
    EXPECT_EQ(key["UninstallString"], "\"" + kInstallFolder + "\\Uninstall.exe\"");
    EXPECT_EQ(key["QuietUninstallString"], "\"" + kInstallFolder + "\\Uninstall.exe\" /S");
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(prefix.onLinux(kInstallFolder)))
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    const long kilobytes =
        std::stol(key["EstimatedSize"].substr(std::string("dword:").size()), nullptr, 16);
    EXPECT_NEAR(kilobytes, static_cast<long>(bytes / 1024), 64)
        << "EstimatedSize " << key["EstimatedSize"];

    // The shortcut's target, started from another folder.
    ASSERT_NO_FATAL_FAILURE(playAndClose(shortcut.target, scratch.path));

    // Installed again over itself, as an update is: the game is whole and still plays.
    ASSERT_NO_FATAL_FAILURE(install());
    expectInstalled("after installing over the installation");
    ASSERT_NO_FATAL_FAILURE(playAndClose(shortcut.target, scratch.path));
    prefix.waitIdle();

    // Uninstalled as "Installed apps" does it quietly.
    EXPECT_EQ(prefix.run({kInstallFolder + "\\Uninstall.exe", "/S"}, server.display), 0);
    prefix.waitIdle();
    const PrefixState after = stateOf(prefix);
    EXPECT_EQ(difference(before.files, after.files), "") << "files and folders left or taken";
    EXPECT_EQ(difference(before.keys, after.keys), "") << "registry keys left or taken";
    // What is left in the temporary folder is the uninstaller's own copy, which it has asked
    // Windows to delete at the next restart.
    std::string pending;
    std::ifstream system(prefix.path + "/system.reg");
    for (std::string line; std::getline(system, line);)
        if (line.rfind("\"PendingFileRenameOperations\"", 0) == 0)
            pending += line;
    const fs::path temp = prefix.onLinux(kProfile + "\\Temp");
    std::printf("left in the user's temporary folder:");
    for (const auto& entry : fs::recursive_directory_iterator(temp)) {
        std::string windows = kProfile + "\\Temp\\" + fs::relative(entry.path(), temp).string();
        std::replace(windows.begin(), windows.end(), '/', '\\');
        std::printf(" %s", windows.c_str());
        EXPECT_NE(pending.find(asInRegistryFile(windows)), std::string::npos)
            << windows << " is left in the temporary folder, not to be deleted at the restart";
    }
    std::printf("\n");
}

// While one setup waits for the player, a second one changes nothing and says so.
TEST_F(WindowsPackage, OneSetupAtATime) {
    GameOptions first = gameOptions(server.display, scratch.path, "", Platform::Windows);
    first.executable = package(kSetup);
    first.winePrefix = &prefix;
    GameProcess waiting(first, scratch.path);
    ASSERT_TRUE(waitUntil([&] { return windowShows(server.display, "Pebblenook Setup"); }, 60.0))
        << "the first setup's window did not show";

    EXPECT_EQ(setup({"/S"}), kAnotherSetup);
    EXPECT_FALSE(fs::exists(prefix.onLinux(kInstallFolder)));
    EXPECT_FALSE(fs::exists(prefix.onLinux(kShortcut)));
    EXPECT_TRUE(waiting.running()) << "the first setup went away";
}

// While the game runs, neither the uninstaller nor a setup over it touches a file, and the game
// stays installed; once it is closed, both work.
TEST_F(WindowsPackage, NothingIsRemovedOrReplacedUnderTheRunningGame) {
    ASSERT_NO_FATAL_FAILURE(install());
    const std::set<std::string> installed = filesBelow(prefix.onLinux(kInstallFolder));
    {
        GameOptions options = gameOptions(server.display, scratch.path, "", Platform::Windows);
        options.executable = kInstallFolder + "\\pebblenook.exe";
        options.winePrefix = &prefix;
        GameProcess game(options, scratch.path);
        ASSERT_TRUE(game.waitForWindow(60.0));
        // In place (_?=), the uninstaller's own exit code comes back.
        EXPECT_EQ(prefix.run({kInstallFolder + "\\Uninstall.exe", "/S", "_?=" + kInstallFolder},
                             server.display),
                  kGameRunning);
        EXPECT_EQ(setup({"/S"}), kGameRunning);
        EXPECT_EQ(difference(installed, filesBelow(prefix.onLinux(kInstallFolder))), "");
        EXPECT_TRUE(game.running());
        game.requestClose();
        EXPECT_EQ(game.waitExit(), 0);
    }
    prefix.waitIdle();
    expectInstalled("after both were refused");

    EXPECT_EQ(prefix.run({kInstallFolder + "\\Uninstall.exe", "/S"}, server.display), 0);
    prefix.waitIdle();
    EXPECT_FALSE(fs::exists(prefix.onLinux(kInstallFolder)));
    EXPECT_TRUE(registryKey(prefix, kUninstallKey).empty());
}

// The game is known by the mutex it holds from the first line of its main: another program's
// window with the game's title (Explorer's, on the game's folder) stops neither the setup nor the
// uninstaller, and a game still starting, its window not yet open, stops both.
TEST_F(WindowsPackage, TheGameIsKnownByItsMutexNotByAWindowTitle) {
    ASSERT_TRUE(fs::exists(kProbe)) << "no " << kProbe << "; scripts/build-windows.sh makes it";
    ASSERT_NO_FATAL_FAILURE(install());
    {
        GameOptions options = gameOptions(server.display, scratch.path, "", Platform::Windows);
        options.executable = kProbe;
        options.winePrefix = &prefix;
        GameProcess other(options, scratch.path);
        ASSERT_TRUE(waitUntil([&] { return windowShows(server.display, "Pebblenook"); }, 60.0))
            << "the other program's window did not show";
        EXPECT_EQ(setup({"/S"}), 0) << "the setup took another program's window for the game";
        EXPECT_TRUE(fs::exists(prefix.onLinux(kInstallFolder + "\\pebblenook.exe")));
        // In place (_?=), the uninstaller's own exit code comes back.
        EXPECT_EQ(prefix.run({kUninstaller, "/S", "_?=" + kInstallFolder}, server.display), 0)
            << "the uninstaller took another program's window for the game";
        EXPECT_FALSE(fs::exists(prefix.onLinux(kInstallFolder + "\\pebblenook.exe")));
        EXPECT_TRUE(other.running());
        EXPECT_EQ(prefix.run({kProbe, "close"}, server.display), 0);
        EXPECT_EQ(other.waitExit(), 0);
    }
    prefix.waitIdle();

    ASSERT_NO_FATAL_FAILURE(install());
    expectInstalled("before the game starts");
    const std::set<std::string> installed = filesBelow(prefix.onLinux(kInstallFolder));
    // The probe starts the game and holds it still once its mutex is there.
    ASSERT_EQ(
        prefix.run({kProbe, "catch-start", kInstallFolder + "\\pebblenook.exe"}, server.display), 0)
        << "the game was not caught starting, before its window";
    EXPECT_FALSE(windowShows(server.display, "Pebblenook"));
    EXPECT_EQ(setup({"/S"}), kGameRunning);
    EXPECT_EQ(prefix.run({kUninstaller, "/S", "_?=" + kInstallFolder}, server.display),
              kGameRunning);
    EXPECT_EQ(difference(installed, filesBelow(prefix.onLinux(kInstallFolder))), "");
    ASSERT_EQ(prefix.run({kProbe, "resume"}, server.display), 0);
    EXPECT_TRUE(waitUntil([&] { return windowShows(server.display, "Pebblenook"); }, 60.0))
        << "the game did not go on once let go";
    EXPECT_EQ(prefix.run({kProbe, "close"}, server.display), 0);
    prefix.waitIdle(); // the game has ended
    expectInstalled("after both were refused");
}

// An update of an installation in a folder of the player's choice goes into that folder, and
// nothing into the default one.
TEST_F(WindowsPackage, AnUpdateStaysInThePlayersFolder) {
    const std::string custom = "C:\\Games\\Pebblenook";
    ASSERT_EQ(setup({"/S", "/D=" + custom}), 0);
    prefix.waitIdle();
    ASSERT_TRUE(fs::exists(prefix.onLinux(custom + "\\pebblenook.exe")));

    ASSERT_EQ(setup({"/S"}), 0);
    prefix.waitIdle();
    EXPECT_EQ(difference(installedFiles(), filesBelow(prefix.onLinux(custom))), "");
    EXPECT_FALSE(fs::exists(prefix.onLinux(kInstallFolder)))
        << "the update went into the default folder";
    std::map<std::string, std::string> key = registryKey(prefix, kUninstallKey);
    EXPECT_EQ(key["InstallLocation"], custom);
    EXPECT_EQ(key["DisplayVersion"], kVersion);
}

// The uninstaller takes away what the setup wrote and nothing else: installed into a folder that
// already holds a file of the player's, and given more of them after installing, it leaves
// those files and their folders as they were.
TEST_F(WindowsPackage, TheUninstallerNeverTakesThePlayersFiles) {
    const std::string folder = "C:\\Games\\Mine";
    const fs::path onLinux = prefix.onLinux(folder);
    const std::map<std::string, std::string> before = {{"notes.txt", "written before\n"}};
    const std::map<std::string, std::string> after = {{"scores.txt", "written after\n"},
                                                      {"assets/my-crosshair.png", "mine\n"}};
    fs::create_directories(onLinux);
    for (const auto& [name, text] : before)
        std::ofstream(onLinux / name) << text;
    ASSERT_EQ(setup({"/S", "/D=" + folder}), 0);
    prefix.waitIdle();
    ASSERT_TRUE(fs::exists(onLinux / "pebblenook.exe"));
    for (const auto& [name, text] : after)
        std::ofstream(onLinux / name) << text;

    EXPECT_EQ(prefix.run({folder + "\\Uninstall.exe", "/S"}, server.display), 0);
    prefix.waitIdle();
    ASSERT_TRUE(fs::is_directory(onLinux)) << "the uninstaller took the player's folder";
    std::set<std::string> players = {"assets"};
    for (const auto* files : {&before, &after})
        for (const auto& [name, text] : *files) {
            players.insert(name);
            EXPECT_EQ(fs::exists(onLinux / name) ? readFile((onLinux / name).string()) : "", text)
                << "the uninstaller took or changed the player's " << name;
        }
    EXPECT_EQ(difference(players, filesBelow(onLinux)), "")
        << "what is left is not exactly the player's own";
    EXPECT_TRUE(registryKey(prefix, kUninstallKey).empty());
}

// Run to its end; what it wrote to standard output and error, and its exit status.
std::pair<int, std::string> commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return {-1, "could not run " + command};
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    return {pclose(pipe), output};
}

// With a certificate and key named, the game in both packages, the setup and the uninstaller it
// writes carry a valid signature by that certificate; without them (the packages the other tests
// use), nothing is signed. The certificate is a throwaway self-signed one, trusted for the check.
TEST_F(WindowsPackage, ACertificateSignsEveryExecutable) {
    const std::string cert = scratch.path + "/cert.pem", key = scratch.path + "/key.pem";
    const auto [made, why] = commandOutput(
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Pebblenook test signer' "
        "-addext extendedKeyUsage=codeSigning -keyout '" +
        key + "' -out '" + cert + "'");
    ASSERT_EQ(made, 0) << why;
    const std::string signedDir = scratch.path + "/signed";
    const auto [packed, log] = commandOutput(
        "PEBBLENOOK_SIGN_CERT='" + cert + "' PEBBLENOOK_SIGN_KEY='" + key +
        "' cpack --config '" PEBBLENOOK_WINDOWS_CPACK_CONFIG "' -B '" + signedDir + "'");
    ASSERT_EQ(packed, 0) << log;
    const std::string unpacked = scratch.path + "/unpacked";
    fs::create_directories(unpacked);
    const std::string unzip =
        "cd '" + unpacked + "' && cmake -E tar xf '" + signedDir + "/" + kZip + "'";
    ASSERT_EQ(std::system(unzip.c_str()), 0) << unzip;
    const std::string setupExe = signedDir + "/" + kSetup;
    ASSERT_EQ(prefix.run({setupExe, "/S"}, server.display), 0);
    prefix.waitIdle();

    const auto verify = [&](const std::string& file) {
        return commandOutput("osslsigncode verify -CAfile '" + cert + "' -in '" + file + "'");
    };
    for (const std::string& file :
         {unpacked + "/pebblenook-" + kVersion + "-win64/pebblenook.exe", setupExe,
          prefix.onLinux(kUninstaller), prefix.onLinux(kInstallFolder + "\\pebblenook.exe")}) {
        const auto [status, report] = verify(file);
        EXPECT_EQ(status, 0) << file << ":\n" << report;
        EXPECT_NE(report.find("Pebblenook test signer"), std::string::npos) << file << report;
    }
    // Unsigned without a certificate.
    for (const std::string& file : {package(kSetup)}) {
        const auto [status, report] = verify(file);
        EXPECT_NE(status, 0) << file << " is signed:\n" << report;
    }
}

} // namespace
