#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <vector>

// The mixing buffer the game asks the audio library (OpenAL Soft) for. The library's own default,
// three periods of 1024 frames at 44.1 kHz (three of 960 at 48 kHz from 1.20 on), is made for
// music: a hit's sound waits behind 40 ms and more of it, two and a half frames after the hit's
// picture. The game asks for short periods, and as many of them as keep the mixer fed.
//
// The library takes its buffer only from its configuration files, read once when it starts. The
// game hands it one of its own, made in memory (nothing is written to disk), before the first
// audio object opens the device. A player who has set the buffer in a configuration file of
// their own, or names one in ALSOFT_CONF, keeps theirs: the game then hands nothing over.
class MixingBuffer {
public:
    static constexpr unsigned kPeriodFrames = 256; // a mixing period: 5.8 ms at 44.1 kHz
    static constexpr unsigned kPeriods = 3;        // periods queued ahead of the one playing

    // Hands the game's configuration over, unless the player's own stands. Call before anything
    // touches audio; what was handed over is held for the run.
    MixingBuffer();
    ~MixingBuffer();
    MixingBuffer(const MixingBuffer&) = delete;
    MixingBuffer& operator=(const MixingBuffer&) = delete;

    bool handedOver() const { return handover != nullptr; }

    // The configuration the game hands over.
    static std::string configuration();
    // Whether a configuration file's text sets the buffer (period_size or periods, in any
    // section), so that the player's choice must stand.
    static bool setsBuffer(std::istream& text);
    // Whether the player's configuration stands: `namedFile` (ALSOFT_CONF) is set, or one of the
    // library's own configuration files sets the buffer.
    static bool playersStand(const char* namedFile,
                             const std::vector<std::filesystem::path>& libraryFiles);

    // The configuration files the library reads on this system, in its order.
    static std::vector<std::filesystem::path> libraryFiles();

    // The system's way of handing the library a configuration that is on no disk.
    class Handover {
    public:
        virtual ~Handover() = default;
    };
    // Hands `text` over as the file ALSOFT_CONF names; nothing where the system would not.
    static std::unique_ptr<Handover> handOver(const std::string& text);

private:
    std::unique_ptr<Handover> handover;
};
