#pragma once

// Audio: recordings made with OpenAL Soft's wave driver, and the game's tracks found in them.

#include <complex>
#include <cstddef>
#include <string>
#include <vector>

#include "files.hpp"

// Audio checks on a recording made with OpenAL Soft's wave driver.
struct Recording {
    unsigned sampleRate = 0;
    std::vector<float> samples; // mono, -1..1
};
Recording readWav(const std::string& path);
// Seconds of sound in a recording so far (the wave file grows as the game plays).
double recordedSeconds(const std::string& path);
// Mono mix of `seconds` of an audio file starting at `from`, resampled to `sampleRate`.
std::vector<float> decodeTrack(const std::string& path, double from, double seconds,
                               unsigned sampleRate);
struct Match {
    double seconds = 0; // where in the recording the excerpt starts
    double score = 0;   // normalised correlation, 1 for a perfect match
};
// Best match of `excerpt` in `recording` between `fromSeconds` and `toSeconds`.
Match findExcerpt(const Recording& recording, const std::vector<float>& excerpt, double fromSeconds,
                  double toSeconds);
// A recording made ready to find sounds in: its transform and running energy, made once for
// every sound looked for in it.
class SoundSearch {
public:
    explicit SoundSearch(const Recording& recording);
    // The `count` best matches of `excerpt` in the whole recording, each at least the excerpt's
    // length from the others, best first.
    std::vector<Match> findEach(const std::vector<float>& excerpt, std::size_t count) const;

private:
    unsigned sampleRate;
    std::vector<std::complex<double>> transformed; // the samples', zero-padded
    std::vector<double> runningEnergy;             // of the samples before each one
};
// How loud `excerpt` is heard where it starts at `atSeconds`: the factor that, applied to it, comes
// closest to the recording there (1 for as loud as in its file).
double heardLevel(const Recording& recording, const std::vector<float>& excerpt, double atSeconds);

// A program that plays the sound file named by its argument once at full volume through the same
// audio library as the platform's game, to hear the game's sounds against (start it as the game).
std::string fullVolumePlayer(Platform platform);
