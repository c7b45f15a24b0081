#pragma once

#include <string>
#include <vector>

#include "sequencer.hpp"

namespace assetgen {

// Drum patterns on a sixteenth grid, one bar per 16 steps; longer strings span several bars and
// repeat. Empty strings leave that drum out.
struct DrumStyle {
    std::string kick;
    std::string snare;
    std::string hats;
    std::string openHats;
};

// Which voice plays a section's melody.
enum class Voice { Lead, Lead2, Bell };

// One stretch of a song: its chords and how each part plays over them.
struct Section {
    Section(int bars, std::string chords) : bars(bars), chords(std::move(chords)) {}

    // Bass rhythm for every bar: R root, 3 third, 5 fifth, O octave, r rest; lengths in 16ths.
    Section& withBass(std::string pattern) {
        bass = std::move(pattern);
        return *this;
    }
    // Broken chords: indices into the chord's tones over two octaves, one note per `step` beats.
    Section& withArp(std::string order, double step) {
        arp = std::move(order);
        arpStep = step;
        return *this;
    }
    Section& withPad(float level) {
        pad = level;
        return *this;
    }
    Section& withDrums(DrumStyle style) {
        drums = std::move(style);
        return *this;
    }
    // A fill in the last bar of every eight and in the section's last bar.
    Section& withFills() {
        fills = true;
        return *this;
    }
    // A crash on the section's first beat.
    Section& withCrash() {
        crash = true;
        return *this;
    }
    Section& withSnareSwell() {
        snareSwell = true;
        return *this;
    }
    // Four-bar phrases in addMelody's notation, played one after another.
    Section& withMelody(std::vector<std::string> phrases, Voice by = Voice::Lead) {
        melody = std::move(phrases);
        voice = by;
        return *this;
    }
    Section& withHarmony() {
        harmony = true;
        return *this;
    } // a diatonic third below
    Section& withOctave() {
        octave = true;
        return *this;
    } // an octave above, quieter

    int bars;
    std::string chords; // one per bar, repeated to fill the section
    std::string bass;
    std::string arp;
    double arpStep = 0.25;
    float pad = 0.f;
    DrumStyle drums;
    bool fills = false;
    bool crash = false;
    bool snareSwell = false;
    std::vector<std::string> melody;
    Voice voice = Voice::Lead;
    bool harmony = false;
    bool octave = false;
};

// Every part of a song, written out as notes and hits.
struct Score {
    Part lead;
    Part lead2;
    Part bell;
    Part harmony;
    Part arp;
    Part bass;
    Part pad;
    std::vector<Hit> drums; // kick, snare and toms
    std::vector<Hit> hats;
    std::vector<Hit> cymbals;
    double beats = 0.0; // length of the song
};

struct Registers {
    int bassLowest = 40; // MIDI; E2
    int arpLowest = 57;  // A3
    int padLowest = 55;  // G3
};

// Writes out every part; the harmony moves in `scale` (pitch classes, ascending).
Score writeScore(const std::vector<Section>& sections, const Registers& registers,
                 const std::vector<int>& scale);

} // namespace assetgen
