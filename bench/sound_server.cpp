/*
 * Starts a private PulseAudio server as a child process and connects to it as two clients: one
 * records the null sink's monitor on a thread of its own, the other plays clicks from the caller's
 * thread. The server has to be up first, because both clients connect to its address as they are
 * constructed. Playing and recording read the same clock, so the moment play() returns can be set
 * against the stamps of the recorded pieces. The recorder fills its vectors without a lock, which
 * is why stop() must join the thread before they are read.
 */
#include "sound_server.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <pulse/error.h>
#include <pulse/simple.h>

#include "files.hpp"
#include "processes.hpp"

namespace fs = std::filesystem;

namespace {

constexpr double kServerStartSeconds = 10.0;
constexpr int kIdleExitSeconds = 5;          // the server ends this long after its last client
constexpr unsigned kPiecesPerSecond = 1000;  // the recorder's pieces: a millisecond each
constexpr unsigned kFloorBufferFrames = 256; // the floor client's whole buffer: 5.8 ms at 44.1 kHz
constexpr unsigned kFloorWriteFrames = 64;
constexpr int kRecorderPriority = 4; // SCHED_FIFO; PulseAudio's threads take 5

pa_sample_spec monoFormat(unsigned sampleRate) {
    pa_sample_spec format{};
    format.format = PA_SAMPLE_S16LE;
    format.rate = sampleRate;
    format.channels = 1;
    return format;
}

// True once the server's socket takes a connection.
bool accepts(const std::string& socketPath) {
    // If no socket can be made, probe is -1, connect() fails on it and the answer is simply false,
    // so the caller polls again.
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The struct starts zeroed and one byte is held back, so the copied path always ends in a
    // null; the path has to fit in what is left.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool connected =
        connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return connected;
}

} // namespace

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

SoundServer::SoundServer(const std::string& folder, unsigned sampleRate) {
    const std::string socketPath = folder + "/native";
    // Creates `folder` itself too, which the script below needs before it can be written.
    for (const char* sub : {"/home", "/runtime", "/state"})
        fs::create_directories(folder + sub);
    {
        // The inner block closes the stream, so the whole script is on disk before the server is
        // launched to read it.
        std::ofstream script(folder + "/server.pa");
        // The sink is loaded before the socket's module, so a server that takes connections
        // already has it. PulseAudio names a monitor after its sink plus ".monitor", so kSink and
        // kMonitor must change together.
        script << "load-module module-null-sink sink_name=" << kSink << " rate=" << sampleRate
               << "\n"
               << "load-module module-native-protocol-unix socket=" << socketPath
               << " auth-anonymous=1\n"
               << "set-default-sink " << kSink << "\n";
    }
    Launch how;
    // Without daemonizing, the launched process is the server itself, so pid is the one to signal
    // at the end.
    how.command = {"pulseaudio",
                   "-n",
                   "-F",
                   folder + "/server.pa",
                   "--daemonize=no",
                   "--system=false",
                   "--use-pid-file=no",
                   "--exit-idle-time=" + std::to_string(kIdleExitSeconds),
                   "--log-target=stderr"};
    // Nothing of the session it is started from: no X display to publish itself on, no message
    // bus to start, no folder shared with another server.
    how.env = {"DISPLAY",
               "PULSE_SERVER",
               "DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder + "/no-bus",
               "HOME=" + folder + "/home",
               "XDG_CONFIG_HOME=" + folder + "/home",
               "XDG_RUNTIME_DIR=" + folder + "/runtime",
               "PULSE_RUNTIME_PATH=" + folder + "/runtime",
               "PULSE_STATE_PATH=" + folder + "/state"};
    how.errPath = folder + "/pulseaudio.log";
    pid = launch(how);
    // A failed launch skips the wait. The server's log goes to errPath, so the exception can quote
    // the reason.
    if (pid <= 0 || !waitUntil([&] { return accepts(socketPath); }, kServerStartSeconds))
        throw std::runtime_error("PulseAudio did not start, saying:\n" + readFile(how.errPath));
    address = "unix:" + socketPath;
}

SoundServer::~SoundServer() {
    // kill() with a zero or negative pid addresses a process group or every process it may signal,
    // hence the test.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitForProgram(pid, 10.0);
    }
}

std::string SoundServer::sinkInputs() const {
    TempDir scratch;
    Launch how;
    // Naming the server keeps pactl from asking the desktop session's one.
    how.command = {"pactl", "-s", address, "list", "sink-inputs"};
    how.outPath = scratch.path + "/out.txt";
    waitForProgram(launch(how), 10.0);
    return readFile(how.outPath);
}

MonitorRecorder::MonitorRecorder(const std::string& server, unsigned sampleRate) {
    // At 44100 Hz this is 44100 / 1000 = 44 frames. The minimum of 1 keeps rates under 1000 from
    // giving zero, which would divide by zero in the stamps' reserve.
    const std::size_t pieceFrames = std::max(1u, sampleRate / kPiecesPerSecond);
    // Ten minutes without a reallocation in the middle of a run.
    recorded.reserve(static_cast<std::size_t>(sampleRate) * 600);
    // At 44100 Hz: 26,460,000 samples in pieces of 44 make room for 601,363 stamps.
    stamps.reserve(static_cast<std::size_t>(sampleRate) * 600 / pieceFrames);
    // The lambda copies `server`, since the thread runs on after the constructor returns, when the
    // caller's string may be gone.
    thread = std::thread(
        [this, server, sampleRate, pieceFrames] { record(server, sampleRate, pieceFrames); });
    if (!waitUntil([this] { return started || quit; }, kServerStartSeconds)) {
        // A constructor that throws gets no destructor call, and destroying a thread still
        // joinable ends the program, so it is joined first.
        stop();
        throw std::runtime_error("the sink's monitor gave no sound to record");
    }
    if (!failure.empty()) {
        stop();
        throw std::runtime_error(failure);
    }
}

MonitorRecorder::~MonitorRecorder() { stop(); }

// Can be called again, as the destructor does: a joined thread is no longer joinable. The loop
// looks at quit only between reads, so the join waits for the read under way.
void MonitorRecorder::stop() {
    quit = true;
    if (thread.joinable())
        thread.join();
}

void MonitorRecorder::record(const std::string& server, unsigned sampleRate,
                             std::size_t pieceFrames) {
    // Real time, just under the server's own threads, so that each piece is stamped as it comes
    // however busy the machine; the client library's thread, started from here, inherits it.
    sched_param priority{};
    priority.sched_priority = kRecorderPriority;
    // The system may refuse real-time scheduling; recording then goes on at the normal priority,
    // and realTime tells which it was.
    realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
    const pa_sample_spec format = monoFormat(sampleRate);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    // In bytes: 44 frames ask for 88. Larger fragments would arrive in bursts, and several pieces
    // would get nearly the same stamp.
    attributes.fragsize = static_cast<uint32_t>(pieceFrames * sizeof(int16_t));
    int error = 0;
    pa_simple* stream =
        pa_simple_new(server.c_str(), "click_sound_bench recorder", PA_STREAM_RECORD,
                      SoundServer::kMonitor, "monitor", &format, nullptr, &attributes, &error);
    if (stream == nullptr) {
        // Set before quit, because the constructor reads failure as soon as it sees quit.
        failure = std::string("the recorder cannot connect: ") + pa_strerror(error);
        quit = true;
        return;
    }
    std::vector<int16_t> piece(pieceFrames);
    while (!quit) {
        // Blocks until the whole piece is filled, so a partial piece is never stored.
        if (pa_simple_read(stream, piece.data(), piece.size() * sizeof(int16_t), &error) < 0) {
            failure = std::string("the recorder stopped: ") + pa_strerror(error);
            quit = true;
            break;
        }
        // Taken before the copy, so storing the samples adds nothing to the stamp.
        const double stamp = monotonicSeconds();
        recorded.insert(recorded.end(), piece.begin(), piece.end());
        // The count includes this piece: with 44 frames each, the first stamp carries 44, the
        // second 88.
        stamps.push_back({recorded.size(), stamp});
        started = true;
    }
    pa_simple_free(stream);
}

// Does not throw when the connection fails: stream stays null, error() says why and play() returns
// -1.
FloorClient::FloorClient(const std::string& server, unsigned sampleRate) {
    const pa_sample_spec format = monoFormat(sampleRate);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    attributes.tlength = static_cast<uint32_t>(kFloorBufferFrames * sizeof(int16_t));
    attributes.prebuf = 0; // plays what it has at once, as the game's stream does
    attributes.minreq = static_cast<uint32_t>(kFloorWriteFrames * sizeof(int16_t));
    int error = 0;
    // The null device means the server's default sink, which the server's script sets to the null
    // sink.
    stream = pa_simple_new(server.c_str(), "click_sound_bench floor", PA_STREAM_PLAYBACK, nullptr,
                           "floor", &format, nullptr, &attributes, &error);
    if (stream == nullptr)
        failure = std::string("the floor client cannot connect: ") + pa_strerror(error);
}

FloorClient::~FloorClient() {
    if (stream != nullptr)
        pa_simple_free(static_cast<pa_simple*>(stream));
}

double FloorClient::play(const std::vector<int16_t>& click) {
    if (stream == nullptr)
        return -1;
    int error = 0;
    // An idle stream's writing place lags where the server reads: a click written there would be
    // dropped as past. Emptied, the stream writes where the server reads next.
    if (pa_simple_flush(static_cast<pa_simple*>(stream), &error) < 0) {
        failure = std::string("the floor client cannot empty its buffer: ") + pa_strerror(error);
        return -1;
    }
    // Taken before the write, which blocks while a click longer than the buffer drains; a later
    // stamp would count that wait.
    const double handed = monotonicSeconds();
    if (pa_simple_write(static_cast<pa_simple*>(stream), click.data(),
                        click.size() * sizeof(int16_t), &error) < 0) {
        failure = std::string("the floor client cannot play: ") + pa_strerror(error);
        return -1;
    }
    return handed;
}
