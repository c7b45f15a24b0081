// Click to sound: from a click on an enemy to its hit's sound out of the sound server, for the real
// game as a player's desktop runs it. The benchmark starts a PulseAudio server of its own with a
// null sink, records the sink's monitor in pieces of a millisecond stamped with the monotonic
// clock, measures the recorder's own floor with a client of its own, starts the game in a private
// Xvfb (its OpenAL Soft playing through that server, in its default configuration or with the one
// given), clicks enemies found by colour after a random wait, each press stamped as it is sent,
// and finds each hit's sound in the recording by matching the game's own sound files. Silences
// inside a hit's sound are dropouts. It prints one table row per run (and the table's head).
//
// Usage: click_sound_bench [--hits N] [--busy] [--buffer PERIODxCOUNT] [--alsoft-conf FILE]
//                          [--game EXECUTABLE] [--label TEXT] [--keep FOLDER] [--no-header]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sched.h>
#include <signal.h>

#include "click_sound_analysis.hpp"
#include "harness.hpp"
#include "sound_server.hpp"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kSampleRate = 44100; // the null sink's, PulseAudio's default
constexpr int kDefaultHits = 200;
constexpr double kEarliestOnset = -0.002; // s after its click: the timeline's own spread
constexpr double kLatestOnset = 0.3;      // s after its click, where a hit's sound is looked for
constexpr double kHitSpacing = 0.7;       // s between hits: the latest onset and the longest sound
constexpr double kLeastScore = 0.5;       // normalised correlation of a sound found, music under it
constexpr double kLeastDropout = 0.0002;  // s of digital silence; a waveform's own zeros are fewer
constexpr double kWaitLeast = 0.01;       // s, the random wait from the pointer on a target to
constexpr double kWaitSpread = 0.05;      // its press: any phase of a frame
constexpr double kStartLifetime = 3.0;    // s a target lives at a round's start
constexpr double kPaceStep = 37.5;        // s of play after which lifetimes halve
constexpr double kReach = 0.35;           // s from the look that picks a target to the frame that
                                          // reads its click, with room: younger targets only
constexpr double kScoreWait = 1.0;        // s for the score to show a hit
constexpr double kLookEvery = 0.025;      // s between looks for a target to click
constexpr double kStallSeconds = 90.0;    // a run with no hit for this long gives up
constexpr int kFloorClicks = 20;
constexpr double kFloorClickSeconds = 0.005;
constexpr double kFloorSpacing = 0.15;   // s between the floor's clicks
constexpr double kFloorLatest = 0.1;     // s after its hand-over, where a floor click is looked for
constexpr double kLateRead = 0.002;      // s after the stream's pace: a piece read late
constexpr double kMostLateShare = 0.005; // of the pieces read late, before the row says so
constexpr double kCheckCutSeconds = 0.005; // the silence cut into a real hit to check the detector
constexpr std::size_t kCheckCutAt = 1024;  // samples after the onset: a chunk boundary
const char* const kHitSounds[] = {"enemy1.ogg", "enemy2.ogg", "enemy3.ogg"};
const char* const kRoundMusic = "theme.ogg"; // it starts with each round
const char* const kStartMusic = "menu.ogg";  // it starts with the game and at each game over
constexpr double kLongestTrack = 600.0;      // s decoded of a sound file at most
constexpr double kRoundMusicReach = 2.0;     // s either way of where a track should be, looked at
constexpr double kStartMusicReach = 3.0;     // (the benchmark sees a game over a little late)

struct Options {
    int hits = kDefaultHits;
    bool busy = false;
    std::string buffer;     // "512x2"
    std::string alsoftConf; // a configuration file for the game's OpenAL Soft
    std::string game;       // the executable; this build's when empty
    std::string label;
    std::string keep; // a folder for the recording, the hits and the logs
    bool header = true;
};

struct Hit {
    double click = 0;             // the press, monotonic seconds
    double roundSeconds = 0;      // into its round, as the benchmark counts it
    double startMusicSeconds = 0; // since the start screen's music last started
    int slot = 0;
    Heard heard;
    double latency = 0; // s, click to onset
    std::vector<Silence> dropouts;
};

struct Run {
    std::vector<Hit> hits;
    std::vector<double> floorHandOvers; // when each floor click went to the server
    std::vector<double> floor;          // s, hand-over to onset of each floor click found
    int missedClicks = 0;               // clicks the score did not show as hits
    int rounds = 0;
    MixerBuffer mixer;
    std::string serverLatency; // pactl's buffer latency of the game's stream
    double busyShare = 0;      // of the run's CPUs, over the run
    double seconds = 0;
    double lateShare = 0; // of the recorder's pieces, read late
    bool recorderRealTime = false;
    std::string detectorCheck; // empty when a silence cut into a real hit was found as cut
    std::string failure;
};

void usage() {
    std::fprintf(stderr,
                 "usage: click_sound_bench [--hits N] [--busy] [--buffer PERIODxCOUNT]\n"
                 "                         [--alsoft-conf FILE] [--game EXECUTABLE] [--label "
                 "TEXT]\n"
                 "                         [--keep FOLDER] [--no-header]\n");
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool valued = arg == "--hits" || arg == "--buffer" || arg == "--alsoft-conf" ||
                            arg == "--game" || arg == "--label" || arg == "--keep";
        if (valued && i + 1 >= argc)
            return false;
        if (arg == "--hits")
            options.hits = std::atoi(argv[++i]);
        else if (arg == "--busy")
            options.busy = true;
        else if (arg == "--buffer")
            options.buffer = argv[++i];
        else if (arg == "--alsoft-conf")
            options.alsoftConf = fs::absolute(argv[++i]).string();
        else if (arg == "--game")
            options.game = fs::absolute(argv[++i]).string();
        else if (arg == "--label")
            options.label = argv[++i];
        else if (arg == "--keep")
            options.keep = argv[++i];
        else if (arg == "--no-header")
            options.header = false;
        else
            return false;
    }
    return options.hits > 0 &&
           (options.buffer.empty() || std::regex_match(options.buffer, std::regex(R"(\d+x\d+)")));
}

// Processor time of the CPUs this process may run on, from /proc/stat (clock ticks).
struct CpuTimes {
    double busy = 0, total = 0;
};
CpuTimes cpuTimes() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    CpuTimes times;
    std::ifstream stat("/proc/stat");
    for (std::string line; std::getline(stat, line);) {
        int cpu = -1;
        if (std::sscanf(line.c_str(), "cpu%d", &cpu) != 1 || !CPU_ISSET(cpu, &allowed))
            continue;
        std::istringstream fields(line.substr(line.find(' ')));
        double value = 0, total = 0, idle = 0;
        // user nice system idle iowait irq softirq steal
        for (int field = 0; field < 8 && fields >> value; ++field) {
            total += value;
            idle += (field == 3 || field == 4) ? value : 0;
        }
        times.busy += total - idle;
        times.total += total;
    }
    return times;
}

// The CPUs this process may run on, as taskset names them: "0,1" or "2-14".
std::string allowedCpus() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::string list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        int last = cpu;
        while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &allowed))
            ++last;
        list += (list.empty() ? "" : ",") + std::to_string(cpu);
        if (last > cpu)
            list += (last == cpu + 1 ? "," : "-") + std::to_string(last);
        cpu = last;
    }
    return list;
}

// stress-ng beside the game for the run, stopped with the object.
class BusyMachine {
public:
    explicit BusyMachine(bool wanted) {
        if (!wanted)
            return;
        // Its own time limit ends it should the benchmark die first.
        pid = startProgram({"stress-ng", "--cpu", "2", "--timeout", "3600s", "--quiet"}, {});
    }
    ~BusyMachine() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitForProgram(pid, 20.0);
        }
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    pid_t pid = -1;
};

// A short burst of noise, the same every run: what the floor client plays.
std::vector<int16_t> floorClick() {
    std::minstd_rand noise(42);
    std::uniform_int_distribution<int> sample(-16000, 16000);
    std::vector<int16_t> click(static_cast<std::size_t>(kFloorClickSeconds * kSampleRate));
    for (int16_t& s : click)
        s = static_cast<int16_t>(sample(noise));
    return click;
}

// The shortest dropout in samples: 9 at 44.1 kHz.
std::size_t leastDropout() {
    return static_cast<std::size_t>(std::lround(kLeastDropout * kSampleRate));
}

double lifetimeAt(double roundSeconds) {
    return kStartLifetime / std::pow(2.0, std::floor(roundSeconds / kPaceStep));
}

bool hudShows(GameProcess& game) {
    return waitUntil([&] { return scoreTextPixels(game.screenshot()) > kScoreShowsPixels; }, 10.0);
}

// Clicks the start (or restart) button and waits for the round's HUD.
bool startRound(GameProcess& game, const sf::Vector2i& button) {
    game.click(button.x, button.y);
    game.moveMouse(screen::kParking.x, screen::kParking.y);
    return hudShows(game);
}

// Plays rounds on, clicking young enemies, until `wanted` hits are made; each hit's click time.
// The start screen's music starts with the game and again at each game over, and plays on into
// the round: `shown` is when the game's window showed.
std::vector<Hit> playHits(GameProcess& game, int wanted, Run& run, const SoundServer& sound,
                          double shown) {
    std::vector<Hit> hits;
    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<double> wait(kWaitLeast, kWaitLeast + kWaitSpread);
    if (!startRound(game, screen::kStartButton)) {
        run.failure = "the round did not start";
        return hits;
    }
    run.rounds = 1;
    double roundStart = monotonicSeconds(), startMusic = shown;
    double lastHit = -1e9, lastProgress = roundStart;
    std::vector<double> firstSeen(kSlotCount, -1);
    double lastLook = -1e9;
    while (static_cast<int>(hits.size()) < wanted) {
        // Looks spaced out: a whole screenshot costs the X server and the benchmark a few
        // milliseconds of the cores the game plays on.
        sleepSeconds(std::max(0.0, lastLook + kLookEvery - monotonicSeconds()));
        const double look = lastLook = monotonicSeconds();
        if (look - lastProgress > kStallSeconds) {
            run.failure = "no hit for " + std::to_string(static_cast<int>(kStallSeconds)) + " s";
            break;
        }
        const sf::Image shot = game.screenshot();
        if (gameOverShows(shot)) {
            startMusic = look;
            if (!startRound(game, screen::kRestartButton)) {
                run.failure = "the next round did not start";
                break;
            }
            ++run.rounds;
            roundStart = monotonicSeconds();
            std::fill(firstSeen.begin(), firstSeen.end(), -1);
            continue;
        }
        int pick = -1;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const TargetKind kind = targetAt(shot, slot);
            if (kind == TargetKind::Empty)
                firstSeen[slot] = -1;
            else if (firstSeen[slot] < 0)
                firstSeen[slot] = look;
            const bool young = look - firstSeen[slot] + kReach < lifetimeAt(look - roundStart);
            if (kind == TargetKind::Enemy && young &&
                (pick < 0 || firstSeen[slot] > firstSeen[pick]))
                pick = slot;
        }
        if (pick < 0 || look - lastHit < kHitSpacing)
            continue;
        const std::vector<bool> before = scoreMask(shot);
        const sf::Vector2i centre = slotCentre(pick);
        game.moveMouse(centre.x, centre.y);
        sleepSeconds(wait(random));
        const double click = monotonicSeconds();
        game.pressButton(1);
        sleepSeconds(0.03); // a finger's press
        game.releaseButton(1);
        game.moveMouse(screen::kParking.x, screen::kParking.y);
        const bool scored = waitUntil(
            [&] { return scoreChanged(before, scoreMask(game.screenshot())); }, kScoreWait);
        if (!scored) {
            ++run.missedClicks;
            continue;
        }
        Hit hit;
        hit.click = click;
        hit.roundSeconds = click - roundStart;
        hit.startMusicSeconds = click - startMusic;
        hit.slot = pick;
        hits.push_back(hit);
        lastHit = lastProgress = click;
        firstSeen[pick] = -1;
        if (hits.size() == 1) {
            // What the server says of the game's stream, once it has played a hit.
            const std::string inputs = sound.sinkInputs();
            std::smatch match;
            if (std::regex_search(inputs, match, std::regex(R"(Buffer Latency: (\d+) usec)")))
                run.serverLatency = match[1].str();
        }
    }
    return hits;
}

// A sound file of the game, decoded at the recording's rate.
KnownSound gameSound(const std::string& runtime, const std::string& name) {
    const std::string path = runtime + "/sounds/" + name;
    KnownSound sound{name, decodeTrack(path, 0, kLongestTrack, kSampleRate)};
    if (sound.samples.empty())
        throw std::runtime_error("cannot read the game's sound " + path);
    return sound;
}

struct GameSounds {
    std::vector<KnownSound> hits;
    KnownSound roundMusic, startMusic;
};
GameSounds gameSounds(const std::string& runtime) {
    GameSounds sounds;
    for (const char* name : kHitSounds)
        sounds.hits.push_back(gameSound(runtime, name));
    sounds.roundMusic = gameSound(runtime, kRoundMusic);
    sounds.startMusic = gameSound(runtime, kStartMusic);
    return sounds;
}

// Where a track that started `seconds` ago may play now, `reach` seconds either way.
MusicUnder playing(const KnownSound& track, double seconds, double reach) {
    return {&track.samples, static_cast<std::size_t>(std::max(0.0, seconds - reach) * kSampleRate),
            static_cast<std::size_t>(std::max(0.0, seconds + reach) * kSampleRate)};
}

// A silence cut into the real recording after a found hit's onset must come out of the detector
// as cut; empty when it does.
std::string checkDetector(const std::vector<int16_t>& recording, const Hit& hit,
                          const KnownSound& sound) {
    const std::size_t least = leastDropout();
    const std::size_t cut = static_cast<std::size_t>(kCheckCutSeconds * kSampleRate);
    const std::size_t at = hit.heard.onset + kCheckCutAt;
    if (at >= recording.size())
        return "no recording after the first hit";
    std::vector<int16_t> damaged(recording.begin(), recording.begin() + at);
    damaged.insert(damaged.end(), cut, 0);
    damaged.insert(damaged.end(), recording.begin() + at, recording.end());
    const std::vector<Silence> found = dropoutsIn(damaged, hit.heard.onset, sound.samples, least);
    const bool asCut = std::any_of(found.begin(), found.end(), [&](const Silence& s) {
        return s.start <= at && s.start + s.length >= at + cut && s.length < cut + least;
    });
    return asCut ? "" : "a silence cut into the first hit was not found";
}

void analyse(Run& run, const MonitorRecorder& recorder, const GameSounds& game) {
    const std::vector<KnownSound>& sounds = game.hits;
    const std::vector<int16_t>& recording = recorder.samples();
    const Timeline line(recorder.pieces());
    run.lateShare = line.lateShare(kSampleRate, kLateRead);
    const std::vector<int16_t> click = floorClick();
    KnownSound clickSound{"floor click", {}};
    for (int16_t s : click)
        clickSound.samples.push_back(s / 32768.f);
    const std::size_t least = leastDropout();
    for (double handed : run.floorHandOvers) {
        const Heard heard =
            findSound(recording, line.sampleAt(handed + kEarliestOnset),
                      line.sampleAt(handed + kFloorLatest), {clickSound}, kLeastScore, least);
        if (heard.found)
            run.floor.push_back(line.timeOf(heard.onset) - handed);
    }
    for (Hit& hit : run.hits) {
        const std::vector<MusicUnder> music = {
            playing(game.roundMusic, hit.roundSeconds + kEarliestOnset, kRoundMusicReach),
            playing(game.startMusic, hit.startMusicSeconds + kEarliestOnset, kStartMusicReach)};
        hit.heard =
            findSound(recording, line.sampleAt(hit.click + kEarliestOnset),
                      line.sampleAt(hit.click + kLatestOnset), sounds, kLeastScore, least, music);
        if (!hit.heard.found)
            continue;
        hit.latency = line.timeOf(hit.heard.onset) - hit.click;
        hit.dropouts =
            dropoutsIn(recording, hit.heard.onset, sounds[hit.heard.sound].samples, least);
    }
    const auto first =
        std::find_if(run.hits.begin(), run.hits.end(), [](const Hit& h) { return h.heard.found; });
    run.detectorCheck = first == run.hits.end()
                            ? "no hit's sound to check the detector on"
                            : checkDetector(recording, *first, sounds[first->heard.sound]);
}

void writeWav(const std::string& path, const std::vector<int16_t>& samples, unsigned rate) {
    std::ofstream out(path, std::ios::binary);
    const auto word = [&](uint32_t v, int bytes) { out.write(reinterpret_cast<char*>(&v), bytes); };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    out << "RIFF";
    word(36 + data, 4);
    out << "WAVEfmt ";
    word(16, 4);
    word(1, 2); // PCM
    word(1, 2); // mono
    word(rate, 4);
    word(rate * 2, 4);
    word(2, 2);
    word(16, 2);
    out << "data";
    word(data, 4);
    out.write(reinterpret_cast<const char*>(samples.data()), data);
}

void keep(const Options& options, const Run& run, const MonitorRecorder& recorder,
          const std::vector<KnownSound>& sounds, const std::string& scratch) {
    fs::create_directories(options.keep);
    writeWav(options.keep + "/recording.wav", recorder.samples(), kSampleRate);
    const Timeline line(recorder.pieces());
    std::ofstream hits(options.keep + "/hits.tsv");
    hits
        << "click_s\tround_s\tslot\tsound\tscore\tonset_sample\tonset_s\tlatency_ms\tdropouts_ms\n";
    for (const Hit& hit : run.hits) {
        hits << std::fixed << hit.click << "\t" << hit.roundSeconds << "\t" << hit.slot << "\t"
             << (hit.heard.found ? sounds[hit.heard.sound].name : "not found") << "\t"
             << hit.heard.score << "\t" << hit.heard.onset << "\t" << line.timeOf(hit.heard.onset)
             << "\t" << hit.latency * 1000 << "\t";
        for (const Silence& s : hit.dropouts)
            hits << s.length * 1000.0 / kSampleRate << "@" << s.start << " ";
        hits << "\n";
    }
    std::ofstream pieces(options.keep + "/pieces.tsv");
    pieces << "end_sample\tstamp_s\n" << std::fixed;
    for (const RecordedPiece& piece : recorder.pieces())
        pieces << piece.end << "\t" << piece.stamp << "\n";
    std::ofstream floor(options.keep + "/floor.tsv");
    floor << std::fixed;
    for (double handed : run.floorHandOvers)
        floor << handed << "\n";
    std::error_code ignored;
    for (const char* log : {"alsoft.log", "pulse/pulseaudio.log", "game/stderr.txt"})
        fs::copy_file(scratch + "/" + log, options.keep + "/" + fs::path(log).filename().string(),
                      fs::copy_options::overwrite_existing, ignored);
}

Run measure(const Options& options, const std::string& scratch) {
    Run run;
    const std::string executable =
        options.game.empty() ? runtimeDir() + "/" + executableName(Platform::Linux) : options.game;
    const std::string runtime = fs::path(executable).parent_path().string();
    const GameSounds sounds = gameSounds(runtime);
    std::string conf = options.alsoftConf;
    if (!options.buffer.empty()) {
        const std::size_t x = options.buffer.find('x');
        conf = scratch + "/alsoft-buffer.conf";
        std::ofstream(conf) << "[general]\nperiod_size=" << options.buffer.substr(0, x)
                            << "\nperiods=" << options.buffer.substr(x + 1) << "\n";
    }
    // A cookie of the run's own: no client of the run writes one into the user's home.
    const std::string cookie = scratch + "/cookie";
    {
        std::ofstream file(cookie, std::ios::binary);
        std::mt19937 random(std::random_device{}());
        for (int i = 0; i < 256; ++i)
            file.put(static_cast<char>(random()));
    }
    setenv("PULSE_COOKIE", cookie.c_str(), 1);

    const SoundServer sound(scratch + "/pulse", kSampleRate);
    MonitorRecorder recorder(sound.address, kSampleRate);
    const XServer x;
    const CpuTimes before = cpuTimes();
    const double start = monotonicSeconds();
    {
        const BusyMachine busy(options.busy);
        fs::create_directories(scratch + "/game");
        fs::create_directories(scratch + "/home");
        GameOptions how = gameOptions(x.display, runtime);
        how.executable = executable;
        how.desktopAudio = true;
        how.extraEnv = {"PULSE_SERVER=" + sound.address, "PULSE_COOKIE=" + cookie,
                        "ALSOFT_LOGLEVEL=3", "ALSOFT_LOGFILE=" + scratch + "/alsoft.log",
                        // Only the system's configuration and the run's: none of the user's.
                        "HOME=" + scratch + "/home", "XDG_CONFIG_HOME=" + scratch + "/home"};
        if (!conf.empty())
            how.extraEnv.push_back("ALSOFT_CONF=" + conf);
        GameProcess game(how, scratch + "/game");
        const bool showed = game.waitForWindow();
        const double shown = monotonicSeconds();
        if (!showed) {
            run.failure = "the game's window did not show";
        } else {
            // The floor, on the start screen: the game's stream open, its music under the clicks.
            std::mt19937 random(std::random_device{}());
            std::uniform_real_distribution<double> wait(0, kFloorSpacing / 4);
            FloorClient floor(sound.address, kSampleRate);
            const std::vector<int16_t> click = floorClick();
            for (int i = 0; i < kFloorClicks && floor.error().empty(); ++i) {
                sleepSeconds(kFloorSpacing + wait(random));
                const double handed = floor.play(click);
                if (handed >= 0)
                    run.floorHandOvers.push_back(handed);
            }
            run.hits = playHits(game, options.hits, run, sound, shown);
            sleepSeconds(kHitSpacing); // the last hit's sound, whole, before the game closes
            game.requestClose();
            game.waitExit();
        }
    }
    const CpuTimes after = cpuTimes();
    run.seconds = monotonicSeconds() - start;
    run.busyShare =
        after.total > before.total ? (after.busy - before.busy) / (after.total - before.total) : 0;
    recorder.stop();
    if (!recorder.error().empty() && run.failure.empty())
        run.failure = recorder.error();
    run.recorderRealTime = recorder.readsInRealTime();
    run.mixer = parseOpenAlLog(readFile(scratch + "/alsoft.log"));
    analyse(run, recorder, sounds);
    if (!options.keep.empty())
        keep(options, run, recorder, sounds.hits, scratch);
    return run;
}

void printHeader() {
    std::printf(
        "The real game in a private Xvfb of 1920 x 1080, its window filling it; its OpenAL Soft\n"
        "plays through a PulseAudio server of the benchmark's own with a null sink at %u Hz (the\n"
        "library's configuration as on a desktop: the system's file, plus the one given). The\n"
        "sink's monitor is recorded in 1 ms pieces by a real-time thread, each piece stamped with\n"
        "CLOCK_MONOTONIC as it arrives: a sample's moment. Enemies are found by colour in\n"
        "screenshots and clicked by XTest, the press after a random wait of %.0f to %.0f ms once\n"
        "the pointer is on them (any phase of a frame), stamped as it is sent; a hit counts when\n"
        "the score shows it, %.1f s at least apart, rounds played on until the hits are made. A\n"
        "hit's sound is the best normalised cross-correlation of enemy1/2/3.ogg, decoded from the\n"
        "game's sounds/, starting up to %.0f ms after its click, once the music under it (the\n"
        "round's and the start screen's, found in their own files) is taken out; found at a\n"
        "score of %.1f or more. Click to sound: click to the hit sound's first sample. A dropout:\n"
        "digital silence of %.1f ms or more inside a hit's sound where the sound is audible (each\n"
        "run also cuts one into its first hit and checks that it is found). The recorder's\n"
        "floor: a %.0f ms click played %d times on the start screen by the benchmark's own client\n"
        "with a 256-frame buffer emptied first, hand-over to its first sample (median and\n"
        "largest). The buffer is OpenAL Soft's, from its log (ALSOFT_LOGLEVEL=3), and what\n"
        "PulseAudio granted its stream (its target length, and the stream's buffer latency from\n"
        "pactl after the first hit). Load: quiet, or `stress-ng --cpu 2` beside the game; the\n"
        "share of the run's CPUs busy over the run, whoever kept them busy.\n\n",
        kSampleRate, kWaitLeast * 1000, (kWaitLeast + kWaitSpread) * 1000, kHitSpacing,
        kLatestOnset * 1000, kLeastScore, kLeastDropout * 1000, kFloorClickSeconds * 1000,
        kFloorClicks);
    std::printf("| Run | Hits | Click to sound, median | p95 | max | Hits with a dropout | "
                "Recorder's floor | OpenAL Soft buffer | PulseAudio granted | Load | Took | "
                "Notes |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
}

void printRow(const Options& options, const Run& run) {
    std::vector<double> latencies;
    int withDropout = 0, notFound = 0;
    double longestDropout = 0;
    for (const Hit& hit : run.hits) {
        if (!hit.heard.found) {
            ++notFound;
            continue;
        }
        latencies.push_back(hit.latency * 1000);
        withDropout += hit.dropouts.empty() ? 0 : 1;
        for (const Silence& s : hit.dropouts)
            longestDropout = std::max(longestDropout, s.length * 1000.0 / kSampleRate);
    }
    std::string label = options.label;
    if (label.empty()) {
        label = options.game.empty() ? "this build" : "the game given";
        if (!options.buffer.empty())
            label += ", buffer " + options.buffer;
        else if (!options.alsoftConf.empty())
            label += ", " + fs::path(options.alsoftConf).filename().string();
        else
            label += ", the buffer it asks for";
    }
    std::vector<std::string> notes;
    if (!run.failure.empty())
        notes.push_back(run.failure);
    if (notFound > 0)
        notes.push_back(std::to_string(notFound) + " hits' sounds not found");
    if (run.missedClicks > 0)
        notes.push_back(std::to_string(run.missedClicks) + " clicks not scored");
    if (run.floor.size() < kFloorClicks)
        notes.push_back(std::to_string(kFloorClicks - run.floor.size()) +
                        " floor clicks not found");
    if (!run.recorderRealTime)
        notes.push_back("the recorder at the normal priority");
    if (run.lateShare > kMostLateShare)
        notes.push_back("the recorder read " + std::to_string(std::lround(run.lateShare * 100)) +
                        " % of its pieces late");
    if (!run.detectorCheck.empty())
        notes.push_back(run.detectorCheck);
    notes.push_back(std::to_string(run.rounds) + " rounds");
    std::string noteText;
    for (const std::string& note : notes)
        noteText += (noteText.empty() ? "" : "; ") + note;

    char dropouts[64];
    std::snprintf(dropouts, sizeof dropouts, withDropout > 0 ? "%d (longest %.1f ms)" : "%d",
                  withDropout, longestDropout);
    const auto floorMax = std::max_element(run.floor.begin(), run.floor.end());
    char floor[64] = "not measured";
    if (floorMax != run.floor.end())
        std::snprintf(floor, sizeof floor, "%.1f ms (%.1f)", percentile(run.floor, 0.5) * 1000,
                      *floorMax * 1000);
    std::string granted = run.mixer.granted();
    if (!run.serverLatency.empty())
        granted +=
            "; pactl " + std::to_string(std::lround(std::stod(run.serverLatency) / 1000.0)) + " ms";
    char load[96];
    std::snprintf(load, sizeof load, "%s, CPUs %s %.0f %% busy",
                  options.busy ? "busy (stress-ng --cpu 2)" : "quiet", allowedCpus().c_str(),
                  run.busyShare * 100);
    const auto maxLatency = std::max_element(latencies.begin(), latencies.end());
    std::printf("| %s | %zu | %.1f ms | %.1f ms | %.1f ms | %s | %s | %s | %s | %s | %.1f min | %s "
                "|\n",
                label.c_str(), run.hits.size(), percentile(latencies, 0.5),
                percentile(latencies, 0.95), maxLatency == latencies.end() ? 0.0 : *maxLatency,
                dropouts, floor, run.mixer.buffer().c_str(), granted.c_str(), load,
                run.seconds / 60, noteText.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    try {
        const TempDir scratch;
        const Run run = measure(options, scratch.path);
        if (options.header)
            printHeader();
        printRow(options, run);
        return run.failure.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "click_sound_bench: %s\n", error.what());
        return 1;
    }
}
