/*
 * Supplies the sound at sample level: pitch and level conversions, seeded noise, oscillators,
 * envelopes, a filter, and effects over whole buffers. Oscillators, envelope runs and filters keep
 * state and move on by one sample per call, so they must be called once for each sample, in order.
 * Echo and reverb read a mono send and add to a left and right buffer, as does the panning mixer.
 * Mastering measures and rewrites the finished mix, so it has to come after everything that adds
 * to it.
 */
#include "synth.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Smooths the jump of a band-limited step over the two samples around it.
float polyBlep(double t, double dt) {
    // `t` is the phase since the jump and `dt` the phase step of one sample. At t = 0 the result
    // is -1, which puts a rising square edge at 0, halfway between its levels. With `dt` zero
    // neither branch is taken, so nothing is divided by it.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.f;
}

// A delay line of fixed length that reads what went in `size` samples ago.
class Delay {
public:
    // At least one slot, so that a delay of zero length still has something to index.
    explicit Delay(std::size_t size) : line(std::max<std::size_t>(size, 1), 0.f) {}
    // Read before writing in each sample: `index` points at the oldest value, which write()
    // replaces before stepping on.
    float read() const { return line[index]; }
    void write(float value) {
        line[index] = value;
        if (++index == line.size())
            index = 0;
    }

private:
    std::vector<float> line;
    std::size_t index = 0;
};

// One side of the room: damped feedback combs in parallel, then all-passes in series.
class Room {
public:
    // `spread` lengthens all the delays, so two rooms with different spreads echo differently.
    // `roomSize` is the share fed back on each trip and must stay below 1 for the tail to die
    // away.
    Room(std::size_t spread, float roomSize) : feedback(roomSize) {
        // Mutually prime lengths (samples) keep the echoes from piling up into a pitch.
        for (std::size_t length : {1103u, 1171u, 1249u, 1327u, 1399u, 1459u, 1531u, 1613u})
            combs.emplace_back(length + spread);
        for (std::size_t length : {547u, 433u, 337u, 229u})
            allpasses.emplace_back(length + spread);
        damped.assign(combs.size(), 0.f);
    }

    float process(float input) {
        constexpr float kDamping = 0.35f; // how fast the highs die in the tail
        constexpr float kAllpassGain = 0.5f;
        float out = 0.f;
        for (std::size_t i = 0; i < combs.size(); ++i) {
            const float delayed = combs[i].read();
            // A one-pole low-pass inside the loop: each trip takes more off the highs than off the
            // lows, so the tail darkens as it fades. Each comb needs its own memory for this.
            damped[i] = delayed * (1.f - kDamping) + damped[i] * kDamping;
            combs[i].write(input + damped[i] * feedback);
            out += delayed;
        }
        for (Delay& allpass : allpasses) {
            const float delayed = allpass.read();
            // Must come before `out` is replaced on the next line, because the line stores the
            // stage's input. These stages smear the echoes into a denser tail.
            allpass.write(out + delayed * kAllpassGain);
            out = delayed - out;
        }
        return out;
    }

private:
    float feedback;
    std::vector<Delay> combs;
    std::vector<Delay> allpasses;
    std::vector<float> damped;
};

} // namespace

std::size_t toSamples(double seconds) {
    // Negative times become 0 before the cast, since converting a negative value to an unsigned
    // type is undefined.
    return static_cast<std::size_t>(std::max(0.0, std::round(seconds * kSampleRate)));
}

// Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880 Hz.
float midiToHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

// An amplitude ratio: -20 dB is 0.1 and -6 dB about 0.5.
float dbToGain(float db) { return std::pow(10.f, db / 20.f); }

float Random::uniform() {
    // An xorshift step: the same seed gives the same sequence, and a state of zero would stay
    // zero.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and
    // rounding never reaches 1.
    return static_cast<float>(state >> 8) / 16777216.f;
}

float Random::bipolar() { return uniform() * 2.f - 1.f; }

Oscillator::Oscillator(Wave wave, float pulseWidth, std::uint32_t seed)
    : wave(wave), pulseWidth(pulseWidth), random(seed) {}

float Oscillator::next(float frequencyHz) {
    // Capped at half a cycle per sample, the highest pitch the rate can carry. The cap also means
    // that one subtraction is enough to wrap the phase below.
    const double dt = std::min(static_cast<double>(frequencyHz) / kSampleRate, 0.5);
    float value = 0.f;
    switch (wave) {
    case Wave::Sine:
        value = std::sin(2.f * static_cast<float>(kPi) * static_cast<float>(phase));
        break;
    case Wave::Triangle:
        value = static_cast<float>(4.0 * std::abs(phase - 0.5) - 1.0);
        break;
    case Wave::Square: {
        value = phase < pulseWidth ? 1.f : -1.f;
        value += polyBlep(phase, dt);
        // With a width of 0.25 the edge falls at phase 0.25, where this value reaches 1 and wraps
        // to 0, just where polyBlep() expects a jump.
        double fall = phase + 1.0 - pulseWidth; // the falling edge's own phase
        if (fall >= 1.0)
            fall -= 1.0;
        value -= polyBlep(fall, dt);
        // A width of 0.25 averages -0.5, so the wave is lifted to swing between 1.5 and -0.5.
        value -= 2.f * pulseWidth - 1.f; // no DC offset for narrow pulses
        break;
    }
    case Wave::Saw:
        // The saw jumps down where its phase wraps, so the correction is subtracted.
        value = static_cast<float>(2.0 * phase - 1.0) - polyBlep(phase, dt);
        break;
    case Wave::Noise:
        // A new random value is drawn once per cycle and held in between, so the frequency sets
        // how coarse the noise is. From half the sample rate up, each sample gets its own.
        if (phase + dt >= 1.0 || dt >= 0.5)
            held = random.bipolar();
        value = held;
        break;
    }
    phase += dt;
    if (phase >= 1.0)
        phase -= 1.0;
    return value;
}

// Works out the level at any moment directly from the time. An attack of zero goes straight to the
// decay without being divided by.
float Envelope::level(float time, float held) const {
    const auto heldLevel = [this](float t) {
        if (t < attack)
            return t / attack;
        // Decay is over (to within 1%) after `decay` seconds.
        return sustain + (1.f - sustain) * std::exp(-(t - attack) * 4.6f / decay);
    };
    if (time < 0.f)
        return 0.f;
    if (time < held)
        return heldLevel(time);
    const float r = (time - held) / release;
    if (r >= 1.f)
        return 0.f;
    // Starts from the level reached at `held`, so a short note does not jump. The square makes it
    // drop fast at first: halfway through, a quarter is left.
    return heldLevel(held) * (1.f - r) * (1.f - r);
}

// Follows the same curve sample by sample, replacing the exponential with one multiplication by
// `decayFactor`. The release lasts at least one sample because its length is a divisor.
EnvelopeRun::EnvelopeRun(const Envelope& envelope, float held)
    : envelope(envelope), attackSamples(toSamples(envelope.attack)), heldSamples(toSamples(held)),
      releaseSamples(std::max<std::size_t>(toSamples(envelope.release), 1)),
      decayFactor(std::exp(-4.6f / (envelope.decay * kSampleRate))) {}

float EnvelopeRun::next() {
    float level = 0.f;
    if (n < heldSamples) {
        if (n < attackSamples) {
            level = static_cast<float>(n) / static_cast<float>(attackSamples);
        } else {
            level = envelope.sustain + (1.f - envelope.sustain) * excess;
            excess *= decayFactor;
        }
        // An attack cut short releases from wherever it got to.
        releaseFrom = level;
    } else if (n < heldSamples + releaseSamples) {
        // `r` is 0 on the first sample of the release, so the level carries on without a step.
        // Once the release is over the result stays 0.
        const float r = static_cast<float>(n - heldSamples) / static_cast<float>(releaseSamples);
        level = releaseFrom * (1.f - r) * (1.f - r);
    }
    ++n;
    return level;
}

// Changes only the coefficients and leaves `s1` and `s2` alone, so the cutoff can move in mid-note
// without a click. The clamp stays below half the sample rate, where the tangent shoots up.
void Filter::set(float cutoffHz, float resonance) {
    const float nyquistSafe = 0.45f * kSampleRate;
    g = static_cast<float>(std::tan(kPi * std::clamp(cutoffHz, 10.f, nyquistSafe) / kSampleRate));
    // Damping is the inverse of resonance: 0.7 gives about 1.43, and larger resonances ring more.
    // The lower limit prevents a division by zero.
    k = 1.f / std::max(resonance, 0.05f);
}

Filter::Output Filter::process(float input) {
    // Solves the feedback loop for this sample first; band and low then follow from `high`. Each
    // state is updated only after its old value has been used, so the order of these lines
    // matters.
    const float high = (input - (k + g) * s1 - s2) / (1.f + g * (g + k));
    const float band = g * high + s1;
    s1 = g * high + band;
    const float low = g * band + s2;
    s2 = g * band + low;
    return {low, band, high};
}

// The echo bounces between the sides: the send enters the left line, the left feeds the right, and
// the right feeds back to the left. Repeats come at one delay on the left, two on the right, three
// on the left, each scaled by `feedback` again. `right` must be at least as long as `left`, which
// sets the loop.
void addEcho(Buffer& left, Buffer& right, const Buffer& send, float delaySeconds, float feedback,
             float level) {
    Delay toLeft{toSamples(delaySeconds)};
    Delay toRight{toSamples(delaySeconds)};
    float tone = 0.f; // each repeat a little darker
    for (std::size_t n = 0; n < left.size(); ++n) {
        // Both lines are read before either is written, so each side gets the other's delayed
        // output for this sample.
        const float outLeft = toLeft.read();
        const float outRight = toRight.read();
        tone += 0.5f * (outRight - tone);
        toLeft.write((n < send.size() ? send[n] : 0.f) + tone * feedback);
        toRight.write(outLeft * feedback);
        left[n] += outLeft * level;
        right[n] += outRight * level;
    }
}

void addReverb(Buffer& left, Buffer& right, const Buffer& send, float roomSize, float level) {
    constexpr std::size_t kSpread = 19;  // samples between the two sides' tunings
    constexpr float kInputGain = 0.022f; // keeps eight summed combs near unity
    Room roomLeft{0, roomSize};
    Room roomRight{kSpread, roomSize};
    for (std::size_t n = 0; n < left.size(); ++n) {
        // Once the send has ended, silence goes in and the tail rings on to the end of `left`.
        const float in = (n < send.size() ? send[n] : 0.f) * kInputGain;
        left[n] += roomLeft.process(in) * level;
        right[n] += roomRight.process(in) * level;
    }
}

void mixInto(Buffer& left, Buffer& right, const Buffer& source, float gain, float pan) {
    // Maps -1 to 1 onto a quarter circle. The squares of cosine and sine add up to 1, so loudness
    // holds while panning; in the middle both sides get about 0.71.
    const double angle = (std::clamp(pan, -1.f, 1.f) + 1.0) * kPi / 4.0;
    const float leftGain = gain * static_cast<float>(std::cos(angle));
    const float rightGain = gain * static_cast<float>(std::sin(angle));
    const std::size_t count = std::min({left.size(), right.size(), source.size()});
    for (std::size_t n = 0; n < count; ++n) {
        left[n] += source[n] * leftGain;
        right[n] += source[n] * rightGain;
    }
}

float peakOf(const Buffer& samples) {
    float peak = 0.f;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

float rmsOf(const Buffer& samples) {
    // Summed in double, because a float would lose small squares once the total of a long buffer
    // grows.
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.f : static_cast<float>(std::sqrt(sum / samples.size()));
}

void normalisePeak(Buffer& samples, float peakDb) {
    const float peak = peakOf(samples);
    // Silence has no peak to scale, and dividing by it would fill the buffer with invalid values.
    if (peak <= 0.f)
        return;
    const float gain = dbToGain(peakDb) / peak;
    for (float& s : samples)
        s *= gain;
}

void fadeEdges(Buffer& samples, float fadeInSeconds, float fadeOutSeconds) {
    const std::size_t in = std::min(toSamples(fadeInSeconds), samples.size());
    const std::size_t out = std::min(toSamples(fadeOutSeconds), samples.size());
    // Half a cosine, from 0 on the first sample up towards 1. The fade-out mirrors it, counting
    // back from the last sample. In a short buffer the two may overlap and multiply.
    for (std::size_t n = 0; n < in; ++n)
        samples[n] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * n / in));
    for (std::size_t n = 0; n < out; ++n)
        samples[samples.size() - 1 - n] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * n / out));
}

void masterStereo(Buffer& left, Buffer& right, float rmsDb, float ceilingDb, Buffer& work,
                  Buffer& moreWork) {
    const std::size_t count = std::min(left.size(), right.size());
    // Averages the power of both sides and derives one make-up gain from it, so the balance
    // between them is kept.
    const float rms = std::sqrt(0.5f * (rmsOf(left) * rmsOf(left) + rmsOf(right) * rmsOf(right)));
    if (rms <= 0.f)
        return;
    const float makeUp = dbToGain(rmsDb) / rms;
    const float ceiling = dbToGain(ceilingDb);

    // The gain each sample needs to stay under the ceiling.
    Buffer& needed = work;
    needed.resize(count);
    for (std::size_t n = 0; n < count; ++n) {
        // The louder side decides for both, so limiting does not shift the stereo image. Make-up
        // is already counted here: a peak of 1 under a ceiling of 0.708 needs a gain of 0.708.
        const float peak = std::max(std::abs(left[n]), std::abs(right[n])) * makeUp;
        needed[n] = peak > ceiling ? ceiling / peak : 1.f;
    }

    // Look ahead and behind: the gain is already down when a peak arrives.
    constexpr double kLookSeconds = 0.003;
    constexpr double kReleaseSeconds = 0.08;
    const std::size_t look = toSamples(kLookSeconds);
    Buffer& gain = moreWork;
    gain.resize(count);
    std::deque<std::size_t> window; // indices of a rising run of minima
    // Runs `look` steps past the end, because the result for a sample is written that much later.
    for (std::size_t n = 0; n < count + look; ++n) {
        if (n < count) {
            // Earlier values that are no smaller can't be the minimum again, since the new one
            // outlasts them. What stays rises from front to back, so the front is the smallest.
            while (!window.empty() && needed[window.back()] >= needed[n])
                window.pop_back();
            window.push_back(n);
        }
        if (n < look)
            continue;
        // The window reaches `look` samples to either side of n - look. The test adds instead of
        // subtracting, as n - 2 * look would wrap below zero near the start.
        while (window.front() + 2 * look < n)
            window.pop_front();
        gain[n - look] = needed[window.front()];
    }

    // Fall at once, recover slowly.
    const float recover = 1.f - std::exp(-1.f / static_cast<float>(kReleaseSeconds * kSampleRate));
    float current = 1.f;
    for (float& g : gain) {
        // While recovering, `current` moves towards `g` without passing it, so it stays at or
        // below the gain the window asked for.
        current = g < current ? g : current + (g - current) * recover;
        g = current;
    }

    // Average over half the look-ahead so the gain never steps; every average stays under the
    // smallest gain it covers. The averages go into `needed`, which has served its turn.
    const std::size_t half = look / 2;
    double sum = 0.0;
    std::size_t inWindow = 0;
    for (std::size_t n = 0; n < count + half; ++n) {
        if (n < count) {
            sum += gain[n];
            ++inWindow;
        }
        // The window holds 2 * half + 1 gains. With half = 2, step 5 drops gain 0 and writes the
        // average of 1 to 5 to place 3. Near the ends fewer are in, hence the division by
        // `inWindow`.
        if (n >= 2 * half + 1) {
            sum -= gain[n - 2 * half - 1];
            --inWindow;
        }
        if (n >= half)
            needed[n - half] = static_cast<float>(sum / inWindow);
    }
    for (std::size_t n = 0; n < count; ++n) {
        const float g = makeUp * needed[n];
        // The gain already keeps peaks under the ceiling; the clamp catches what rounding leaves
        // over.
        left[n] = std::clamp(left[n] * g, -ceiling, ceiling);
        right[n] = std::clamp(right[n] * g, -ceiling, ceiling);
    }
}

} // namespace assetgen
