#pragma once

// Audio: recordings made with OpenAL Soft's wave driver, and the game's tracks found in them.

#include <string>
#include <vector>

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
