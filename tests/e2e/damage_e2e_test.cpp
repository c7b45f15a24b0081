// Every file the game reads, damaged in every way we can think of, one at a time, on the
// sanitizer build: the game must report exactly what it reports for that file, play on where it
// can, close within 2 s of the request and exit cleanly with no memory error, undefined behaviour
// or leak of ours. A directory, a FIFO or a huge picture in place of a file must not hang it.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include "harness.hpp"
#include "on_each_platform.hpp"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

enum class Damage { Missing, Empty, Half, RandomBytes, Directory, Fifo, Oversized };

// What the game does when the file cannot be used.
enum class Reaction {
    Quiet,         // nothing of the game's own on standard output
    ShaderLine,    // one line "Error al cargar el shader"
    SoundMessage,  // the sound's own message, with no line break
    TextureLines,  // "textura no cargada level" and a line break at each spawn of that kind
    NoStartButton, // the start button has no image, so nothing can be clicked to start a round
};

struct RuntimeFile {
    const char* path;    // in the runtime folder
    Reaction unusable;   // when SFML rejects it
    const char* message; // for SoundMessage
    bool halfStillLoads; // SFML still accepts the first half of the file
};

// A directory, a FIFO and a picture far too big to show count as missing for every kind.
// Truncated to half: stb_image rejects every PNG ("Corrupt PNG": its last IDAT chunk is cut
// short). FreeType still opens the font's face from its table directory, and only glyphs that
// lie past the cut fail. A Vorbis file keeps loading as long as its three header packets are
// whole: the long tracks and the two longer effects then play shorter, while the three enemy hits
// are so short that half of them cuts into the setup header and SFML rejects them
// ("format not supported"). Empty files and random bytes fail for every kind.
const RuntimeFile kFiles[] = {
    {"assets/enemy.png", Reaction::TextureLines, "", false},
    {"assets/allied.png", Reaction::TextureLines, "", false},
    {"assets/player1.png", Reaction::NoStartButton, "", false},
    {"assets/player2.png", Reaction::Quiet, "", false},
    {"assets/Prompt-Regular.ttf", Reaction::Quiet, "", true},
    {"sounds/enemy1.ogg", Reaction::SoundMessage, "error al cargar sonido enemy1", false},
    {"sounds/enemy2.ogg", Reaction::SoundMessage, "error al cargar sonido enemy2", false},
    {"sounds/enemy3.ogg", Reaction::SoundMessage, "error al cargar sonido enemy3", false},
    {"sounds/allied.ogg", Reaction::SoundMessage, "error al cargar sonido allied", true},
    {"sounds/enemyx.ogg", Reaction::SoundMessage, "error al cargar sonido enemyx", true},
    {"sounds/menu.ogg", Reaction::Quiet, "", true},
    {"sounds/theme.ogg", Reaction::Quiet, "", true},
    {"shaders/startbshader.frag", Reaction::ShaderLine, "", false},
    {"shaders/bshader.frag", Reaction::ShaderLine, "", false},
    {"shaders/lv3shader.frag", Reaction::ShaderLine, "", false},
};

void PrintTo(const RuntimeFile& file, std::ostream* out) { *out << file.path; }

constexpr std::uint32_t kNoiseSeed = 20261215; // the same random bytes on every run

// The picture of the Oversized damage: a real PNG, black, 16000 pixels square (a gigabyte once
// decoded), which costs 40 KB on disk.
constexpr unsigned kOversizedSide = 16000;

const char* const kShaderMessage = "Error al cargar el shader";
const char* const kTextureMessage = "textura no cargada level";
// What hits and escapes print, with no separator around them.
const char* const kPlayWords[] = {"Enemy", "Ally", "eliminado"};

using screen::kRestartButton;
using screen::kStartButton;
using screen::kStartButtonImage;
const sf::IntRect kTitleRegion = screen::kTitle;
// The first target comes within 3 s of the start, and the clicks go round all slots in well
// under its 3 s of life.
constexpr double kPlaySeconds = 6.0;
// "SCORE 0" covers about 400 pixels of the score's region; it shows within a frame or two of the
// start click.
constexpr int kMinScoreTextPixels = 150;
constexpr double kScoreShowsSeconds = 2.0;
constexpr double kCloseSeconds = 2.0; // from the close request until the window is gone
// Each case's waits end, and say what they waited for, well within ctest's 180 s for it: the
// window (40 s), the play (55 s), the close and the exit with its leak check (35 s), and a Windows
// prefix's end (30 s).
constexpr double kWindowSeconds = 40.0;
constexpr double kPlayLimitSeconds = 55.0;
constexpr double kExitSeconds = 35.0;

// True when the middle of a slot holds the enemy's red-orange or the ally's blue shield.
bool targetShows(const sf::Image& shot) { return firstTarget(shot) >= 0; }

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    appendBigEndian(png, static_cast<std::uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A valid PNG of `side` x `side` black pixels: one bit of grey each, every row filtered "none".
std::string blackPng(unsigned side) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian(header, side);
    appendBigEndian(header, side);
    header +=
        std::string("\x01\x00\x00\x00\x00", 5); // depth 1, grey, deflate, filter, no interlace
    appendChunk(png, "IHDR", header);

    const std::string row(1 + (side + 7) / 8, '\0');
    std::string compressed;
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string buffer(1 << 16, '\0');
    for (unsigned y = 0; y <= side; ++y) {
        const bool last = y == side;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(buffer.data(), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", "");
    return png;
}

void damage(const std::string& path, Damage kind) {
    const std::string bytes = readFile(path);
    switch (kind) {
    case Damage::Missing:
        fs::remove(path);
        break;
    case Damage::Empty:
        writeBytes(path, "");
        break;
    case Damage::Half:
        writeBytes(path, bytes.substr(0, bytes.size() / 2));
        break;
    case Damage::RandomBytes: {
        std::mt19937 noise(kNoiseSeed);
        std::string random(bytes.size(), '\0');
        for (char& c : random)
            c = static_cast<char>(noise() & 0xff);
        writeBytes(path, random);
        break;
    }
    case Damage::Directory:
        fs::remove(path);
        fs::create_directory(path);
        break;
    case Damage::Fifo:
        fs::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
        break;
    case Damage::Oversized:
        writeBytes(path, blackPng(kOversizedSide));
        break;
    }
}

std::string withoutPlayWords(std::string text) {
    for (const char* word : kPlayWords) {
        const std::string w = word;
        for (auto at = text.find(w); at != std::string::npos; at = text.find(w, at))
            text.erase(at, w.size());
    }
    return text;
}

int hitCount(const std::string& out) { return countOf(out, "Enemy") + countOf(out, "Ally"); }

std::string damageName(Damage kind);
void PrintTo(Damage kind, std::ostream* out) { *out << damageName(kind); }

std::string damageName(Damage kind) {
    switch (kind) {
    case Damage::Missing:
        return "Missing";
    case Damage::Empty:
        return "Empty";
    case Damage::Half:
        return "Half";
    case Damage::RandomBytes:
        return "RandomBytes";
    case Damage::Directory:
        return "Directory";
    case Damage::Fifo:
        return "Fifo";
    case Damage::Oversized:
        return "Oversized";
    }
    return "";
}

// Linux plays its sanitizer build; Windows its own build under Wine.
using Case = std::tuple<RuntimeFile, Damage, Platform>;
Platform platformOf(const Case& c) { return std::get<2>(c); }

class DamagedFile : public OnEachPlatformOf<Case> {
protected:
    void SetUp() override {
        OnEachPlatformOf::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        if (platform == Platform::Windows) {
            copyRuntime(runtime, runtimeDir(Platform::Windows));
        } else {
            ASSERT_EQ(sanitizerBuildProblem(), "");
            copyRuntime(runtime, sanitizerRuntimeDir());
        }
        damage(runtime + "/" + file.path, kind);
        ASSERT_FALSE(HasFatalFailure());
        GameOptions options = gameOptions(server.display, runtime, "", platform);
        if (platform == Platform::Linux)
            options.extraEnv = sanitizerEnv(scratch.path);
        game = std::make_unique<GameProcess>(options, scratch.path);
        ASSERT_TRUE(game->waitForWindow(kWindowSeconds))
            << "no game window within " << kWindowSeconds << " s: " << game->errors();
    }

    // Clicks every slot in turn until a hit shows in the HUD's score and `reported` holds for the
    // output so far, or the time is up. Once a round the clicks also take in the restart button,
    // in case enough enemies got away to end the game: while playing, that point is out of reach
    // of every slot (more than 200 px away) and the click changes nothing. The hit and escape
    // words are not flushed before the game exits, so the output cannot tell that a target was
    // hit: the screen can, unless the score cannot be read (a damaged font), and then the play
    // goes on for kPlaySeconds, time enough for a target to spawn and be hit.
    void play(const std::function<bool(const std::string&)>& reported, double timeoutSeconds) {
        const Clock::time_point start = Clock::now();
        // The score's corner alone: a whole screenshot takes long enough on a busy machine for
        // targets to run out of time between the clicks.
        const sf::IntRect score = screen::kScore;
        const auto scoreNow = [&] {
            return textMask(game->screenshot(score), {0, 0, score.width, score.height});
        };
        std::vector<bool> roundStart; // "SCORE 0"
        const bool scoreReads = waitUntil(
            [&] {
                roundStart = scoreNow();
                return std::count(roundStart.begin(), roundStart.end(), true) > kMinScoreTextPixels;
            },
            kScoreShowsSeconds);
        bool hitShows = false;
        for (int slot = 0; game->running() && secondsSince(start) < timeoutSeconds; ++slot) {
            if (reported(game->output()) && (hitShows || secondsSince(start) > kPlaySeconds))
                return;
            if (slot % kSlotCount == 0 && slot > 0)
                game->click(kRestartButton.x, kRestartButton.y);
            // Every slot in turn: a kind without its image shows nothing to aim at, and where
            // the start background's curtains cross a slot they can pass for a target.
            const sf::Vector2i target = slotCentre(slot % kSlotCount);
            game->click(target.x, target.y);
            hitShows = hitShows || (scoreReads && scoreChanged(roundStart, scoreNow()));
        }
    }

    void closeAndCheckExit() {
        game->requestClose();
        EXPECT_TRUE(game->waitWindowClosed(kCloseSeconds)) << "the window stayed after the request";
        // The leak check at exit may take a while longer on a busy machine.
        EXPECT_EQ(game->waitExit(kExitSeconds), 0)
            << "the exit code (-1: still running " << kExitSeconds
            << " s after its window closed): " << game->errors();
        EXPECT_EQ(sanitizerReports(scratch.path), "");
        expectRefusal();
    }

    // The line on standard error that says why the file was left out, as the game reads it
    // ("./assets/..."), naming what was found in its place; none for a file it may read.
    void expectRefusal() {
        const std::string about = "pebblenook: \"./" + std::string(file.path) + "\" is ";
        const std::string path = file.path;
        const bool isImage = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
        std::string expected;
        if (kind == Damage::Directory)
            expected = about + "a directory, not a regular file; left out";
        else if (kind == Damage::Fifo)
            expected = about + "a FIFO, not a regular file; left out";
        else if (kind == Damage::Oversized && isImage)
            expected = about + std::to_string(kOversizedSide) + " x " +
                       std::to_string(kOversizedSide) + " pixels, more than the game takes";
        std::vector<std::string> refusals; // every line about this file, its line end dropped
        std::istringstream errors(game->errors());
        for (std::string line; std::getline(errors, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind(about, 0) == 0)
                refusals.push_back(line);
        }
        if (expected.empty()) {
            EXPECT_TRUE(refusals.empty())
                << "a file the game may read was refused: " << refusals[0];
            return;
        }
        ASSERT_FALSE(refusals.empty())
            << "no line says why the file was left out; expected \"" << expected << "\"";
        for (const std::string& line : refusals)
            EXPECT_EQ(line.substr(0, expected.size()), expected)
                << "the line that says why the file was left out misnames what is there";
    }

    const RuntimeFile file = std::get<0>(GetParam());
    const Damage kind = std::get<1>(GetParam());
    const bool unusable = kind != Damage::Half || !file.halfStillLoads;
    // The game's lines end as text lines do on its platform: Windows' with a carriage return.
    const std::string lineEnd = platform == Platform::Windows ? "\r\n" : "\n";
    const std::string shaderLine = kShaderMessage + lineEnd;
    const std::string textureLine = kTextureMessage + lineEnd;
    const sf::Vector2u screen = fullWindowScreen(platform);
    XServer server{screen.x, screen.y};
    TempDir scratch;
    const std::string runtime = scratch.path + "/game";
    std::unique_ptr<GameProcess> game;
};

TEST_P(DamagedFile, GameReportsItAndGoesOn) {
    const Reaction reaction = unusable ? file.unusable : Reaction::Quiet;

    if (reaction == Reaction::NoStartButton) {
        // Nothing to press: the white crosshair of the button is not drawn (11 % of its square is
        // white when it is), the click lands on an empty button, and the start screen stays.
        EXPECT_LT(regionStats(game->screenshot(), kStartButtonImage).brightShare, 0.005);
        game->click(kStartButton.x, kStartButton.y);
        const Clock::time_point clicked = Clock::now();
        while (secondsSince(clicked) < 4.0) {
            sf::Image shot = game->screenshot();
            // Under Wine a capture now and then catches the window blank while it is presented;
            // the title has gone only if the next capture lacks it too.
            if (regionStats(shot, kTitleRegion).brightShare <= 0.03)
                shot = game->screenshot();
            ASSERT_GT(regionStats(shot, kTitleRegion).brightShare, 0.03)
                << "the start screen's title went away";
            ASSERT_FALSE(targetShows(shot)) << "a round started";
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        closeAndCheckExit();
        EXPECT_EQ(game->output(), "");
        return;
    }

    game->click(kStartButton.x, kStartButton.y);
    // Until a target is hit, which proves the round goes on; a broken target image must also
    // have been reported at least once, at a spawn of its kind (the message ends with std::endl,
    // so it can be seen while the game runs).
    play(
        [&](const std::string& out) {
            return reaction != Reaction::TextureLines || countOf(out, textureLine) > 0;
        },
        kPlayLimitSeconds);
    closeAndCheckExit();
    // The hit words are only flushed at exit.
    EXPECT_GT(hitCount(game->output()), 0)
        << "no target was hit in " << kPlayLimitSeconds << " s of clicks";

    const std::string messages = withoutPlayWords(game->output());
    switch (reaction) {
    case Reaction::Quiet:
        EXPECT_EQ(messages, "");
        break;
    case Reaction::ShaderLine:
        EXPECT_EQ(messages, shaderLine);
        break;
    case Reaction::SoundMessage:
        EXPECT_EQ(messages, file.message);
        break;
    case Reaction::TextureLines: {
        const int lines = countOf(messages, textureLine);
        EXPECT_GE(lines, 1);
        std::string expected;
        for (int i = 0; i < lines; ++i)
            expected += textureLine;
        EXPECT_EQ(messages, expected);
        break;
    }
    case Reaction::NoStartButton:
        break;
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = fs::path(std::get<0>(info.param).path).filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    name += "_" + damageName(std::get<1>(info.param));
    return std::get<2>(info.param) == Platform::Windows ? name + "_Windows" : name;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedFile,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::Values(Damage::Missing, Damage::Empty,
                                                              Damage::Half, Damage::RandomBytes,
                                                              Damage::Directory, Damage::Fifo,
                                                              Damage::Oversized),
                                            ::testing::Values(Platform::Linux)),
                         caseName);

// The Windows build, each file missing or a folder in its place: the same messages, from the
// file checks' Windows side. Windows has no FIFOs among its files; the other damages reach the
// same decoders in both builds.
INSTANTIATE_TEST_SUITE_P(EveryFileOnWindows, DamagedFile,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::Values(Damage::Missing, Damage::Directory),
                                            ::testing::Values(Platform::Windows)),
                         caseName);

} // namespace
