// The portable Linux archive, unpacked and played as a player would: in clean Debian systems
// (root filesystems made by make_root.sh: Debian 12 and 13 with only Mesa's OpenGL and the X client
// libraries added), each game started there by in_root.sh and driven through this machine's X
// server; with one of its libraries missing; and on this machine with a PulseAudio server whose
// default output changes while it plays.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace fs = std::filesystem;

namespace {

constexpr double kStartSeconds = 30.0; // from the start until the window shows its first frame
constexpr double kCloseSeconds = 2.0;  // from the close request until the window is gone
constexpr double kFailSeconds = 10.0;  // a start that cannot load a library ends within this
// What OpenAL Soft says first when it starts (ALSOFT_LOGLEVEL=3): the archive's own library.
const char* const kOpenAlVersion = "Initializing library v1.24.3-";
const char* const kOpenAlBackends = "Supported backends: pipewire, pulse, alsa,";

// The clean system of a release: its root filesystem, made by the test portable.root_<release>.
std::string rootOf(const std::string& release) {
    return std::string(PEBBLENOOK_PORTABLE_ROOTS) + "/" + release;
}

// Unpacks the archive into `parent` (made when missing): the game's folder.
std::string unpackArchive(const std::string& parent) {
    fs::create_directories(parent);
    const pid_t tar = startProgram({"tar", "-xzf", PEBBLENOOK_PORTABLE_ARCHIVE, "-C", parent}, {});
    if (waitForProgram(tar, 60.0) != 0)
        return "";
    for (const auto& entry : fs::directory_iterator(parent))
        if (entry.is_directory() && entry.path().filename().string().rfind("pebblenook-", 0) == 0)
            return entry.path().string();
    return "";
}

// The archive's game started in `release`'s clean system from its folder `folder`, the working
// folder `from` (a path inside), its folder read-only or not; OpenAL Soft's log in the scratch
// folder.
GameOptions inRoot(const std::string& display, const std::string& release,
                   const std::string& folder, const std::string& scratch, const std::string& from,
                   bool readOnly) {
    GameOptions options = gameOptions(display, folder);
    options.executable = PEBBLENOOK_IN_ROOT;
    options.arguments = {rootOf(release), scratch, from};
    if (readOnly)
        options.arguments.push_back("--read-only");
    options.extraEnv = {"ALSOFT_LOGLEVEL=3", "ALSOFT_LOGFILE=" + scratch + "/openal.log"};
    return options;
}

// The start screen as drawn: its title over the start background.
bool startScreenShows(const sf::Image& shot) {
    const RegionStats field = regionStats(shot, screen::kField);
    return regionStats(shot, screen::kTitle).brightShare > 0.03 && field.meanLuma > 5.0 &&
           field.meanLuma < 150.0 && backgroundOf(shot) == Background::Start;
}

// A game of the archive: the start screen, the button, a round with a hit, and the close.
void playARoundWithAHit(GameProcess& game) {
    ASSERT_TRUE(game.waitForWindow(kStartSeconds)) << "no game window: " << game.errors();
    ASSERT_TRUE(waitUntil([&] { return startScreenShows(game.screenshot()); }, 10.0))
        << "no start screen";
    game.click(screen::kStartButton.x, screen::kStartButton.y);
    game.moveMouse(screen::kParking.x, screen::kParking.y);
    ASSERT_TRUE(
        waitUntil([&] { return scoreTextPixels(game.screenshot()) > kScoreShowsPixels; }, 10.0))
        << "no round's HUD after the click on the start button";
    const HitAttempts hit = hitATarget(game, screen::kParking);
    EXPECT_TRUE(hit.scored) << "none of " << hit.clicks
                            << " clicks on a fresh target changed the score on the HUD";
    game.requestClose();
    EXPECT_TRUE(game.waitWindowClosed(kCloseSeconds)) << "the window stayed after the request";
    EXPECT_EQ(game.waitExit(), 0) << game.errors();
}

// Where a case unpacks the archive and starts the game.
struct Place {
    const char* release; // the clean system: bookworm (Debian 12) or trixie (Debian 13)
    const char* folder;  // the folder the archive is unpacked in
    bool fromRoot;       // started by its full path from the system's root, not its folder
    bool readOnly;       // its folder cannot be written to
    const char* name;    // the case's
};
void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

class CleanSystem : public ::testing::TestWithParam<Place> {
protected:
    XServer server;
    TempDir scratch;
};

// The game plays, found all its files, and its sound comes from the archive's OpenAL Soft 1.24.3
// with its three backends.
TEST_P(CleanSystem, PlaysARoundWithAHitAndClosesWithTheArchivesOpenAL) {
    const Place place = GetParam();
    const std::string folder = unpackArchive(scratch.path + "/" + place.folder);
    ASSERT_NE(folder, "") << "the archive " << PEBBLENOOK_PORTABLE_ARCHIVE << " did not unpack";
    GameProcess game(inRoot(server.display, place.release, folder, scratch.path,
                            place.fromRoot ? "/" : folder, place.readOnly),
                     scratch.path);
    playARoundWithAHit(game);
    EXPECT_EQ(countOf(game.errors(), "left out"), 0) << game.errors();
    EXPECT_EQ(countOf(game.errors(), "Failed to"), 0) << game.errors();
    const std::string log = readFile(scratch.path + "/openal.log");
    EXPECT_EQ(countOf(log, kOpenAlVersion), 1) << "OpenAL Soft's log:\n" << log;
    EXPECT_EQ(countOf(log, kOpenAlBackends), 1) << "OpenAL Soft's log:\n" << log;
    std::printf("OpenAL Soft: %s\n", log.substr(0, log.find('\n')).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Archive, CleanSystem,
    ::testing::Values(Place{"bookworm", "games", false, false, "Debian12"},
                      Place{"trixie", "games", false, false, "Debian13"},
                      Place{"bookworm", u8"Spiele für Jörg & Zoë", false, false,
                            "Debian12PlayersFolder"},
                      Place{"trixie", "games", true, false, "Debian13FromTheRoot"},
                      Place{"trixie", "games", false, true, "Debian13ReadOnly"}),
    [](const auto& info) { return std::string(info.param.name); });

// A library of lib/ gone (a copy that lost a file): the start fails at once, naming it.
class MissingLibrary : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingLibrary, TheStartFailsNamingIt) {
    const std::string library = GetParam();
    XServer server;
    TempDir scratch;
    const std::string folder = unpackArchive(scratch.path + "/games");
    ASSERT_NE(folder, "") << "the archive " << PEBBLENOOK_PORTABLE_ARCHIVE << " did not unpack";
    ASSERT_TRUE(fs::remove(folder + "/lib/" + library)) << "no lib/" << library << " to take out";
    GameProcess game(inRoot(server.display, "trixie", folder, scratch.path, folder, false),
                     scratch.path);
    const int code = game.waitExit(kFailSeconds);
    EXPECT_NE(code, -1) << "the game was still running " << kFailSeconds << " s after its start";
    EXPECT_NE(code, 0);
    EXPECT_NE(game.errors().find(library), std::string::npos)
        << "its message does not name " << library << ": " << game.errors();
    std::printf("without lib/%s: exit code %d, \"%s\"\n", library.c_str(), code,
                game.errors().c_str());
}

// The audio library, a library it reads fonts with, a codec, and one a library of lib/ needs.
INSTANTIATE_TEST_SUITE_P(Archive, MissingLibrary,
                         ::testing::Values("libopenal.so.1", "libfreetype.so.6",
                                           "libvorbisfile.so.3", "libpng16.so.16"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A command run to its end: whether it succeeded, and what it printed on standard output.
struct Ran {
    bool succeeded = false;
    std::string output;
};
Ran run(const std::vector<std::string>& command, const std::string& scratch) {
    Launch how;
    how.command = command;
    how.env = {"LC_ALL=C"}; // its words untranslated
    how.outPath = scratch + "/command.txt";
    Ran ran;
    ran.succeeded = waitForProgram(launch(how), 10.0) == 0;
    ran.output = readFile(how.outPath);
    return ran;
}

// A private PulseAudio server with two outputs that play into nothing, "first" the default.
class PulseServer {
public:
    explicit PulseServer(const std::string& scratch) : scratch(scratch) {
        fs::create_directories(scratch + "/runtime");
        fs::permissions(scratch + "/runtime", fs::perms::owner_all);
        Launch how;
        how.command = {"pulseaudio",
                       "-n",
                       "--daemonize=no",
                       "--exit-idle-time=-1",
                       "--use-pid-file=no",
                       "--log-target=stderr",
                       "-L",
                       "module-native-protocol-unix auth-anonymous=1 socket=" + scratch + "/native",
                       "-L",
                       "module-null-sink sink_name=first",
                       "-L",
                       "module-null-sink sink_name=second"};
        // Its state and cookie in the scratch folder: nothing of this machine's user is touched.
        how.env = {"HOME=" + scratch, "XDG_RUNTIME_DIR=" + scratch + "/runtime",
                   "XDG_CONFIG_HOME=" + scratch + "/config"};
        how.errPath = scratch + "/pulseaudio.log";
        pid = launch(how);
        server = "unix:" + scratch + "/native";
    }
    ~PulseServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            if (waitForProgram(pid, 10.0) == -1)
                std::printf("PulseAudio did not end within 10 s of SIGTERM\n");
        }
    }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    Ran pactl(const std::vector<std::string>& arguments) const {
        std::vector<std::string> command = {"pactl", "--server=" + server};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run(command, scratch);
    }
    bool ready() const {
        return pactl({"info"}).output.find("Default Sink: first") != std::string::npos;
    }
    std::string log() const { return readFile(scratch + "/pulseaudio.log"); }

    // The streams playing: each one's id and the name of the output it plays on.
    struct Stream {
        std::string id, output;
    };
    std::vector<Stream> streams() const {
        std::vector<std::string> outputs;
        std::istringstream sinks(pactl({"list", "short", "sinks"}).output);
        for (std::string index, name, rest; sinks >> index >> name && std::getline(sinks, rest);)
            outputs.push_back(name);
        std::vector<Stream> playing;
        std::istringstream inputs(pactl({"list", "short", "sink-inputs"}).output);
        for (std::string id, sink, rest; inputs >> id >> sink && std::getline(inputs, rest);) {
            const unsigned index = std::stoul(sink);
            playing.push_back({id, index < outputs.size() ? outputs[index] : "sink " + sink});
        }
        return playing;
    }

    std::string server; // for PULSE_SERVER

private:
    std::string scratch;
    pid_t pid = -1;
};

// The sound follows the system's default output, as players' desktops change it (headphones
// plugged in): the archive's OpenAL Soft tells the game, which moves its device there. PulseAudio
// may not move the game's stream itself (OpenAL Soft's allow-moves off), so the stream on the
// new output is the game's own new one.
TEST(PulseAudio, TheSoundFollowsTheDefaultOutput) {
    TempDir scratch;
    XServer server;
    const PulseServer pulse(scratch.path + "/pulse");
    ASSERT_TRUE(waitUntil([&] { return pulse.ready(); }, 10.0))
        << "no PulseAudio server with its two outputs: " << pulse.log();
    const std::string folder = unpackArchive(scratch.path + "/games");
    ASSERT_NE(folder, "") << "the archive " << PEBBLENOOK_PORTABLE_ARCHIVE << " did not unpack";
    GameOptions options = gameOptions(server.display, folder);
    options.extraEnv = {"PULSE_SERVER=" + pulse.server,
                        "ALSOFT_CONF=" + scratch.path + "/pulse.conf"};
    std::ofstream(scratch.path + "/pulse.conf")
        << "[general]\ndrivers=pulse\n[pulse]\nallow-moves=false\n";
    GameProcess game(options, scratch.path);
    ASSERT_TRUE(game.waitForWindow(kStartSeconds)) << "no game window: " << game.errors();

    std::vector<PulseServer::Stream> streams;
    const auto playsOn = [&](const std::string& output) {
        streams = pulse.streams();
        return streams.size() == 1 && streams.front().output == output;
    };
    ASSERT_TRUE(waitUntil([&] { return playsOn("first"); }, 10.0))
        << "the game's sound does not play on the default output \"first\" alone ("
        << streams.size() << " streams)";
    const std::string firstStream = streams.front().id;

    ASSERT_TRUE(pulse.pactl({"set-default-sink", "second"}).succeeded)
        << "pactl could not make \"second\" the default output";
    ASSERT_TRUE(waitUntil([&] { return playsOn("second"); }, 5.0))
        << "the game's sound did not move to the new default output \"second\" (" << streams.size()
        << " streams" << (streams.empty() ? "" : ", on " + streams.front().output) << ")";
    EXPECT_NE(streams.front().id, firstStream) << "the same stream moved: PulseAudio moved it";
    game.requestClose();
    EXPECT_TRUE(game.waitWindowClosed(kCloseSeconds)) << "the window stayed after the request";
    EXPECT_EQ(game.waitExit(), 0) << game.errors();
}

} // namespace
