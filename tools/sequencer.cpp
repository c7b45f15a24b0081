/*
 * Turns short text notations into notes, chords and drum hits timed in beats, then renders those
 * lists into sample buffers at one fixed tempo. The parsing half throws on text it can't read, so
 * a typo stops the run instead of shifting the music. The rendering half converts beats to sample
 * positions, builds a fresh sound for each event and adds it to the buffer, so overlapping events
 * sum. Noise comes from the caller's seed, which makes a render repeatable as long as the order of
 * notes and hits stays the same.
 */
#include "sequencer.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSixteenth = 0.25; // beats
constexpr double kBeatsPerBar = 4.0;

// Capital letters only; a lower-case one is not in the map and throws.
int pitchClassOf(char letter) {
    static const std::map<char, int> classes{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                             {'G', 7}, {'A', 9}, {'B', 11}};
    const auto found = classes.find(letter);
    if (found == classes.end())
        throw std::invalid_argument(std::string{"not a note letter: "} + letter);
    return found->second;
}

// "G#5" -> 80; "A4" -> 69.
int parsePitch(const std::string& name) {
    // `at` walks past the letter and an optional sharp or flat, so whatever remains must be the
    // octave number; std::stoi throws if nothing is left.
    std::size_t at = 0;
    int pitch = pitchClassOf(name.at(at++));
    if (at < name.size() && name[at] == '#') {
        ++pitch;
        ++at;
    } else if (at < name.size() && name[at] == 'b') {
        --pitch;
        ++at;
    }
    const int octave = std::stoi(name.substr(at));
    // The accidental is added before the octave, so it may cross into a neighbour: "Cb4" gives 12
    // * 5 - 1 = 59, the same as "B3". The + 1 puts C-1 at MIDI note 0.
    return 12 * (octave + 1) + pitch;
}

// Shapes one drum hit into `out` from sample `first`.
void renderHit(Buffer& out, std::size_t first, const Hit& hit, Random& random) {
    // One row of the drum table: high-passed noise plus a falling sine, each with its own decay.
    // The rows below fill these fields by position, so reordering them changes the sounds.
    struct Voice {
        float seconds;    // length of the hit
        float noiseDecay; // seconds for the noise to fall by e
        float noiseGain;
        float highPassHz;
        float toneDecay;
        float toneGain;
        float toneHz;
        float toneDrop; // extra pitch at the start, as a multiple, falling fast
    };
    Voice v{};
    switch (hit.drum) {
    case Drum::Kick:
        v = {0.35f, 0.004f, 0.25f, 100.f, 0.13f, 1.f, 48.f, 2.4f};
        break;
    case Drum::Snare:
        v = {0.25f, 0.07f, 0.7f, 1400.f, 0.05f, 0.45f, 185.f, 0.5f};
        break;
    case Drum::ClosedHat:
        // A tone gain of zero skips the sine branch in the loop below, which also keeps the zero
        // tone decay from becoming a divisor. The open hat and the crash rely on the same thing.
        v = {0.07f, 0.016f, 0.45f, 7000.f, 0.f, 0.f, 0.f, 0.f};
        break;
    case Drum::OpenHat:
        v = {0.32f, 0.09f, 0.4f, 6500.f, 0.f, 0.f, 0.f, 0.f};
        break;
    case Drum::Crash:
        v = {1.8f, 0.5f, 0.5f, 4000.f, 0.f, 0.f, 0.f, 0.f};
        break;
    case Drum::Tom:
        // The one drum tuned by its hit: pitch 45 is 110 Hz, and the drop of 0.6 starts it at 176
        // Hz.
        v = {0.3f, 0.02f, 0.15f, 800.f, 0.11f, 0.8f, midiToHz(hit.pitch), 0.6f};
        break;
    }
    Filter high{v.highPassHz, 0.7f};
    // Summed step by step because the frequency changes with each sample; a sine of hz * t would
    // bend the pitch wrongly. The kick starts at 48 * 3.4 = 163 Hz and is near 90 Hz after 0.03 s.
    double phase = 0.0;
    const std::size_t count = toSamples(v.seconds);
    // A hit that runs past the end of the buffer is cut there, and one that starts beyond it adds
    // nothing.
    for (std::size_t n = 0; n < count && first + n < out.size(); ++n) {
        const float t = static_cast<float>(n) / kSampleRate;
        // A linear tail brings every hit to exactly zero at its end.
        const float tail = 1.f - t / v.seconds;
        // One millisecond of ramp, so that the hit does not start with a click.
        const float attack = std::min(1.f, t / 0.001f);
        float sample =
            high.process(random.bipolar()).high * v.noiseGain * std::exp(-t / v.noiseDecay);
        if (v.toneGain > 0.f) {
            const float hz = v.toneHz * (1.f + v.toneDrop * std::exp(-t / 0.03f));
            phase += hz / kSampleRate;
            sample += static_cast<float>(std::sin(2.0 * kPi * phase)) * v.toneGain *
                      std::exp(-t / v.toneDecay);
        }
        out[first + n] += sample * attack * tail * hit.velocity;
    }
}

} // namespace

double beatsToSeconds(double beats, double bpm) { return beats * 60.0 / bpm; }

// Tokens are read left to right while `beat` moves on by each length. Notes already in `part` stay
// as they are, and the returned beat lets the next phrase continue where this one ended.
double addMelody(Part& part, const std::string& text, double startBeat, float velocity) {
    std::istringstream tokens{text};
    std::string token;
    double beat = startBeat;
    while (tokens >> token) {
        if (token == "|") {
            // Bars are counted from `startBeat`, not from the start of the song. Rounding can
            // leave the remainder just above 0 or just below 4, so both ends are accepted as a
            // whole bar.
            const double intoBar = std::fmod(beat - startBeat, kBeatsPerBar);
            if (intoBar > 1e-9 && kBeatsPerBar - intoBar > 1e-9)
                throw std::logic_error("bar line in the middle of a bar, before beat " +
                                       std::to_string(beat) + " in: " + text);
            continue;
        }
        const std::size_t slash = token.find('/');
        if (slash == std::string::npos)
            throw std::invalid_argument("note without a length: " + token);
        // "E5/4" is four sixteenths, 4 * 0.25 = 1 beat.
        const double beats = std::stoi(token.substr(slash + 1)) * kSixteenth;
        const std::string name = token.substr(0, slash);
        // A rest adds no note but still moves `beat` on below.
        if (name != "r")
            part.push_back({beat, beats, static_cast<float>(parsePitch(name)), velocity});
        beat += beats;
    }
    return beat;
}

// Splits the name into a root letter, an optional sharp and a quality that must match the table
// exactly: "F#m7" gives root 6 and "m7". Flats are not read here, so "Bb" leaves "b" as the
// quality and throws.
Chord chordNamed(const std::string& name) {
    // The empty quality is a plain major chord. The 14 of "add9" lies above the octave; voicing()
    // folds it back down.
    static const std::map<std::string, std::vector<int>> qualities{
        {"", {0, 4, 7}},       {"m", {0, 3, 7}},       {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}}, {"7", {0, 4, 7, 10}},   {"6", {0, 4, 7, 9}},
        {"sus4", {0, 5, 7}},   {"add9", {0, 4, 7, 14}}};
    std::size_t at = 1;
    int root = pitchClassOf(name.at(0));
    if (at < name.size() && name[at] == '#') {
        ++root;
        ++at;
    }
    const auto quality = qualities.find(name.substr(at));
    if (quality == qualities.end())
        throw std::invalid_argument("unknown chord: " + name);
    // The modulo wraps "B#", which reaches 12, to 0.
    return {(root + 12) % 12, quality->second};
}

std::vector<Chord> progression(const std::string& names) {
    std::istringstream tokens{names};
    std::vector<Chord> chords;
    std::string name;
    while (tokens >> name)
        chords.push_back(chordNamed(name));
    return chords;
}

// Each tone is moved by octaves into the range from `lowest` to `lowest` + 11, so the root need
// not end up at the bottom. With `lowest` 57, Am gives 57, 60, 64 and F gives 57, 60, 65: one note
// moves by a semitone and the chords join smoothly.
std::vector<int> voicing(const Chord& chord, int lowest) {
    std::vector<int> pitches;
    for (int tone : chord.tones) {
        int pitch = chord.root + tone;
        while (pitch < lowest)
            pitch += 12;
        while (pitch >= lowest + 12)
            pitch -= 12;
        pitches.push_back(pitch);
    }
    std::sort(pitches.begin(), pitches.end());
    return pitches;
}

// Splits the pitch into octave and scale degree, moves the degree, and puts the two together
// again. In the scale 0 2 4 5 7 9 11, 72 moved by -2 has degree 0 and target -2, which becomes one
// octave down and index 5: 5 * 12 + 9 = 69.
float diatonicShift(float pitch, int steps, const std::vector<int>& scale) {
    const int midi = static_cast<int>(std::lround(pitch));
    const int octave = midi / 12;
    const int pitchClass = midi % 12;
    int degree = 0;
    // Keeps the last scale tone not above the pitch class, which works only because the scale
    // ascends.
    for (std::size_t i = 0; i < scale.size(); ++i)
        if (scale[i] <= pitchClass)
            degree = static_cast<int>(i);
    const int size = static_cast<int>(scale.size());
    const int target = degree + steps;
    // Integer division rounds toward zero, so negative targets are rounded down by hand; otherwise
    // `index` would go negative.
    const int octaves = target >= 0 ? target / size : -((-target + size - 1) / size);
    const int index = target - octaves * size;
    return static_cast<float>((octave + octaves) * 12 + scale[index]);
}

void renderPart(Buffer& out, const Part& part, const Instrument& instrument, double bpm,
                std::uint32_t seed) {
    const std::size_t totalSamples = out.size();
    const float detuneRatio = std::pow(2.f, instrument.detuneCents / 1200.f);
    // Two voices at 0.6 peak near 1.2 together instead of 2.
    const float voices = instrument.detuneCents != 0.f ? 0.6f : 1.f;
    // A fixed cutoff filters the whole part once; one that follows the envelope, each note.
    const bool filterEachNote = instrument.cutoffHz > 0.f && instrument.cutoffTrackEnvelope > 0.f;
    const bool filterPart = instrument.cutoffHz > 0.f && !filterEachNote;
    constexpr std::size_t kFilterUpdate = 32; // samples between cutoff changes
    // Each note takes three seeds whether or not it uses the detuned and layer voices, so
    // switching one on leaves the noise of the others unchanged.
    std::uint32_t noteSeed = seed;
    std::size_t lastSample = 0;
    for (const Note& note : part) {
        const std::size_t first = toSamples(beatsToSeconds(note.beat, bpm));
        const auto held = static_cast<float>(beatsToSeconds(note.beats, bpm) * instrument.legato);
        // The inner min turns a start beyond the buffer into a count of zero; a plain unsigned
        // subtraction would wrap to a huge number.
        const std::size_t count = std::min(toSamples(instrument.envelope.length(held)),
                                           totalSamples - std::min(first, totalSamples));
        lastSample = std::max(lastSample, first + count);
        Oscillator main{instrument.wave, instrument.pulseWidth, ++noteSeed};
        Oscillator detuned{instrument.wave, instrument.pulseWidth, ++noteSeed};
        detuned.setPhase(0.37); // start apart so the pair does not cancel
        Oscillator layer{instrument.layerWave, 0.5f, ++noteSeed};
        Filter filter{instrument.cutoffHz, instrument.resonance};
        EnvelopeRun envelope{instrument.envelope, held};
        const float baseHz = midiToHz(note.pitch + instrument.tuneCents / 100.f);
        const float gain = instrument.gain * note.velocity;
        for (std::size_t n = 0; n < count; ++n) {
            float hz = baseHz;
            if (instrument.vibratoCents > 0.f) {
                const float t = static_cast<float>(n) / kSampleRate;
                // Vibrato fades in over 0.2 s once the delay has passed: with a delay of 0.25 s it
                // is at half depth at 0.35 s.
                const float depth = std::clamp((t - instrument.vibratoDelay) / 0.2f, 0.f, 1.f);
                const float cents =
                    instrument.vibratoCents * depth *
                    std::sin(2.f * static_cast<float>(kPi) * instrument.vibratoHz * t);
                hz *= std::exp2(cents / 1200.f);
            }
            float sample = main.next(hz);
            if (instrument.detuneCents != 0.f)
                sample += detuned.next(hz * detuneRatio);
            sample *= voices;
            // Added after the `voices` scaling, so detuning does not change how loud the layer is.
            if (instrument.layerGain > 0.f)
                sample += layer.next(hz) * instrument.layerGain;
            // Called exactly once per sample, since each call moves the envelope on; the filter
            // and the volume share this one value.
            const float level = envelope.next();
            if (filterEachNote) {
                // Setting the filter costs a tangent, so it is done in steps. The first step falls
                // on n = 0, before any sample is filtered.
                if (n % kFilterUpdate == 0)
                    filter.set(instrument.cutoffHz * (1.f + instrument.cutoffTrackEnvelope * level),
                               instrument.resonance);
                sample = filter.process(sample).low;
            }
            out[first + n] += sample * level * gain;
        }
    }
    if (filterPart) {
        // A fixed filter is linear, so one pass over the sum gives what filtering each shaped note
        // would. It rewrites `out` in place, which is why the buffer must hold nothing but this
        // part.
        Filter filter{instrument.cutoffHz, instrument.resonance};
        for (std::size_t n = 0; n < lastSample; ++n)
            out[n] = filter.process(out[n]).low;
    }
}

void addPattern(std::vector<Hit>& hits, const std::string& steps, double barBeat, Drum drum,
                float velocity) {
    constexpr float kSoft = 0.55f; // an 'o' against an 'x'
    // Any character other than 'x' and 'o' still takes up a step. Index 4 from beat 8 lands on
    // beat 9.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == 'x' || steps[i] == 'o')
            hits.push_back({barBeat + static_cast<double>(i) * kSixteenth, drum,
                            velocity * (steps[i] == 'x' ? 1.f : kSoft)});
    }
}

void renderDrums(Buffer& out, const std::vector<Hit>& hits, double bpm, std::uint32_t seed) {
    // One noise stream runs through the hits in list order, so adding, moving or lengthening a hit
    // changes the noise of those after it.
    Random random{seed};
    for (const Hit& hit : hits)
        renderHit(out, toSamples(beatsToSeconds(hit.beat, bpm)), hit, random);
}

Buffer kickDuck(const std::vector<Hit>& hits, double bpm, std::size_t totalSamples, float depth) {
    constexpr float kDip = 0.004f;    // seconds to duck fully, so the dip itself never clicks
    constexpr float kRecover = 0.11f; // seconds to come back by e
    // After 0.6 s the recovery is over five time constants in, and less than half a percent of the
    // dip is left.
    const std::size_t span = toSamples(0.6);
    Buffer gain(totalSamples, 1.f);
    for (const Hit& hit : hits) {
        if (hit.drum != Drum::Kick)
            continue;
        const std::size_t first = toSamples(beatsToSeconds(hit.beat, bpm));
        for (std::size_t n = 0; n < span && first + n < totalSamples; ++n) {
            const float t = static_cast<float>(n) / kSampleRate;
            // Rises to 1 in 4 ms, then decays. With depth 0.5 and velocity 1 the gain reaches 0.5
            // at 4 ms and is back to about 0.82 at 114 ms.
            const float shape = t < kDip ? t / kDip : std::exp(-(t - kDip) / kRecover);
            // Where two kicks overlap the deeper dip wins; multiplying them would duck too far.
            gain[first + n] = std::min(gain[first + n], 1.f - depth * hit.velocity * shape);
        }
    }
    return gain;
}

} // namespace assetgen
