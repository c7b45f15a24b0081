#pragma once

// What the click-to-sound benchmark reads in its recording, as plain functions of plain values:
// when each recorded sample was there, where a known sound starts in it, the silences inside a
// sound, the statistics, and the buffer the audio library reports in its log.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One piece of the recording as the recorder got it.
struct RecordedPiece {
    std::size_t end = 0; // samples recorded up to the end of this piece
    double stamp = 0;    // when it arrived, CLOCK_MONOTONIC seconds
};

// When each recorded sample reached the recorder, on the monotonic clock: the stamp of the piece
// that brought it. The server sends its sound in blocks of about a millisecond, so a moment is
// good to that. A piece the recorder read late shows against the steady stream of the others.
class Timeline {
public:
    explicit Timeline(const std::vector<RecordedPiece>& pieces);
    double timeOf(std::size_t sample) const;
    // The first sample of the first piece that arrived at `seconds` or later (the recording's
    // length when none did).
    std::size_t sampleAt(double seconds) const;
    // The share of the pieces that came more than `late` seconds after the stream's steady pace
    // had them due: after the earliest of the pieces within 0.1 s, at the server's `sampleRate`.
    double lateShare(unsigned sampleRate, double late) const;

private:
    std::vector<RecordedPiece> pieces;
};

// A sound the benchmark listens for: a game's sound file decoded at the recording's rate, or the
// recorder's own click.
struct KnownSound {
    std::string name;
    std::vector<float> samples; // mono, -1..1
};

// A stretch of digital silence (samples exactly 0) in the recording.
struct Silence {
    std::size_t start = 0;
    std::size_t length = 0; // samples
};
// The silences of at least `leastLength` samples that reach into samples `from` to `to`, whole.
std::vector<Silence> silencesIn(const std::vector<int16_t>& recording, std::size_t from,
                                std::size_t to, std::size_t leastLength);

struct Heard {
    bool found = false;
    std::size_t onset = 0; // the sample where it starts in the recording
    int sound = -1;        // which of the sounds looked for
    double score = 0;      // normalised correlation of the best match, 1 for a perfect one
};
// A piece of music that may play under the sounds looked for, known from its file: its samples
// at the recording's rate, and where in it the stretch looked at may start.
struct MusicUnder {
    const std::vector<float>* track = nullptr;
    std::size_t from = 0;
    std::size_t to = 0;
};

// The best match of any of `sounds` starting between samples `from` and `to` of `recording`:
// the normalised cross-correlation of the whole sound. The music under it (the game's hit sounds
// play quieter than its music) is found in its tracks and taken out first; music left in lowers
// the score. A mixer that ran late put silence in the middle of a sound, so the sound is matched
// both as recorded and with the silences of `leastSilence` samples or more taken out (the rest
// of it came late rather than not at all). Found when the score reaches `leastScore`.
Heard findSound(const std::vector<int16_t>& recording, std::size_t from, std::size_t to,
                const std::vector<KnownSound>& sounds, double leastScore, std::size_t leastSilence,
                const std::vector<MusicUnder>& music = {});

// The silences of at least `leastLength` samples inside the sound `sound` playing from sample
// `onset` of `recording`, where the sound itself is audible: dropouts, since whatever music plays
// under it the mix is never exactly silent there. The sound's end moves on by each of them.
std::vector<Silence> dropoutsIn(const std::vector<int16_t>& recording, std::size_t onset,
                                const std::vector<float>& sound, std::size_t leastLength);

// The `share` (0..1) percentile of `values`, between the nearest ranks; 0 for none.
double percentile(std::vector<double> values, double share);

// The mixing buffer OpenAL Soft reports in its log (ALSOFT_LOGLEVEL=3): the last device reset's
// period size, periods and rate, and what the sound server granted its stream.
struct MixerBuffer {
    unsigned periodFrames = 0; // 0 when the log says nothing of it
    unsigned periods = 0;
    unsigned rate = 0;
    long grantedFrames = -1; // the server's target length of the stream's buffer; -1 unknown
    long requestFrames = -1; // the least the server asks the library to write at a time
    // "1024 x 3 @ 44100 Hz"
    std::string buffer() const;
    // "2560 frames (58.0 ms), 1024 a write"
    std::string granted() const;
};
MixerBuffer parseOpenAlLog(const std::string& log);
