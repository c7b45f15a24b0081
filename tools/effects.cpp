#include "effects.hpp"

#include <cmath>
#include <functional>

namespace assetgen {

namespace {

constexpr float kFadeIn = 0.003f; // seconds
constexpr float kFadeOut = 0.01f; // seconds

// Adds one voice whose pitch follows `pitchHz(t)` and loudness `env` (t in seconds from start).
void addVoice(Buffer& out, float startSeconds, float heldSeconds, Oscillator oscillator,
              const Envelope& env, float gain, const std::function<float(float)>& pitchHz) {
    const std::size_t first = toSamples(startSeconds);
    const std::size_t count = toSamples(env.length(heldSeconds));
    for (std::size_t n = 0; n < count && first + n < out.size(); ++n) {
        const float t = static_cast<float>(n) / kSampleRate;
        out[first + n] += oscillator.next(pitchHz(t)) * env.level(t, heldSeconds) * gain;
    }
}

// Exponential glide from `from` to `to` Hz over `seconds`, then holding.
std::function<float(float)> glide(float from, float to, float seconds) {
    return [=](float t) { return from * std::pow(to / from, std::min(t / seconds, 1.f)); };
}

// Levels a finished effect. `drive` above 1 saturates it first, which thickens a short hit so
// it holds its own over the round music at the same peak.
Buffer finish(Buffer samples, float drive = 1.f) {
    if (drive > 1.f) {
        normalisePeak(samples, 0.f);
        for (float& s : samples)
            s = std::tanh(drive * s);
    }
    normalisePeak(samples, kEffectPeakDb);
    fadeEdges(samples, kFadeIn, kFadeOut);
    return samples;
}

} // namespace

Buffer makeEnemyHit1() {
    Buffer out(toSamples(0.24));
    // The zap: a square diving two and a half octaves.
    addVoice(out, 0.f, 0.05f, Oscillator{Wave::Square, 0.5f}, {0.002f, 0.16f, 0.f, 0.1f}, 0.5f,
             glide(1400.f, 220.f, 0.16f));
    // The pop underneath: a sine thump.
    addVoice(out, 0.f, 0.03f, Oscillator{Wave::Sine}, {0.002f, 0.12f, 0.f, 0.12f}, 0.8f,
             glide(180.f, 55.f, 0.12f));
    // A short hiss on the attack, high-passed so it only adds snap.
    Buffer hiss(toSamples(0.04));
    addVoice(hiss, 0.f, 0.01f, Oscillator{Wave::Noise, 0.5f, 11u}, {0.001f, 0.02f, 0.f, 0.03f},
             0.4f, [](float) { return static_cast<float>(kSampleRate); });
    Filter high{2500.f, 0.7f};
    for (std::size_t n = 0; n < hiss.size(); ++n)
        out[n] += high.process(hiss[n]).high;
    return finish(out, 2.f);
}

Buffer makeEnemyHit2() {
    Buffer out(toSamples(0.26));
    // Noise through a band-pass that falls from bright to dull: the crunch.
    Oscillator noise{Wave::Noise, 0.5f, 23u};
    const Envelope crunch{0.001f, 0.2f, 0.f, 0.1f};
    Filter band;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const float t = static_cast<float>(n) / kSampleRate;
        band.set(3500.f * std::pow(400.f / 3500.f, std::min(t / 0.2f, 1.f)), 1.4f);
        // Pitched noise (held at 9 kHz) sounds grittier than white.
        out[n] += band.process(noise.next(9000.f)).band * crunch.level(t, 0.02f) * 1.2f;
    }
    addVoice(out, 0.f, 0.04f, Oscillator{Wave::Triangle}, {0.001f, 0.15f, 0.f, 0.12f}, 0.9f,
             glide(150.f, 45.f, 0.15f));
    // A tiny square blip on top marks the moment of the hit.
    addVoice(out, 0.f, 0.015f, Oscillator{Wave::Square, 0.25f}, {0.001f, 0.03f, 0.f, 0.02f}, 0.25f,
             glide(880.f, 660.f, 0.03f));
    return finish(out, 2.5f);
}

Buffer makeEnemyHit3() {
    Buffer out(toSamples(0.34));
    const Envelope pluck{0.002f, 0.09f, 0.25f, 0.05f};
    const Envelope ring{0.002f, 0.22f, 0.f, 0.2f};
    // B5 then E6: a rising fourth, the sound of a point won.
    addVoice(out, 0.f, 0.05f, Oscillator{Wave::Square, 0.25f}, pluck, 0.45f,
             [](float) { return midiToHz(83.f); });
    addVoice(out, 0.055f, 0.03f, Oscillator{Wave::Square, 0.25f}, ring, 0.45f,
             [](float) { return midiToHz(88.f); });
    // A soft octave above the second note makes it shine.
    addVoice(out, 0.055f, 0.03f, Oscillator{Wave::Triangle}, ring, 0.3f,
             [](float) { return midiToHz(100.f); });
    return finish(out, 1.5f);
}

Buffer makeAlliedHit() {
    Buffer out(toSamples(0.52));
    const Envelope buzz{0.004f, 0.05f, 0.8f, 0.04f};
    // Each buzz is two saws a semitone apart; the second pair lower, like a buzzer saying no.
    const struct {
        float start;
        float held;
        float low;
        float high;
    } buzzes[] = {{0.f, 0.13f, 196.f, 207.65f}, {0.2f, 0.22f, 146.83f, 155.56f}};
    for (const auto& b : buzzes) {
        addVoice(out, b.start, b.held, Oscillator{Wave::Saw}, buzz, 0.4f,
                 [f = b.low](float) { return f; });
        addVoice(out, b.start, b.held, Oscillator{Wave::Square, 0.3f}, buzz, 0.3f,
                 [f = b.high](float) { return f; });
    }
    // Take the fizz off the top so it growls rather than hisses.
    Filter low{1800.f, 0.7f};
    for (float& s : out)
        s = low.process(s).low;
    return finish(out, 1.5f);
}

Buffer makeEnemyEscape() {
    Buffer out(toSamples(0.74));
    // Three falling steps, the last one sliding away with a wobble.
    const struct {
        float start;
        float held;
        float from;
        float to;
    } steps[] = {
        {0.f, 0.1f, 392.f, 392.f}, {0.13f, 0.1f, 349.23f, 349.23f}, {0.26f, 0.3f, 311.13f, 140.f}};
    const Envelope env{0.005f, 0.08f, 0.7f, 0.1f};
    for (const auto& s : steps) {
        const auto pitch = [s](float t) {
            const float slide =
                s.from * std::pow(s.to / s.from, std::min(t / (s.held + 0.1f), 1.f));
            return slide * (1.f + 0.025f * std::sin(2.f * 3.14159265f * 9.f * t)); // wobble
        };
        addVoice(out, s.start, s.held, Oscillator{Wave::Square, 0.25f}, env, 0.35f, pitch);
        addVoice(out, s.start, s.held, Oscillator{Wave::Triangle}, env, 0.5f,
                 [pitch](float t) { return pitch(t) * 0.5f; });
    }
    Filter low{2500.f, 0.7f};
    for (float& s : out)
        s = low.process(s).low;
    return finish(out);
}

} // namespace assetgen
