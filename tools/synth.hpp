#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

constexpr unsigned kSampleRate = 44100; // Hz, for every sound the game plays

using Buffer = std::vector<float>; // one channel of samples, full scale at 1

std::size_t toSamples(double seconds);
float midiToHz(float note);
float dbToGain(float db);

// A small deterministic noise source (xorshift), so every run writes the same files.
class Random {
public:
    explicit Random(std::uint32_t seed) : state(seed ? seed : 1u) {}
    float uniform(); // [0, 1)
    float bipolar(); // [-1, 1)

private:
    std::uint32_t state;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One voice's waveform generator. Square and saw are band-limited with PolyBLEP so high notes
// do not alias; noise is sample-and-hold at the given frequency (white above half the rate).
class Oscillator {
public:
    explicit Oscillator(Wave wave, float pulseWidth = 0.5f, std::uint32_t seed = 1u);
    float next(float frequencyHz);
    void setPhase(double cycles) { phase = cycles; }

private:
    Wave wave;
    float pulseWidth;   // fraction of the cycle spent high
    double phase = 0.0; // cycles, in [0, 1)
    Random random;
    float held = 0.f; // current noise value
};

// Attack, decay and release in seconds; sustain as a level. Release always ends at exactly zero
// so notes never click off.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 1.f;
    float release = 0.05f;

    // Level at `time` seconds after note-on for a note held `held` seconds.
    float level(float time, float held) const;
    float length(float held) const { return held + release; }
};

// Walks one note's envelope a sample at a time; the same curve as Envelope::level, without
// an exponential per sample.
class EnvelopeRun {
public:
    EnvelopeRun(const Envelope& envelope, float held);
    float next();

private:
    const Envelope& envelope;
    std::size_t attackSamples;
    std::size_t heldSamples;
    std::size_t releaseSamples;
    float decayFactor;  // per sample
    float excess = 1.f; // level above sustain, falling during the decay
    float releaseFrom = 0.f;
    std::size_t n = 0;
};

// Topology-preserving state-variable filter: stable at any cutoff, gives all three responses.
class Filter {
public:
    struct Output {
        float low;
        float band;
        float high;
    };
    Filter(float cutoffHz = 1000.f, float resonance = 0.7f) { set(cutoffHz, resonance); }
    void set(float cutoffHz, float resonance);
    Output process(float input);

private:
    float g = 0.f;
    float k = 0.f;
    float s1 = 0.f;
    float s2 = 0.f;
};

// Feedback echo on a stereo pair, delays in seconds; the repeats bounce between sides.
void addEcho(Buffer& left, Buffer& right, const Buffer& send, float delaySeconds, float feedback,
             float level);

// A small Schroeder-style room: parallel combs into series all-passes, tuned differently on
// each side so one send spreads across both.
void addReverb(Buffer& left, Buffer& right, const Buffer& send, float roomSize, float level);

// Adds `source` into the stereo pair at `pan` (-1 left, +1 right, constant power).
void mixInto(Buffer& left, Buffer& right, const Buffer& source, float gain, float pan);

float peakOf(const Buffer& samples);
float rmsOf(const Buffer& samples);

// Scales so the peak sits at `peakDb` dBFS.
void normalisePeak(Buffer& samples, float peakDb);
// Short fades at both ends, so a sound starts and stops without a click.
void fadeEdges(Buffer& samples, float fadeInSeconds, float fadeOutSeconds);
// Brings a stereo mix to `rmsDb`, then a look-ahead limiter keeps every peak under `ceilingDb`.
// `work` and `moreWork` are scratch space of the mix's length; what they held is lost.
void masterStereo(Buffer& left, Buffer& right, float rmsDb, float ceilingDb, Buffer& work,
                  Buffer& moreWork);

} // namespace assetgen
