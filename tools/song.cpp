/*
 * Expands a list of sections into a score of notes and hits, all timed in beats from the start of
 * the song. One beat counter runs across the sections; within each, every bar picks its chord and
 * the enabled accompaniment parts write that bar. The melody follows once the bars are done, and
 * the harmony and octave copies are derived from the notes it has just added. Nothing is rendered
 * here, so the result depends on neither tempo nor sound.
 */
#include "song.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr double kBeatsPerBar = 4.0;
constexpr double kSixteenth = 0.25; // beats
constexpr int kStepsPerBar = 16;

// The bar of a multi-bar pattern that plays at `bar`.
std::string barOf(const std::string& pattern, int bar) {
    // An empty pattern means the drum is silent; returning here also keeps `bars` from being a
    // zero divisor. A pattern in use needs at least 16 steps for the same reason.
    if (pattern.empty())
        return {};
    const auto bars = static_cast<int>(pattern.size() / kStepsPerBar);
    // With 32 steps, bar 5 takes 5 % 2 = 1, the second half.
    return pattern.substr(static_cast<std::size_t>(bar % bars) * kStepsPerBar, kStepsPerBar);
}

void addBassBar(Part& bass, const Chord& chord, double barBeat, const std::string& pattern,
                int lowest) {
    const std::vector<int> tones = voicing(chord, lowest);
    // Voicing the root alone finds its one place in the octave above `lowest`. The other steps are
    // counted up from it, so the bass keeps the chord's shape: Am from 40 gives R 45, 3 48, 5 52
    // and O 57.
    const int root = voicing({chord.root, {0}}, lowest).front();
    std::istringstream tokens{pattern};
    std::string token;
    double beat = barBeat;
    while (tokens >> token) {
        // The length starts at the third character; the one between it and the step letter is
        // skipped unread.
        const double beats = std::stoi(token.substr(2)) * kSixteenth;
        // Stays negative for a rest, which adds no note but still takes its time.
        int pitch = -1;
        switch (token.at(0)) {
        case 'R':
            pitch = root;
            break;
        case '3':
            // The chord's second tone, whatever it is: for a sus4 chord this is the fourth.
            pitch = root + chord.tones.at(1);
            break;
        case '5':
            pitch = root + chord.tones.at(2);
            break;
        case 'O':
            pitch = root + 12;
            break;
        case 'r':
            break;
        default:
            throw std::invalid_argument("unknown bass step: " + token);
        }
        if (pitch >= 0)
            bass.push_back({beat, beats, static_cast<float>(pitch), 1.f});
        beat += beats;
    }
}

void addArpBar(Part& arp, const Chord& chord, double barBeat, const std::string& order, double step,
               int lowest) {
    std::vector<int> tones = voicing(chord, lowest);
    // Taken before the loop because `tones` grows inside it. Am from 57 becomes 57 60 64 69 72 76,
    // so index 3 is the root an octave up; in a four-note chord that is index 4.
    const std::size_t count = tones.size();
    for (std::size_t i = 0; i < count; ++i)
        tones.push_back(tones[i] + 12);
    std::vector<int> indices;
    std::istringstream tokens{order};
    for (int index; tokens >> index;)
        indices.push_back(index);
    // A step of 0.25 gives 16 notes.
    const auto notes = static_cast<std::size_t>(kBeatsPerBar / step);
    for (std::size_t n = 0; n < notes; ++n) {
        // The order repeats within the bar and starts afresh in the next one. Indices wrap too: 7
        // on a three-note chord is 7 % 6 = 1. `order` must hold at least one number, since its
        // length is a divisor.
        const auto index = static_cast<std::size_t>(indices[n % indices.size()]) % tones.size();
        // Downbeats a touch louder, so the pattern grooves rather than ticks.
        const float accent =
            (n * step == static_cast<double>(static_cast<int>(n * step))) ? 1.f : 0.75f;
        arp.push_back({barBeat + n * step, step, static_cast<float>(tones[index]), accent});
    }
}

void addPadBar(Part& pad, const Chord& chord, const Chord* previous, double barBeat, int lowest,
               float level) {
    const std::vector<int> tones = voicing(chord, lowest);
    // A chord that carries on into the next bar is held, not struck again.
    if (previous && previous->root == chord.root && previous->tones == chord.tones &&
        pad.size() >= tones.size() && pad.back().beat + pad.back().beats >= barBeat - 1e-9) {
        // A chord's tones are appended together, so the last `tones.size()` notes are the ones
        // still sounding. Two bars of Am become three notes of 8 beats, at the level of the first
        // strike.
        for (std::size_t i = pad.size() - tones.size(); i < pad.size(); ++i)
            pad[i].beats += kBeatsPerBar;
        return;
    }
    for (int tone : tones)
        pad.push_back({barBeat, kBeatsPerBar, static_cast<float>(tone), level});
}

// The last bar of an eight-bar phrase: a snare run or a tumble down the toms.
void addFill(Score& score, double barBeat, int which) {
    // Both kinds of fill keep the kick on beats one and three. Even values of `which` give the
    // snare run, odd ones the toms.
    addPattern(score.drums, "x.......x.......", barBeat, Drum::Kick);
    if (which % 2 == 0) {
        addPattern(score.drums, "....x.....o.xxxx", barBeat, Drum::Snare);
        return;
    }
    addPattern(score.drums, "....x...........", barBeat, Drum::Snare);
    // The six toms fall in pitch and are spaced 2 * 0.25 / 1.5 = 1/3 of a beat, so these triplets
    // fill the last two beats.
    const float toms[] = {52.f, 50.f, 47.f, 45.f, 43.f, 40.f};
    for (int i = 0; i < 6; ++i)
        score.drums.push_back(
            {barBeat + 2.0 + i * 2.0 * kSixteenth / 1.5, Drum::Tom, 0.9f, toms[i]});
}

// A chord that borrows a note from outside the scale (the E major of A minor, with its G#)
// also lends it to the harmony: G under E major becomes G#.
float fitToChord(float pitch, const Chord& chord, const std::vector<int>& scale) {
    const int pitchClass = static_cast<int>(std::lround(pitch)) % 12;
    for (int tone : chord.tones) {
        const int borrowed = (chord.root + tone) % 12;
        const bool outsideScale = std::find(scale.begin(), scale.end(), borrowed) == scale.end();
        // Only a pitch one semitone below the borrowed tone is raised; the modulo lets an 11 reach
        // a borrowed 0.
        if (outsideScale && borrowed == (pitchClass + 1) % 12)
            return pitch + 1.f;
    }
    return pitch;
}

} // namespace

Score writeScore(const std::vector<Section>& sections, const Registers& registers,
                 const std::vector<int>& scale) {
    Score score;
    double beat = 0.0;
    // Counts across sections, so snare and tom fills alternate through the whole song.
    int fillCount = 0;
    for (const Section& section : sections) {
        const std::vector<Chord> chords = progression(section.chords);
        // Cleared for each section, so the pad strikes its first chord again even if the last
        // section ended on the same one.
        const Chord* previous = nullptr;
        for (int bar = 0; bar < section.bars; ++bar) {
            const Chord& chord = chords[static_cast<std::size_t>(bar) % chords.size()];
            const double barBeat = beat + bar * kBeatsPerBar;
            if (!section.bass.empty())
                addBassBar(score.bass, chord, barBeat, section.bass, registers.bassLowest);
            if (!section.arp.empty())
                addArpBar(score.arp, chord, barBeat, section.arp, section.arpStep,
                          registers.arpLowest);
            if (section.pad > 0.f)
                addPadBar(score.pad, chord, previous, barBeat, registers.padLowest, section.pad);
            previous = &chord;

            const DrumStyle& drums = section.drums;
            // A section of 12 bars has fills in bars 7 and 11, counted from 0. A fill replaces the
            // kick and snare patterns, while the hats below play on.
            const bool fillBar = section.fills && (bar % 8 == 7 || bar == section.bars - 1);
            if (fillBar) {
                addFill(score, barBeat, fillCount++);
            } else {
                addPattern(score.drums, barOf(drums.kick, bar), barBeat, Drum::Kick);
                // Over 8 bars the snare grows from 0.3 + 0.7 / 8 = 0.39 to full level in the last.
                const float swell = section.snareSwell
                                        ? 0.3f + 0.7f * static_cast<float>(bar + 1) / section.bars
                                        : 1.f;
                addPattern(score.drums, barOf(drums.snare, bar), barBeat, Drum::Snare, swell);
            }
            addPattern(score.hats, barOf(drums.hats, bar), barBeat, Drum::ClosedHat);
            addPattern(score.hats, barOf(drums.openHats, bar), barBeat, Drum::OpenHat);
        }
        if (section.crash)
            score.cymbals.push_back({beat, Drum::Crash, 1.f});

        Part* voice = section.voice == Voice::Lead    ? &score.lead
                      : section.voice == Voice::Lead2 ? &score.lead2
                                                      : &score.bell;
        // The voice may hold notes from earlier sections; only those from here on belong to this
        // one.
        const std::size_t firstNote = voice->size();
        double phraseBeat = beat;
        for (const std::string& phrase : section.melody)
            phraseBeat = addMelody(*voice, phrase, phraseBeat);
        // `end` is fixed up front because octave copies are appended to the same list; otherwise
        // they would be copied in turn, without end.
        for (std::size_t i = firstNote, end = voice->size(); i < end; ++i) {
            // A copy, not a reference: push_back below may move the vector's storage.
            const Note note = (*voice)[i];
            if (section.harmony) {
                // A note 6.5 beats into the section lies in bar 1, so it is fitted to that bar's
                // chord.
                const auto bar = static_cast<std::size_t>((note.beat - beat) / kBeatsPerBar);
                // Two degrees down, then adjusted: in A minor, B4 (71) over E major first becomes
                // G (67), then G# (68).
                const float pitch = fitToChord(diatonicShift(note.pitch, -2, scale),
                                               chords[bar % chords.size()], scale);
                score.harmony.push_back({note.beat, note.beats, pitch, note.velocity});
            }
            if (section.octave)
                voice->push_back({note.beat, note.beats, note.pitch + 12.f, note.velocity * 0.45f});
        }
        // Advances by the section's bars, not by the melody's length, so a short melody leaves its
        // voice silent and the next section still starts on its bar.
        beat += section.bars * kBeatsPerBar;
    }
    score.beats = beat;
    return score;
}

} // namespace assetgen
