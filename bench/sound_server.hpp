#pragma once

// The click-to-sound benchmark's sound server: a private PulseAudio server with a null sink, and
// the benchmark's own clients of it (the recorder on the sink's monitor, and the client that
// measures the recorder's floor).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "click_sound_analysis.hpp"

// CLOCK_MONOTONIC now, in seconds: every moment of the benchmark is on this clock.
double monotonicSeconds();

// A PulseAudio server of the run's own, as a desktop's (its default settings), with one null sink
// and nothing else; its socket, runtime and state folders under `folder`, so it never meets
// another server on the machine. Stopped with the object; it also ends by itself a few seconds
// after its last client, should the benchmark die first.
class SoundServer {
public:
    SoundServer(const std::string& folder, unsigned sampleRate);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // What `pactl list sink-inputs` says now.
    std::string sinkInputs() const;

    std::string address; // for PULSE_SERVER
    static constexpr const char* kSink = "bench";
    static constexpr const char* kMonitor = "bench.monitor";

private:
    pid_t pid = -1;
};

// Records the null sink's monitor, mono, in pieces of a millisecond, each stamped with the
// monotonic clock as it arrives, from construction until stop().
class MonitorRecorder {
public:
    // Returns once the first piece is in: a new server holds its monitor back for a while.
    MonitorRecorder(const std::string& server, unsigned sampleRate);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Ends the recording; what follows is read only after it.
    void stop();
    const std::vector<int16_t>& samples() const { return recorded; }
    const std::vector<RecordedPiece>& pieces() const { return stamps; }
    const std::string& error() const { return failure; } // empty while it records
    bool readsInRealTime() const { return realTime; }    // else at the normal priority

private:
    void record(const std::string& server, unsigned sampleRate, std::size_t pieceFrames);

    std::vector<int16_t> recorded;
    std::vector<RecordedPiece> stamps;
    std::string failure;
    std::atomic<bool> quit{false};
    std::atomic<bool> started{false};
    std::atomic<bool> realTime{false};
    std::thread thread;
};

// The benchmark's own client with a tiny buffer: plays a short click through the same server as
// the game, to show what the server and the recorder add to any sound's time.
class FloorClient {
public:
    FloorClient(const std::string& server, unsigned sampleRate);
    ~FloorClient();
    FloorClient(const FloorClient&) = delete;
    FloorClient& operator=(const FloorClient&) = delete;

    // Plays `click` at once, whatever the stream played before (its buffer emptied first); the
    // moment it was handed to the server. Negative when it failed.
    double play(const std::vector<int16_t>& click);
    const std::string& error() const { return failure; }

private:
    void* stream = nullptr; // pa_simple*
    std::string failure;
};
