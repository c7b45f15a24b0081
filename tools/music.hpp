#pragma once

#include "synth.hpp"

namespace assetgen {

struct StereoTrack {
    Buffer left;
    Buffer right;
};

// Round music: A minor, 140 beats a minute, a little over four minutes. Peaks stay under
// kMusicCeilingDb.
StereoTrack makeThemeMusic();
// Start and game-over screens: C major, 84 beats a minute, calm, a little over a minute.
StereoTrack makeMenuMusic();

constexpr float kMusicCeilingDb = -3.f; // leaves room for the encoder's overshoot under -1 dBFS

} // namespace assetgen
