// The click-to-sound benchmark's reading of a recording, on recordings made here of the game's own
// sounds over its music: where a hit's sound starts, and the dropouts inside it.
#include "click_sound_analysis.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio.hpp"

namespace {

constexpr unsigned kRate = 44100;
constexpr std::size_t kOnset = 9000; // where the fixture's hit sound starts
constexpr std::size_t kChunk = 1024; // OpenAL Soft's default period: where dropouts fall
constexpr std::size_t kLeast = 9;    // samples: the benchmark's 0.2 ms
// The game's hit sounds play at 60 of 100, a mono sound panned to the middle of two channels;
// the music at 100.
constexpr float kSoundGain = 0.6f * 0.7071f;
constexpr std::size_t kMusicAt = kRate; // where in the music excerpt the recording starts

std::vector<float> gameSound(const std::string& name, double from = 0, double seconds = 10) {
    return decodeTrack(std::string(PEBBLENOOK_RUNTIME_DIR) + "/sounds/" + name, from, seconds,
                       kRate);
}

std::vector<KnownSound> hitSounds() {
    std::vector<KnownSound> sounds;
    for (const char* name : {"enemy1.ogg", "enemy2.ogg", "enemy3.ogg"})
        sounds.push_back({name, gameSound(name)});
    return sounds;
}

// Three seconds of the round's music, from 19 s into it, and of the start screen's, from 40 s:
// the game plays both in a round's first minute.
const std::vector<float>& roundMusic() {
    static const std::vector<float> excerpt = gameSound("theme.ogg", 19.0, 3.0);
    return excerpt;
}
const std::vector<float>& startMusic() {
    static const std::vector<float> excerpt = gameSound("menu.ogg", 40.0, 3.0);
    return excerpt;
}

// A second of the music with `sound` over it from kOnset, as the sink mixes them.
std::vector<int16_t> mixed(const std::vector<float>& sound) {
    std::vector<int16_t> recording(kRate);
    for (std::size_t i = 0; i < recording.size(); ++i) {
        float s = roundMusic()[kMusicAt + i] + startMusic()[kMusicAt + i];
        if (i >= kOnset && i - kOnset < sound.size())
            s += kSoundGain * sound[i - kOnset];
        recording[i] = static_cast<int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767));
    }
    return recording;
}

// Where the music under samples 2000 on may start: half a second either way of where it does.
std::vector<MusicUnder> musicUnder() {
    const std::size_t from = kMusicAt + 2000 - kRate / 2, to = kMusicAt + 2000 + kRate / 2;
    return {{&roundMusic(), from, to}, {&startMusic(), from, to}};
}

// The mixer late at `at`: `length` samples of silence, the rest of the mix after them.
std::vector<int16_t> withDropout(std::vector<int16_t> recording, std::size_t at,
                                 std::size_t length) {
    recording.insert(recording.begin() + static_cast<long>(at), length, 0);
    return recording;
}

// The mix lost there instead: `length` samples from `at` silent.
std::vector<int16_t> withLoss(std::vector<int16_t> recording, std::size_t at, std::size_t length) {
    std::fill_n(recording.begin() + static_cast<long>(at), length, 0);
    return recording;
}

TEST(ClickSoundAnalysis, FindsWhichHitSoundStartsWhereUnderTheMusicThroughDropouts) {
    const std::vector<KnownSound> sounds = hitSounds();
    struct Case {
        const char* what;
        std::vector<int16_t> (*damage)(std::vector<int16_t>, std::size_t, std::size_t);
        std::size_t at;
        std::size_t length;
    };
    const Case cases[] = {
        {"as mixed", withDropout, kOnset, 0},
        {"0.4 ms late at the first chunk boundary", withDropout, kOnset + kChunk, 18},
        {"10 ms late at the third chunk boundary", withDropout, kOnset + 3 * kChunk, 441},
        {"18 ms late at the second chunk boundary", withDropout, kOnset + 2 * kChunk, 794},
        {"10 ms lost at the second chunk boundary", withLoss, kOnset + 2 * kChunk, 441},
    };
    for (std::size_t s = 0; s < sounds.size(); ++s)
        for (const Case& c : cases) {
            const std::vector<int16_t> recording =
                c.damage(mixed(sounds[s].samples), c.at, c.length);
            const Heard heard =
                findSound(recording, 2000, 16000, sounds, 0.5, kLeast, musicUnder());
            EXPECT_TRUE(heard.found) << sounds[s].name << ", " << c.what;
            EXPECT_EQ(heard.sound, static_cast<int>(s)) << sounds[s].name << ", " << c.what;
            EXPECT_EQ(heard.onset, kOnset) << sounds[s].name << ", " << c.what;
        }
}

TEST(ClickSoundAnalysis, SaysWhenNoHitSoundPlays) {
    const Heard heard = findSound(mixed({}), 2000, 16000, hitSounds(), 0.5, kLeast, musicUnder());
    EXPECT_FALSE(heard.found);
}

TEST(ClickSoundAnalysis, FindsEachDropoutInsideAHitSoundAndNothingElse) {
    const std::vector<float> sound = gameSound("enemy1.ogg");
    struct Case {
        const char* what;
        std::size_t at;     // where the silence is cut in
        std::size_t length; // samples; 0 for none
        bool dropout;
    };
    const Case cases[] = {
        {"no silence", 0, 0, false},
        {"18 ms at the first chunk boundary", kOnset + kChunk, 794, true},
        {"0.4 ms at the fourth chunk boundary", kOnset + 4 * kChunk, 18, true},
        {"shorter than a dropout", kOnset + 2 * kChunk, kLeast - 1, false},
        {"before the sound starts", kOnset - 2 * kChunk, 441, false},
        {"after the sound has ended", kOnset + sound.size() + kChunk, 441, false},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> recording = mixed(sound);
        if (c.length > 0)
            recording = withDropout(recording, c.at, c.length);
        const std::vector<Silence> found = dropoutsIn(recording, kOnset, sound, kLeast);
        ASSERT_EQ(found.size(), c.dropout ? 1u : 0u) << c.what;
        if (c.dropout) {
            EXPECT_EQ(found[0].start, c.at) << c.what;
            EXPECT_EQ(found[0].length, c.length) << c.what;
        }
    }
}

TEST(ClickSoundAnalysis, TimesSamplesAsTheyArrivedAndTellsPiecesReadLate) {
    // Pieces of a millisecond in blocks of two, as the server sends them; every seventh block
    // read 9 ms late, as on a busy machine.
    constexpr std::size_t kPiece = 44;
    const double start = 1000.0;
    std::vector<RecordedPiece> pieces;
    std::size_t lateBlocks = 0;
    for (std::size_t k = 1; k <= 3000; ++k) {
        const std::size_t block = (k + 1) / 2;
        const double sent = start + static_cast<double>(block * 2 * kPiece) / kRate;
        const bool late = block % 7 == 0;
        lateBlocks += late && k % 2 == 0 ? 1 : 0;
        pieces.push_back({k * kPiece, sent + (late ? 0.009 : 0.0)});
    }
    const Timeline line(pieces);
    EXPECT_DOUBLE_EQ(line.timeOf(0), pieces[0].stamp);
    EXPECT_DOUBLE_EQ(line.timeOf(kPiece), pieces[1].stamp);
    EXPECT_DOUBLE_EQ(line.timeOf(131999), pieces.back().stamp);
    EXPECT_EQ(line.sampleAt(pieces[100].stamp), 100 * kPiece);
    EXPECT_EQ(line.sampleAt(pieces[100].stamp + 1e-6), 102 * kPiece);
    EXPECT_DOUBLE_EQ(line.lateShare(kRate, 0.002), 2.0 * lateBlocks / pieces.size());
}

TEST(ClickSoundAnalysis, ReadsTheBufferFromTheLibrarysLog) {
    // As OpenAL Soft 1.19.1 writes it, the device reset twice.
    const std::string log = "AL lib: (II) UpdateDeviceParams: Pre-reset: Stereo, Float, 44100hz, "
                            "1024 update size x3\n"
                            "AL lib: (II) ALCpulsePlayback_bufferAttrCallback: minreq=8192, "
                            "tlength=20480, prebuf=0\n"
                            "AL lib: (II) UpdateDeviceParams: Post-reset: Stereo, Float, 44100hz, "
                            "1024 update size x3\n"
                            "AL lib: (II) ALCpulsePlayback_bufferAttrCallback: minreq=2048, "
                            "tlength=4096, prebuf=0\n"
                            "AL lib: (II) UpdateDeviceParams: Post-reset: Stereo, Signed Short, "
                            "48000hz, 512 update size x2\n";
    const MixerBuffer buffer = parseOpenAlLog(log);
    EXPECT_EQ(buffer.buffer(), "512 x 2 @ 48000 Hz");
    EXPECT_EQ(buffer.grantedFrames, 1024);
    EXPECT_EQ(buffer.requestFrames, 512);
    // As 1.24 writes it.
    const MixerBuffer later =
        parseOpenAlLog("[ALSOFT] (II) minreq=4096, tlength=8192, prebuf=0\n"
                       "[ALSOFT] (II) Post-reset: Stereo, Int16, 44100hz, 256 / 768 buffer\n");
    EXPECT_EQ(later.buffer(), "256 x 3 @ 44100 Hz");
    EXPECT_EQ(later.grantedFrames, 2048);
    EXPECT_EQ(later.requestFrames, 1024);
    EXPECT_EQ(parseOpenAlLog("").buffer(), "not in the library's log");
}

} // namespace
