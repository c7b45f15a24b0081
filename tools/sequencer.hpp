#pragma once

#include <string>
#include <vector>

#include "synth.hpp"

namespace assetgen {

// A note on the song's grid: times in beats (quarter notes), pitch as a MIDI note number.
struct Note {
    double beat;
    double beats;
    float pitch;
    float velocity;
};
using Part = std::vector<Note>;

// Writes a melody the way we hum it: "A4/2 C5/2 E5/4 r/8 | G#5/16", lengths in sixteenths,
// `r` a rest, `|` a bar line that must fall on a whole bar (a miscounted bar throws).
// Appends to `part` from `startBeat` and returns the beat after the last note.
double addMelody(Part& part, const std::string& text, double startBeat, float velocity = 1.f);

// A chord: the root's pitch class and the other tones as semitones above it.
struct Chord {
    int root;               // 0 = C ... 11 = B
    std::vector<int> tones; // semitones above the root, starting with 0
};
// Names like "Am", "F", "E", "Cmaj7", "Am7", "Dm7", "G6", "Gsus4".
Chord chordNamed(const std::string& name);
// Space-separated names, one per bar.
std::vector<Chord> progression(const std::string& names);

// The chord's tones placed from `lowest` upward, each within one octave above it.
std::vector<int> voicing(const Chord& chord, int lowest);
// Moves `pitch` by `steps` degrees of the scale whose pitch classes are given, ascending
// (a note outside the scale counts as the degree just below it).
float diatonicShift(float pitch, int steps, const std::vector<int>& scale);

// How a pitched part sounds.
struct Instrument {
    Wave wave = Wave::Square;
    float pulseWidth = 0.5f;
    Envelope envelope;
    float gain = 1.f;
    float legato = 0.9f;  // fraction of a note's length that it is held
    float cutoffHz = 0.f; // low-pass; 0 leaves the tone open
    float resonance = 0.7f;
    float cutoffTrackEnvelope = 0.f; // extra cutoff, as a multiple, that follows the envelope
    float tuneCents = 0.f;           // the whole instrument this far sharp (or flat)
    float detuneCents = 0.f;         // a second voice this far sharp when not zero
    Wave layerWave = Wave::Sine;
    float layerGain = 0.f; // a second waveform at the same pitch, for body
    float vibratoCents = 0.f;
    float vibratoHz = 5.5f;
    float vibratoDelay = 0.25f; // seconds before the vibrato fades in
};

// Writes every note of `part`, played at `bpm`, into `out`, which holds silence beforehand.
void renderPart(Buffer& out, const Part& part, const Instrument& instrument, double bpm,
                std::uint32_t seed = 1u);

enum class Drum { Kick, Snare, ClosedHat, OpenHat, Crash, Tom };

struct Hit {
    double beat;
    Drum drum;
    float velocity;
    float pitch = 0.f; // tom tuning as a MIDI note
};

// Steps on a sixteenth grid from `barBeat`: 'x' a full hit, 'o' a soft one, '.' nothing.
void addPattern(std::vector<Hit>& hits, const std::string& steps, double barBeat, Drum drum,
                float velocity = 1.f);
void renderDrums(Buffer& out, const std::vector<Hit>& hits, double bpm, std::uint32_t seed);

// A gain curve that dips after every kick, to make room for it in the pads and bass.
Buffer kickDuck(const std::vector<Hit>& hits, double bpm, std::size_t totalSamples, float depth);

double beatsToSeconds(double beats, double bpm);

} // namespace assetgen
