// The sanitizer game on displays it cannot use, on a 16-bit screen, started from other folders and
// with its standard streams closed: a plain answer or a normal game, never a hang or a crash.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.hpp"
#include "on_each_platform.hpp"

namespace fs = std::filesystem;

namespace {

using screen::kParking;
using screen::kStartButton;
const sf::IntRect kTitleRegion = screen::kTitle;
const sf::IntRect kFieldRegion = screen::kField; // background only on the start screen
// Each case's waits end, and say what they waited for, well within ctest's 180 s for it: a window
// (40 s), three targets (20 s each), the close (2 s) and the exit with its leak check (40 s).
constexpr double kWindowSeconds = 40.0;
constexpr double kTargetSeconds = 20.0;
constexpr double kCloseSeconds = 2.0; // from the close request until the window is gone
constexpr double kExitSeconds = 40.0;
constexpr int kTargetClicks = 3;
const char* const kShaderLine = "Error al cargar el shader\n";

// What every case here does with its game, the sanitizer build's or (for a Windows case) the
// Windows build's, which has no sanitizer.
class HostileStart {
protected:
    GameOptions options(const XServer& server, const std::string& folder) {
        GameOptions game = gameOptions(server.display, folder);
        game.extraEnv = sanitizerEnv(scratch.path);
        return game;
    }

    // Starts a round and clicks the targets that show: one hit proves that the images, the font
    // and the shaders were all found. Then closes the game and checks it went cleanly. A target
    // seen late in its 3 s of life may be gone before the click lands on a busy machine, so
    // the clicks go on for a few targets.
    void playAndClose(GameProcess& game) {
        ASSERT_TRUE(game.waitForWindow(kWindowSeconds))
            << "no game window within " << kWindowSeconds << " s: " << game.errors();
        EXPECT_GT(regionStats(game.screenshot(), kTitleRegion).brightShare, 0.03) << "no title";
        game.click(kStartButton.x, kStartButton.y);
        game.moveMouse(kParking.x, kParking.y);
        int slot = -1, clicks = 0;
        while (clicks < kTargetClicks &&
               waitUntil([&] { return (slot = firstTarget(game.screenshot())) >= 0; },
                         kTargetSeconds)) {
            const sf::Vector2i target = slotCentre(slot);
            game.click(target.x, target.y);
            game.moveMouse(kParking.x, kParking.y);
            ++clicks;
        }
        EXPECT_EQ(clicks, kTargetClicks)
            << "targets stopped coming: none for " << kTargetSeconds << " s";
        closeAndCheck(game);
        EXPECT_GE(countOf(game.output(), "Enemy") + countOf(game.output(), "Ally"), 1)
            << "no click hit a target: " << game.output();
    }

    void closeAndCheck(GameProcess& game) {
        game.requestClose();
        EXPECT_TRUE(game.waitWindowClosed(kCloseSeconds)) << "the window stayed after the request";
        EXPECT_EQ(game.waitExit(kExitSeconds), 0)
            << "the exit code (-1: still running " << kExitSeconds
            << " s after its window closed): " << game.errors();
        if (sanitized) {
            EXPECT_EQ(sanitizerReports(scratch.path), "");
        }
    }

    TempDir scratch;
    bool sanitized = true; // the sanitizer build, whose reports are checked
};

// The sanitizer build: it must be there, and carry the sanitizer's runtime.
class SanitizerGame : public ::testing::Test, public HostileStart {
protected:
    void SetUp() override { ASSERT_EQ(sanitizerBuildProblem(), ""); }
};

struct Refusal {
    const char* name;
    unsigned depth;
    std::vector<std::string> serverArgs;
    std::string problem; // after "pebblenook: the display :N "
};

const Refusal kRefusals[] = {
    {"NoGlx", 24, {"-extension", "GLX"}, "offers no OpenGL: its X server has no GLX extension"},
    // Xvfb turns GLX off at 8 bits; at 15 bits its only OpenGL visuals are 32 bits deep.
    {"Depth8", 8, {}, "offers no OpenGL: its X server has no GLX extension"},
    {"Depth15",
     15,
     {},
     "offers no OpenGL at its colour depth of 15 bits; set the screen to 24 bits"},
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class UnusableDisplay : public SanitizerGame, public ::testing::WithParamInterface<Refusal> {};

TEST_P(UnusableDisplay, OneLineAndExitCodeOne) {
    const Refusal& refusal = GetParam();
    XServer server(1920, 1080, refusal.depth, refusal.serverArgs);
    GameProcess game(options(server, sanitizerRuntimeDir()), scratch.path);
    EXPECT_EQ(game.waitExit(kExitSeconds), 1)
        << "the exit code (-1: still running after " << kExitSeconds << " s)";
    EXPECT_EQ(game.errors(),
              "pebblenook: the display " + server.display + " " + refusal.problem + "\n");
    EXPECT_EQ(game.output(), "");
    EXPECT_EQ(sanitizerReports(scratch.path), "");
}

INSTANTIATE_TEST_SUITE_P(Displays, UnusableDisplay, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

class ScreenDepth : public SanitizerGame, public ::testing::WithParamInterface<unsigned> {};

// Asked for 32 bits on a 16-bit screen, SFML would pick a visual X refuses for the window.
TEST_P(ScreenDepth, GamePlays) {
    XServer server(1920, 1080, GetParam());
    GameProcess game(options(server, sanitizerRuntimeDir()), scratch.path);
    playAndClose(game);
    EXPECT_EQ(game.output().find("Error"), std::string::npos) << game.output();
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenDepth, ::testing::Values(16u, 30u),
                         [](const auto& info) { return std::to_string(info.param) + "Bits"; });

// Where the game is started from, and where it lies.
enum class Start {
    RepositoryRoot, // the game in its build folder, started from the repository's root
    Root,           // the same, from the file system's root
    PlayersFolder,  // a copy in a folder whose name has spaces and letters beyond ASCII, started
                    // from the repository's root
};

struct Elsewhere {
    Platform platform;
    Start start;
};

std::string startName(Start start) {
    switch (start) {
    case Start::RepositoryRoot:
        return "RepositoryRoot";
    case Start::Root:
        return "Root";
    case Start::PlayersFolder:
        return "PlayersFolder";
    }
    return "";
}

void PrintTo(const Elsewhere& e, std::ostream* out) {
    *out << startName(e.start) << " on " << platformName(e.platform);
}

Platform platformOf(const Elsewhere& e) { return e.platform; }

// Linux plays the sanitizer build; Windows its own build under Wine, which has no sanitizer.
class StartedElsewhere : public OnEachPlatformOf<Elsewhere>, public HostileStart {
protected:
    void SetUp() override {
        OnEachPlatformOf::SetUp();
        sanitized = platform == Platform::Linux;
        if (sanitized) {
            ASSERT_EQ(sanitizerBuildProblem(), "");
        }
    }
};

// Started by its path from a folder without the game's data, the game finds its own.
TEST_P(StartedElsewhere, GameFindsItsFiles) {
    const Elsewhere where = GetParam();
    const bool windows = where.platform == Platform::Windows;
    const std::string built = windows ? runtimeDir(Platform::Windows) : sanitizerRuntimeDir();
    std::string game = built + "/" + executableName(where.platform);
    if (where.start == Start::PlayersFolder) {
        const std::string folder = scratch.path + u8"/Spiele für Zoë";
        copyRuntime(folder, built);
        game = folder + "/" + executableName(where.platform);
    }
    const sf::Vector2u screen = fullWindowScreen(where.platform);
    XServer server(screen.x, screen.y);
    const std::string from = where.start == Start::Root ? "/" : sourceDir();
    GameOptions start =
        windows ? gameOptions(server.display, from, "", Platform::Windows) : options(server, from);
    start.executable = game;
    GameProcess process(start, scratch.path);
    ASSERT_TRUE(process.waitForWindow(kWindowSeconds))
        << "no game window within " << kWindowSeconds << " s: " << process.errors();
    // The shaders were found: the background is no plain white rectangle.
    EXPECT_LT(regionStats(process.screenshot(), kFieldRegion).brightShare, 0.5);
    playAndClose(process);
    EXPECT_EQ(process.output().find("Error"), std::string::npos) << process.output();
    EXPECT_EQ(process.output().find("error"), std::string::npos) << process.output();
}

INSTANTIATE_TEST_SUITE_P(Folders, StartedElsewhere,
                         ::testing::Values(Elsewhere{Platform::Linux, Start::RepositoryRoot},
                                           Elsewhere{Platform::Linux, Start::Root},
                                           Elsewhere{Platform::Linux, Start::PlayersFolder},
                                           Elsewhere{Platform::Windows, Start::PlayersFolder}),
                         [](const auto& info) {
                             return startName(info.param.start) + "_" +
                                    platformName(info.param.platform);
                         });

// With a shader missing, SFML and the game both have something to say at start.
class ClosedStream : public SanitizerGame {
protected:
    GameOptions withoutShader(const XServer& server) {
        copyRuntime(runtime, sanitizerRuntimeDir());
        fs::remove(runtime + "/shaders/lv3shader.frag");
        return options(server, runtime);
    }
    const std::string runtime = scratch.path + "/game";
};

TEST_F(ClosedStream, StandardErrorClosed) {
    XServer server;
    GameOptions start = withoutShader(server);
    start.closeStandardError = true;
    GameProcess game(start, scratch.path);
    playAndClose(game);
    EXPECT_EQ(game.output().substr(0, std::string(kShaderLine).size()), kShaderLine);
    EXPECT_EQ(countOf(game.output(), kShaderLine), 1);
}

TEST_F(ClosedStream, StandardOutputClosed) {
    XServer server;
    GameOptions start = withoutShader(server);
    start.closeStandardOutput = true;
    GameProcess game(start, scratch.path);
    ASSERT_TRUE(game.waitForWindow(kWindowSeconds))
        << "no game window within " << kWindowSeconds << " s: " << game.errors();
    game.click(kStartButton.x, kStartButton.y);
    ASSERT_TRUE(waitUntil([&] { return firstTarget(game.screenshot()) >= 0; }, kTargetSeconds))
        << "no target appeared within " << kTargetSeconds << " s";
    closeAndCheck(game);
}

} // namespace
