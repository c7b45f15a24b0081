/*
 * Adds each rendered stem to the dry stereo pair and to the echo and room sends, then turns the
 * sends into effects and masters the sum.
 */
#include "mixer.hpp"

#include <algorithm>
#include <utility>

namespace assetgen {

Mixer::Mixer(std::size_t samples)
    : stem(samples, 0.f), left(samples, 0.f), right(samples, 0.f), echo(samples, 0.f),
      room(samples, 0.f) {}

void Mixer::drain(Buffer& source, const Send& send) {
    mixInto(left, right, source, send.gain, send.pan);
    for (std::size_t n = 0; n < source.size(); ++n) {
        echo[n] += source[n] * send.echo;
        room[n] += source[n] * send.room;
        // Clearing here lets the next render add into the same buffer without hearing this stem.
        source[n] = 0.f;
    }
}

StereoTrack Mixer::finish(const MasterSettings& settings) {
    addEcho(left, right, echo, settings.echoSeconds, settings.echoFeedback, settings.echoLevel);
    addReverb(left, right, room, settings.roomSize, 1.f);
    // The sends are spent: the limiter works in them.
    masterStereo(left, right, settings.rmsDb, kMusicCeilingDb, echo, room);
    constexpr float kFadeIn = 0.005f; // seconds
    fadeEdges(left, kFadeIn, settings.fadeOutSeconds);
    fadeEdges(right, kFadeIn, settings.fadeOutSeconds);
    // Moves the channels out, so finish can be called only once per mixer.
    return {std::move(left), std::move(right)};
}

} // namespace assetgen
