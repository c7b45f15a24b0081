#pragma once

#include "music.hpp"
#include "synth.hpp"

namespace assetgen {

// Where one stem goes: its level and place in the stereo field, and how much of it feeds the
// echo and the room (both of which spread it across the field themselves).
struct Send {
    float gain;
    float pan; // -1 left, +1 right
    float echo = 0.f;
    float room = 0.f;
};

struct MasterSettings {
    float echoSeconds;
    float echoFeedback;
    float echoLevel;
    float roomSize;
    float rmsDb;
    float fadeOutSeconds;
};

// Sums stems into a stereo pair with an echo and a room, then masters the result. Stems are
// rendered one at a time into `stem`, which is reused, so a long song needs only a few buffers.
class Mixer {
public:
    explicit Mixer(std::size_t samples);

    // A silent buffer of the song's length to render the next stem into.
    Buffer& freshStem() { return stem; }
    // Mixes the stem in and leaves it silent again for the next one.
    void drain(Buffer& stem, const Send& send);
    StereoTrack finish(const MasterSettings& settings);

private:
    Buffer stem;
    Buffer left;
    Buffer right;
    Buffer echo;
    Buffer room;
};

} // namespace assetgen
