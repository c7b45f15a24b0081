/*
 * Builds the round music and the menu music from notes written as text. Each piece starts as a
 * list of sections holding chords, patterns and melodies, which writeScore turns into one score
 * with separate parts. The make function sets up its instruments, renders one part at a time into
 * the mixer's shared stem, and drains it into the mix before the next is rendered. Finishing comes
 * last, because it uses up the mixer's buffers. A melody bar adds up to sixteen sixteenths, and
 * phrases have to line up with the chords of the section that plays them.
 */
#include "music.hpp"

#include "mixer.hpp"
#include "song.hpp"

namespace assetgen {

namespace {

// Pitch classes of C major, which is also A natural minor.
const std::vector<int> kWhiteKeys{0, 2, 4, 5, 7, 9, 11};

// A beat is a quarter note. At 140 it lasts 0.429 s, making the theme's 0.75-beat echo 0.321 s; at
// the menu's 84 it lasts 0.714 s, making the 1.5-beat echo 1.07 s.
constexpr double kThemeBpm = 140.0;
constexpr double kMenuBpm = 84.0;
constexpr double kTailSeconds = 3.0; // lets the last chord and the echoes ring out

// The hook of the round music, over Am F C G. Lengths in sixteenths.
const std::string kHook = "A4/2 C5/2 E5/4 D5/2 C5/2 D5/2 E5/2 | F5/4 E5/2 C5/2 A4/4 r/2 C5/2 | "
                          "G5/4 E5/2 C5/2 E5/2 G5/2 C6/4 | B5/4 A5/2 G5/2 D5/6 r/2";
// Opens with the same bar as kHook, then departs from it, and holds A5 for the last half bar where
// kHook rests.
const std::string kHookAnswer =
    "A4/2 C5/2 E5/4 D5/2 C5/2 D5/2 E5/2 | F5/4 A5/2 G5/2 F5/2 E5/2 C5/4 | "
    "E5/2 G5/2 C6/2 B5/2 G5/4 E5/4 | D5/2 E5/2 G5/2 B5/2 A5/8";
// Keeps moving to the end of its last bar instead of holding or resting, which leads into whatever
// follows. Each sixteen-bar hook section ends with it.
const std::string kHookClose = "A4/2 C5/2 E5/4 D5/2 C5/2 D5/2 E5/2 | F5/4 A5/2 C6/2 A5/4 F5/4 | "
                               "G5/4 C6/2 B5/2 G5/4 E5/4 | D5/4 B4/4 G4/4 B4/2 D5/2";
// The hook again, busier, for its second time round.
const std::string kHookRun =
    "A4/2 C5/2 E5/2 A5/2 G5/2 E5/2 D5/2 E5/2 | F5/4 E5/2 C5/2 A4/2 C5/2 F5/2 A5/2 | "
    "G5/4 E5/2 C5/2 E5/2 G5/2 C6/2 E6/2 | D6/4 C6/2 B5/2 G5/6 r/2";
const std::string kHookRunAnswer =
    "A5/2 G5/2 E5/4 D5/2 C5/2 D5/2 E5/2 | F5/4 A5/2 G5/2 F5/2 E5/2 C5/4 | "
    "E5/2 G5/2 C6/2 B5/2 G5/2 E5/2 G5/2 B5/2 | B5/4 D6/4 C6/2 B5/2 A5/4";

// The chorus, over F G Em Am and F G E E: longer notes, higher up.
const std::string kChorus =
    "C6/6 A5/2 F5/4 A5/4 | B5/6 G5/2 D5/4 G5/4 | B5/4 A5/4 G5/4 E5/4 | A5/12 r/4";
// G# is the third of E major, so this phrase fits only where bars three and four are E. That is
// the second half of the chorus chords, which is why it always follows a phrase written for F G Em
// Am.
const std::string kChorusTurn = "C6/6 A5/2 F5/4 C6/2 D6/2 | D6/6 B5/2 G5/4 B5/2 D6/2 | "
                                "E6/4 D6/2 C6/2 B5/4 G#5/4 | B5/8 G#5/2 A5/2 B5/2 D6/2";
// Off-beat variant of kChorus over the same chords: in bar one C6 enters on sixteenth 2 and is
// held across the second beat.
const std::string kChorusLate = "A5/2 C6/4 A5/2 F5/4 A5/2 C6/2 | B5/2 D6/4 B5/2 G5/4 B5/2 D6/2 | "
                                "E6/4 D6/2 B5/2 G5/4 E5/4 | A5/4 C6/2 B5/2 A5/8";
const std::string kChorusLateTurn = "C6/4 F6/4 E6/2 C6/2 A5/4 | D6/4 G6/4 F6/2 D6/2 B5/4 | "
                                    "E6/4 B5/2 C6/2 D6/4 G#5/4 | A5/2 B5/2 C6/2 D6/2 E6/8";

// The bridge, over Dm G C F and Dm E Am E: arpeggios answered by held notes.
const std::string kBridge = "D5/2 F5/2 A5/2 F5/2 D5/2 F5/2 A5/2 C6/2 | B5/4 A5/2 G5/2 D5/8 | "
                            "E5/2 G5/2 C6/2 G5/2 E5/2 G5/2 C6/2 E6/2 | D6/4 C6/2 A5/2 F5/8";
// Bars two and four use G#, matching the two E chords in Dm E Am E; swapping this with kBridge
// would put G# against G and F.
const std::string kBridgeTurn = "D5/2 F5/2 A5/2 D6/2 C6/2 A5/2 F5/2 A5/2 | G#5/4 B5/4 E6/4 D6/4 | "
                                "C6/4 B5/2 A5/2 E5/8 | B5/8 G#5/4 E5/4";

// Slow bell notes for the breakdown, one chord tone per half bar.
const std::string kBells = "E5/8 C5/8 | C5/8 A4/8 | G4/8 C5/8 | B4/8 D5/8";
// Fits the same four chords as kBells, so the two can be played in either order, and both orders
// are used.
const std::string kBellsHigh = "A5/8 E5/8 | F5/8 C5/8 | E5/8 G5/8 | D5/8 B4/8";

// Written for Am F G Am, not the hook's Am F C G: bar three spells out G, and bar four holds the A
// of the final chord.
const std::string kOutroTail = "A4/2 C5/2 E5/4 D5/2 C5/2 D5/2 E5/2 | F5/4 E5/2 C5/2 A4/8 | "
                               "B4/4 D5/4 G5/8 | A5/16";

// Drum grooves.
const DrumStyle kHatsOnly{"", "", "x.o.x.o.x.o.x.o.", ""};
// Sixteen characters make one bar of sixteenths, counted from 0, so the kicks at 0, 4, 8 and 12
// land on the four beats.
const DrumStyle kFourKicks{"x...x...x...x...", "", "x.o.x.o.x.o.x.o.", ""};
// The snare strikes at 4 and 12, beats two and four; the extra kick at 10 pushes towards the last
// snare.
const DrumStyle kDrive{"x.......x.x.....", "....x.......x...", "x.o.x.o.x.o.x.o.",
                       "..............x."};
// The third string is silent at 2, 6, 10 and 14, just where the fourth strikes, midway between the
// kicks.
const DrumStyle kFloor{"x...x...x...x...", "....x.......x...", "xo.oxo.oxo.oxo.o",
                       "..x...x...x...x."};
// A single snare at 8, beat three, makes the bar feel half as fast although the tempo is
// unchanged.
const DrumStyle kHalfTime{"x.........x.....", "........x.......", "x.o.x.o.x.o.x.o.", ""};
const DrumStyle kQuietHats{"", "", "x...o...x...o...", ""};
// The snare pattern runs longer than one bar: eighths first, then unbroken sixteenths, so the
// density doubles as the section goes on.
const DrumStyle kBuild{"x...x...x...x...",
                       "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "", ""};

// Bass rhythms.
const std::string kPulseBass = "R/2 r/2 R/2 r/2 R/2 r/2 R/2 r/2";
// The lengths 3+3+2 and four twos fill one bar. The second and third notes start at sixteenths 3
// and 6, off the beat.
const std::string kDriveBass = "R/3 R/3 R/2 O/2 R/2 5/2 O/2";
const std::string kOctaveBass = "R/2 O/2 R/2 O/2 R/2 O/2 R/2 O/2";
const std::string kHalfBass = "R/6 R/2 r/4 5/2 O/2";
const std::string kHeldBass = "R/16";

// Climbs from 0 to 4 and returns only to 1, so a repeat reaches 0 again without striking it twice
// in a row.
const std::string kArpUp = "0 1 2 3 4 3 2 1";
const std::string kArpWide = "0 2 4 5 3 1 4 2";

// List order is playing order. The first number is a length in bars and a melody phrase is four
// bars, so a sixteen-bar section takes four phrases. The lengths add up to 148 bars, or 592 beats:
// about 254 s at 140. When a section's length changes, its phrases have to change with it.
std::vector<Section> themeSections() {
    const std::string hookChords = "Am F C G";
    const std::string chorusChords = "F G Em Am F G E E";
    return {
        // Intro: pads and a ticking arpeggio, then the beat and bass come in.
        Section{4, hookChords}
            .withPad(0.7f)
            .withArp(kArpUp, 0.25)
            .withBass(kHeldBass)
            .withDrums(kHatsOnly),
        Section{4, hookChords}
            .withPad(0.8f)
            .withArp(kArpUp, 0.25)
            .withBass(kPulseBass)
            .withDrums(kFourKicks)
            .withFills(),
        // The hook, twice.
        Section{16, hookChords}
            .withArp(kArpUp, 0.25)
            .withBass(kDriveBass)
            .withDrums(kDrive)
            .withFills()
            .withCrash()
            .withMelody({kHook, kHookAnswer, kHook, kHookClose}),
        Section{16, hookChords}
            .withPad(0.7f)
            .withArp(kArpWide, 0.25)
            .withBass(kDriveBass)
            .withDrums(kDrive)
            .withFills()
            .withCrash()
            .withMelody({kHookRun, kHookRunAnswer, kHookRun, kHookClose})
            .withHarmony(),
        // Chorus.
        Section{16, chorusChords}
            .withPad(0.9f)
            .withArp(kArpUp, 0.25)
            .withBass(kOctaveBass)
            .withDrums(kFloor)
            .withFills()
            .withCrash()
            .withMelody({kChorus, kChorusTurn, kChorus, kChorusTurn}),
        // Breakdown: bells over the pads, then a snare build back into the hook.
        Section{8, hookChords}
            .withPad(1.f)
            .withArp(kArpWide, 0.5)
            .withBass(kHeldBass)
            .withDrums(kQuietHats)
            .withMelody({kBells, kBellsHigh}, Voice::Bell),
        Section{4, "F G E E"}
            .withPad(0.9f)
            .withArp(kArpUp, 0.25)
            .withBass(kPulseBass)
            .withDrums(kBuild)
            .withSnareSwell(),
        Section{16, hookChords}
            .withPad(0.8f)
            .withArp(kArpUp, 0.25)
            .withBass(kDriveBass)
            .withDrums(kFloor)
            .withFills()
            .withCrash()
            .withMelody({kHook, kHookAnswer, kHookRun, kHookClose})
            .withHarmony()
            .withOctave(),
        // Bridge: new chords and a second lead voice.
        Section{16, "Dm G C F Dm E Am E"}
            .withPad(0.8f)
            .withArp(kArpWide, 0.25)
            .withBass(kDriveBass)
            .withDrums(kDrive)
            .withFills()
            .withCrash()
            .withMelody({kBridge, kBridgeTurn, kBridge, kBridgeTurn}, Voice::Lead2),
        Section{16, chorusChords}
            .withPad(0.9f)
            .withArp(kArpUp, 0.25)
            .withBass(kOctaveBass)
            .withDrums(kFloor)
            .withFills()
            .withCrash()
            .withMelody({kChorusLate, kChorusLateTurn, kChorus, kChorusTurn})
            .withHarmony(),
        // Half-time breather before the last hook.
        Section{8, hookChords}
            .withPad(1.f)
            .withArp(kArpWide, 0.25)
            .withBass(kHalfBass)
            .withDrums(kHalfTime)
            .withFills()
            .withCrash()
            .withMelody({kBellsHigh, kBells}, Voice::Bell),
        Section{16, hookChords}
            .withPad(0.8f)
            .withArp(kArpUp, 0.25)
            .withBass(kDriveBass)
            .withDrums(kFloor)
            .withFills()
            .withCrash()
            .withMelody({kHookRun, kHookRunAnswer, kHook, kHookClose})
            .withHarmony()
            .withOctave(),
        // Outro: the hook winds down onto a held A minor.
        Section{4, hookChords}
            .withPad(0.8f)
            .withArp(kArpUp, 0.25)
            .withBass(kDriveBass)
            .withDrums(kDrive)
            .withCrash()
            .withMelody({kHook}),
        Section{4, "Am F G Am"}
            .withPad(0.7f)
            .withArp(kArpWide, 0.5)
            .withBass(kHeldBass)
            .withMelody({kOutroTail}),
    };
}

// The menu's melodies, over Cmaj7 Am7 Fmaj7 G and Fmaj7 Em7 Dm7 G.
const std::string kMenuTheme = "E5/8 G5/4 B5/4 | A5/8 G5/4 E5/4 | F5/4 A5/4 C6/8 | B5/8 D5/8";
const std::string kMenuThemeAnswer =
    "E5/4 G5/4 C6/4 B5/4 | C6/8 A5/4 G5/4 | A5/4 G5/4 F5/4 E5/4 | D5/12 r/4";
const std::string kMenuRise =
    "A5/6 C6/2 E6/8 | D6/6 B5/2 G5/8 | F5/4 A5/4 C6/4 A5/4 | B5/8 G5/4 D5/4";
const std::string kMenuRiseAnswer =
    "A5/4 C6/4 F6/4 E6/4 | D6/4 B5/4 G5/8 | A5/4 F5/4 D5/4 F5/4 | G5/12 r/4";
// Ends on B4 over G, a half step below the C5 that opens kMenuEnd, so the last section sounds like
// an arrival.
const std::string kMenuHome = "G5/4 E5/4 C5/8 | C5/4 E5/4 A5/8 | A5/8 G5/4 F5/4 | D5/8 B4/8";
// One held C, then a bar of rest, filling the two bars of the closing section.
const std::string kMenuEnd = "C5/16 | r/16";

// The x and o places are swapped compared with the theme's kHatsOnly, putting x on the off-beat
// eighths.
const DrumStyle kShaker{"", "", "o.x.o.x.o.x.o.x.", ""};
const DrumStyle kSoftBeat{"x.......x.......", "", "o.x.o.x.o.x.o.x.", ""};

// The lengths add up to 26 bars, 104 beats. The lead opens the melody, the bell takes it over for
// the away chords, and the lead brings it home.
std::vector<Section> menuSections() {
    const std::string homeChords = "Cmaj7 Am7 Fmaj7 G";
    const std::string awayChords = "Fmaj7 Em7 Dm7 G";
    const std::string rolling = "0 2 1 3 4 2 3 1";
    return {
        Section{4, homeChords}.withPad(0.7f).withArp(rolling, 0.5),
        Section{8, homeChords}
            .withPad(0.8f)
            .withArp(rolling, 0.5)
            .withBass("R/12 5/4")
            .withMelody({kMenuTheme, kMenuThemeAnswer}),
        Section{8, awayChords}
            .withPad(0.9f)
            .withArp(rolling, 0.5)
            .withBass("R/8 5/4 O/4")
            .withDrums(kShaker)
            .withMelody({kMenuRise, kMenuRiseAnswer}, Voice::Bell),
        Section{4, homeChords}
            .withPad(0.9f)
            .withArp(rolling, 0.5)
            .withBass("R/12 5/4")
            .withDrums(kSoftBeat)
            .withMelody({kMenuHome})
            .withHarmony(),
        Section{2, "Cmaj7 Cmaj7"}
            .withPad(0.8f)
            .withArp(rolling, 1.0)
            .withBass(kHeldBass)
            .withMelody({kMenuEnd}),
    };
}

} // namespace

StereoTrack makeThemeMusic() {
    const Score score = writeScore(themeSections(), {40, 57, 55}, kWhiteKeys);
    const double bpm = kThemeBpm;
    // Every stem and the duck curve share this length. The 592 beats last about 253.7 s, and the
    // tail brings the track to about 256.7 s.
    const std::size_t total = toSamples(beatsToSeconds(score.beats, bpm) + kTailSeconds);

    Instrument lead;
    lead.wave = Wave::Square;
    lead.pulseWidth = 0.35f;
    lead.envelope = {0.004f, 0.3f, 0.7f, 0.08f};
    lead.cutoffHz = 4500.f;
    lead.vibratoCents = 14.f;
    lead.legato = 0.92f;
    // A copy, so it keeps lead's envelope, vibrato and legato as set so far; later changes to lead
    // would not reach it. The same goes for harmony below.
    Instrument lead2 = lead;
    lead2.wave = Wave::Saw;
    lead2.cutoffHz = 2200.f;
    lead2.cutoffTrackEnvelope = 1.2f;
    lead2.detuneCents = 9.f;
    Instrument harmony = lead;
    harmony.pulseWidth = 0.2f;
    harmony.vibratoCents = 0.f;
    Instrument bell;
    bell.wave = Wave::Triangle;
    bell.envelope = {0.002f, 0.9f, 0.f, 0.6f};
    bell.layerWave = Wave::Sine;
    bell.layerGain = 0.4f;
    // No wave is set here or for bass, so both depend on Instrument's default.
    Instrument arp;
    arp.pulseWidth = 0.125f;
    arp.envelope = {0.001f, 0.1f, 0.15f, 0.04f};
    arp.cutoffHz = 3200.f;
    arp.legato = 0.8f;
    Instrument bass;
    bass.pulseWidth = 0.3f;
    bass.envelope = {0.003f, 0.16f, 0.6f, 0.03f};
    bass.cutoffHz = 500.f;
    bass.cutoffTrackEnvelope = 1.5f;
    bass.resonance = 1.1f;
    bass.layerWave = Wave::Triangle;
    bass.layerGain = 0.9f;
    bass.legato = 0.85f;
    Instrument pad;
    pad.wave = Wave::Saw;
    pad.envelope = {0.25f, 0.6f, 0.75f, 0.5f};
    pad.cutoffHz = 1300.f;
    pad.tuneCents = 6.f;
    pad.legato = 1.f;
    // The two sides are tuned apart and beat against each other, which widens the pad.
    Instrument padRight = pad;
    // With the pad at +6 the sides are 12 cents apart. Around 440 Hz that is roughly 3 Hz, a slow
    // beat.
    padRight.tuneCents = -6.f;

    // The pads, bass and arpeggio breathe with the kick.
    const Buffer duck = kickDuck(score.drums, bpm, total, 1.f);
    Mixer mixer{total};
    // Every call renders into the same buffer, so drain has to finish before the next render
    // starts. Ducking comes before drain so the echo and room sends dip too.
    const auto play = [&](const Part& notes, const Instrument& instrument, std::uint32_t seed,
                          const Send& send, float duckDepth = 0.f) {
        Buffer& stem = mixer.freshStem();
        renderPart(stem, notes, instrument, bpm, seed);
        // Depth sets how far the gain can fall: at 0.45 a duck value of 1 leaves the gain at 1,
        // while 0 lowers it to 0.55.
        if (duckDepth > 0.f)
            for (std::size_t n = 0; n < total; ++n)
                stem[n] *= 1.f - duckDepth + duckDepth * duck[n];
        mixer.drain(stem, send);
    };
    const auto hit = [&](const std::vector<Hit>& hits, std::uint32_t seed, const Send& send) {
        Buffer& stem = mixer.freshStem();
        renderDrums(stem, hits, bpm, seed);
        mixer.drain(stem, send);
    };

    play(score.lead, lead, 101, {0.30f, 0.f, 0.10f, 0.f});
    play(score.lead2, lead2, 102, {0.50f, 0.f, 0.15f, 0.f});
    // Echo and room are left out, so they default to zero and this part stays dry.
    play(score.harmony, harmony, 103, {0.19f, 0.35f});
    play(score.bell, bell, 104, {0.55f, -0.2f, 0.3f, 0.f});
    play(score.arp, arp, 105, {0.30f, -0.45f, 0.08f, 0.f}, 0.45f);
    // Ducked less than the arpeggio and pads: the gain falls no lower than 0.75 where the duck
    // value is 0.
    play(score.bass, bass, 106, {0.30f, 0.f}, 0.25f);
    play(score.pad, pad, 107, {0.095f, -0.7f, 0.f, 0.05f}, 0.45f);
    play(score.pad, padRight, 108, {0.095f, 0.7f, 0.f, 0.05f}, 0.45f);
    // Drums, hats and cymbals are separate stems so that each has its own level and place; only
    // the drums feed the room.
    hit(score.drums, 109, {0.55f, 0.f, 0.f, 0.12f});
    hit(score.hats, 110, {0.50f, 0.3f});
    hit(score.cymbals, 111, {0.40f, -0.3f});

    // A dotted-eighth ping-pong on the leads, and a small room under everything.
    return mixer.finish(
        {static_cast<float>(beatsToSeconds(0.75, bpm)), 0.4f, 0.7f, 0.8f, -15.f, 0.5f});
}

// Works like makeThemeMusic but without ducking. It plays neither score.lead2 nor score.cymbals,
// so a Lead2 melody or a crash added to menuSections stays silent until it is played here too.
StereoTrack makeMenuMusic() {
    const Score score = writeScore(menuSections(), {36, 60, 52}, kWhiteKeys);
    const double bpm = kMenuBpm;
    // The tail is a second longer than the theme's, leaving space for slower releases and a longer
    // fade. 104 beats last about 74.3 s, so the track runs about 78.3 s.
    const std::size_t total = toSamples(beatsToSeconds(score.beats, bpm) + kTailSeconds + 1.0);

    Instrument lead;
    lead.wave = Wave::Triangle;
    lead.envelope = {0.04f, 0.5f, 0.75f, 0.5f};
    lead.layerWave = Wave::Sine;
    lead.layerGain = 0.5f;
    lead.vibratoCents = 12.f;
    lead.vibratoHz = 4.8f;
    lead.vibratoDelay = 0.4f;
    lead.legato = 0.95f;
    Instrument bell;
    bell.wave = Wave::Square;
    bell.pulseWidth = 0.25f;
    bell.envelope = {0.01f, 0.8f, 0.35f, 0.6f};
    bell.cutoffHz = 1800.f;
    bell.vibratoCents = 8.f;
    bell.vibratoHz = 4.8f;
    bell.legato = 0.95f;
    // Copied after lead is complete. Zero vibrato depth makes the copied vibrato rate and delay
    // irrelevant.
    Instrument harmony = lead;
    harmony.vibratoCents = 0.f;
    // Plays the arpeggio part, which the menu sounds as soft keys.
    Instrument keys;
    keys.wave = Wave::Sine;
    keys.envelope = {0.003f, 1.2f, 0.f, 0.6f};
    keys.layerWave = Wave::Triangle;
    keys.layerGain = 0.25f;
    keys.legato = 1.f;
    Instrument bass;
    bass.wave = Wave::Sine;
    bass.envelope = {0.02f, 0.8f, 0.6f, 0.3f};
    bass.layerWave = Wave::Triangle;
    bass.layerGain = 0.35f;
    bass.legato = 0.95f;
    Instrument pad;
    pad.wave = Wave::Saw;
    pad.envelope = {0.9f, 1.f, 0.8f, 1.4f};
    pad.cutoffHz = 900.f;
    pad.tuneCents = 7.f;
    pad.legato = 1.f;
    Instrument padRight = pad;
    padRight.tuneCents = -7.f;

    Mixer mixer{total};
    const auto play = [&](const Part& notes, const Instrument& instrument, std::uint32_t seed,
                          const Send& send) {
        Buffer& stem = mixer.freshStem();
        renderPart(stem, notes, instrument, bpm, seed);
        mixer.drain(stem, send);
    };
    const auto hit = [&](const std::vector<Hit>& hits, std::uint32_t seed, const Send& send) {
        Buffer& stem = mixer.freshStem();
        renderDrums(stem, hits, bpm, seed);
        mixer.drain(stem, send);
    };

    play(score.lead, lead, 201, {0.32f, 0.05f, 0.12f, 0.35f});
    play(score.bell, bell, 202, {0.38f, -0.1f, 0.15f, 0.4f});
    play(score.harmony, harmony, 203, {0.16f, -0.3f});
    play(score.arp, keys, 204, {0.26f, -0.35f, 0.f, 0.3f});
    play(score.bass, bass, 205, {0.36f, 0.f});
    play(score.pad, pad, 206, {0.10f, -0.8f, 0.f, 0.1f});
    play(score.pad, padRight, 207, {0.10f, 0.8f, 0.f, 0.1f});
    // Only kSoftBeat has kicks, so this stem is silent until the fourth section.
    hit(score.drums, 208, {0.25f, 0.f});
    hit(score.hats, 209, {0.3f, 0.35f, 0.f, 0.2f});

    // A slow echo and a large room: the menu floats.
    return mixer.finish(
        {static_cast<float>(beatsToSeconds(1.5, bpm)), 0.35f, 0.6f, 0.88f, -18.f, 1.5f});
}

} // namespace assetgen
