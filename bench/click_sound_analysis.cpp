/*
 * Turns recorded samples, arrival stamps and log text into plain results: when a sample arrived,
 * which sound starts where, where it dropped out, and how the mixer is buffered. findSound takes
 * the longest path: silencesIn lists the runs of zeros, stretchOf copies the range with or without
 * them, withoutMusic subtracts the tracks, and a correlation search picks the sound. A stretch
 * carries a table back to places in the recording, so an onset stays right after samples are cut
 * out. dropoutsIn starts from such an onset and walks through the sound silence by silence. No
 * state is kept between calls except the pieces a Timeline copies.
 */
#include "click_sound_analysis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <regex>

#include "audio.hpp"

namespace {

constexpr double kWindowSeconds = 0.1; // each side of a piece, for the stream's steady pace
constexpr float kAudible = 0.01f;      // of full scale: the sound plays here
constexpr double kMusicFound = 0.3;    // normalised correlation of a track playing under a stretch

} // namespace

Timeline::Timeline(const std::vector<RecordedPiece>& recorded) : pieces(recorded) {}

double Timeline::timeOf(std::size_t sample) const {
    if (pieces.empty())
        return 0;
    // The first piece whose end lies beyond the sample. An end is exclusive: with pieces of 44
    // samples, sample 43 belongs to the first and sample 44 to the second. The binary search needs
    // the ends in rising order.
    const auto piece =
        std::upper_bound(pieces.begin(), pieces.end(), sample,
                         [](std::size_t s, const RecordedPiece& p) { return s < p.end; });
    // A sample past the last piece gets the last stamp.
    return piece == pieces.end() ? pieces.back().stamp : piece->stamp;
}

std::size_t Timeline::sampleAt(double seconds) const {
    const auto piece =
        std::lower_bound(pieces.begin(), pieces.end(), seconds,
                         [](const RecordedPiece& p, double t) { return p.stamp < t; });
    if (piece == pieces.end())
        return pieces.empty() ? 0 : pieces.back().end;
    // The previous piece's end is this piece's first sample. When several pieces share a stamp,
    // lower_bound stops at the earliest of them.
    return piece == pieces.begin() ? 0 : std::prev(piece)->end;
}

double Timeline::lateShare(unsigned sampleRate, double late) const {
    if (pieces.empty())
        return 0;
    // Each piece's stamp less its place in the stream, against the least of those around it (a
    // sliding minimum).
    std::vector<double> offset(pieces.size());
    // The clock's unknown start is the same in each offset, so it cancels when two offsets are
    // compared; what remains is how late a piece came.
    for (std::size_t k = 0; k < pieces.size(); ++k)
        offset[k] = pieces[k].stamp - static_cast<double>(pieces[k].end) / sampleRate;
    // Average samples in a piece, which turns the window's seconds into a count of pieces: at
    // 44100 Hz and 44 samples a piece, 4410 / 44 gives 100 on each side.
    const double perPiece = static_cast<double>(pieces.back().end) / pieces.size();
    const std::size_t half =
        std::max<std::size_t>(1, static_cast<std::size_t>(kWindowSeconds * sampleRate / perPiece));
    std::deque<std::size_t> window; // indices whose offsets increase from front to back
    std::size_t next = 0, lateCount = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        // Lets in pieces up to k + half. An earlier index whose offset is no smaller can never be
        // the minimum again, so it goes, and the front stays the least offset in the window.
        for (; next < pieces.size() && next <= k + half; ++next) {
            while (!window.empty() && offset[window.back()] >= offset[next])
                window.pop_back();
            window.push_back(next);
        }
        // The window cannot run empty here: piece k, or a later one with an offset no larger, is
        // still in it.
        while (window.front() + half < k)
            window.pop_front();
        lateCount += offset[k] - offset[window.front()] > late ? 1 : 0;
    }
    return static_cast<double>(lateCount) / pieces.size();
}

std::vector<Silence> silencesIn(const std::vector<int16_t>& recording, std::size_t from,
                                std::size_t to, std::size_t leastLength) {
    std::vector<Silence> found;
    const std::size_t end = std::min(to, recording.size());
    std::size_t i = from;
    while (i < end) {
        if (recording[i] != 0) {
            ++i;
            continue;
        }
        // The run is widened both ways beyond the range asked for, so a silence cut by `from` or
        // `to` is measured whole. With zeros at 95 to 104 and `from` 100, the result starts at 95
        // and is 10 long.
        std::size_t start = i;
        while (start > 0 && recording[start - 1] == 0)
            --start;
        std::size_t stop = i;
        while (stop < recording.size() && recording[stop] == 0)
            ++stop;
        if (stop - start >= leastLength)
            found.push_back({start, stop - start});
        i = stop;
    }
    return found;
}

namespace {

// `length` samples of the recording from `from` on, the silences `skipped` left out, and where
// in the recording each of them is.
struct Stretch {
    Recording samples;
    // Runs parallel to the samples: origin[i] is the place in the recording of sample i.
    std::vector<std::size_t> origin;
};
Stretch stretchOf(const std::vector<int16_t>& recording, std::size_t from, std::size_t length,
                  const std::vector<Silence>& skipped) {
    Stretch stretch;
    stretch.samples.sampleRate = 1; // places come back in samples
    auto next = skipped.begin();
    // `length` counts kept samples, so reading goes further when silences are left out: from 10,
    // length 4 and a silence at 12 to 14 give samples 10, 11, 15 and 16. The silences must be in
    // rising order, as silencesIn returns them, because `next` only moves forward.
    for (std::size_t i = from; i < recording.size() && stretch.origin.size() < length; ++i) {
        while (next != skipped.end() && next->start + next->length <= i)
            ++next;
        if (next != skipped.end() && i >= next->start)
            continue;
        stretch.samples.samples.push_back(recording[i] / 32768.f);
        stretch.origin.push_back(i);
    }
    return stretch;
}

} // namespace

namespace {

// The stretch with the music under it taken out: of each track, the part that matches it best,
// all at the levels that fit it best together. Tracks that do not play there stay out.
std::vector<float> withoutMusic(const std::vector<float>& stretch,
                                const std::vector<MusicUnder>& music) {
    std::vector<std::vector<float>> under; // each track's part under the stretch
    for (const MusicUnder& piece : music) {
        const std::vector<float>& track = *piece.track;
        // `to` is the last place the stretch may start, so the excerpt runs a whole stretch beyond
        // it, as far as the track reaches.
        const std::size_t end = std::min(track.size(), piece.to + stretch.size());
        // The first test also keeps the unsigned subtraction in the second from wrapping.
        if (piece.from >= end || end - piece.from < stretch.size())
            continue;
        Recording part;
        part.sampleRate = 1;
        part.samples.assign(track.begin() + static_cast<long>(piece.from),
                            track.begin() + static_cast<long>(end));
        const std::vector<Match> match = SoundSearch(part).findEach(stretch, 1);
        if (match.empty() || match.front().score < kMusicFound)
            continue;
        // With a sample rate of 1, the match's seconds are an index into the excerpt.
        const auto at = part.samples.begin() + std::llround(match.front().seconds);
        under.emplace_back(at, at + static_cast<long>(stretch.size()));
    }
    // The levels by least squares: the normal equations, solved by elimination.
    const std::size_t n = under.size();
    // Row a holds track a's products with each track and, in the last column, with the stretch.
    // The tracks are fitted together because separate fits would count twice whatever two tracks
    // have in common.
    std::vector<std::vector<double>> system(n, std::vector<double>(n + 1, 0.0));
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t i = 0; i < stretch.size(); ++i) {
            for (std::size_t b = 0; b < n; ++b)
                system[a][b] += static_cast<double>(under[a][i]) * under[b][i];
            system[a][n] += static_cast<double>(under[a][i]) * stretch[i];
        }
    for (std::size_t a = 0; a < n; ++a) {
        // No usable pivot: the track is silent here or is a mix of the others, so no single set of
        // levels exists and the stretch goes back unchanged.
        if (std::fabs(system[a][a]) < 1e-12)
            return stretch;
        // Clears column a from the rows above as well as below, so that only the diagonal and the
        // last column are left and no back substitution is needed.
        for (std::size_t b = 0; b < n; ++b) {
            if (b == a)
                continue;
            const double factor = system[b][a] / system[a][a];
            for (std::size_t c = a; c <= n; ++c)
                system[b][c] -= factor * system[a][c];
        }
    }
    std::vector<float> rest = stretch;
    for (std::size_t a = 0; a < n; ++a) {
        // For one track (1, 1) under a stretch (3, 1) the level is 4 / 2 = 2, which leaves (1,
        // -1).
        const float level = static_cast<float>(system[a][n] / system[a][a]);
        for (std::size_t i = 0; i < rest.size(); ++i)
            rest[i] -= level * under[a][i];
    }
    return rest;
}

} // namespace

Heard findSound(const std::vector<int16_t>& recording, std::size_t from, std::size_t to,
                const std::vector<KnownSound>& sounds, double leastScore, std::size_t leastSilence,
                const std::vector<MusicUnder>& music) {
    Heard best;
    std::size_t longest = 0;
    for (const KnownSound& sound : sounds)
        longest = std::max(longest, sound.samples.size());
    // The lengths below are unsigned differences of `to` and `from`, so a reversed range has to
    // leave here, as not found.
    if (to < from)
        return best;
    const std::vector<Silence> asRecorded;
    const std::vector<Silence> silences = silencesIn(recording, from, to + longest, leastSilence);
    // Music is held up by a late mixer just as the sound is, so cutting the silences out lines up
    // both again. Where the mix was lost instead, only the uncut pass keeps them aligned. The
    // silences are sought in the raw recording, since subtracting music would turn their zeros
    // into other values.
    for (const std::vector<Silence>* skipped : {&asRecorded, &silences}) {
        Stretch stretch = stretchOf(recording, from, to - from + longest, *skipped);
        if (!music.empty())
            stretch.samples.samples = withoutMusic(stretch.samples.samples, music);
        for (std::size_t s = 0; s < sounds.size(); ++s) {
            const std::vector<float>& sound = sounds[s].samples;
            // Only as much as lets the sound start within the places looked at.
            Recording part;
            part.sampleRate = 1;
            // This length leaves to - from + 1 starting places, `to` included. They are counted in
            // kept samples, so in the second pass an onset can lie beyond `to` in the recording.
            part.samples.assign(
                stretch.samples.samples.begin(),
                stretch.samples.samples.begin() +
                    static_cast<long>(std::min(stretch.origin.size(), to - from + sound.size())));
            if (sound.empty() || part.samples.size() < sound.size())
                continue;
            const std::vector<Match> match = SoundSearch(part).findEach(sound, 1);
            // Strictly greater, so on a tie the earlier sound, or the pass as recorded, stands.
            if (!match.empty() && match.front().score > best.score) {
                best.score = match.front().score;
                best.onset =
                    stretch.origin[static_cast<std::size_t>(std::llround(match.front().seconds))];
                best.sound = static_cast<int>(s);
            }
        }
        if (silences.empty())
            break;
    }
    // The best score, onset and sound stay filled in even when the score is too low to count as
    // found.
    best.found = best.sound >= 0 && best.score >= leastScore;
    return best;
}

std::vector<Silence> dropoutsIn(const std::vector<int16_t>& recording, std::size_t onset,
                                const std::vector<float>& sound, std::size_t leastLength) {
    std::vector<Silence> found;
    std::size_t at = onset, end = onset + sound.size();
    std::size_t late = 0; // samples the sound has been held up by so far
    while (at < std::min(end, recording.size())) {
        // Searched afresh each round and only the first silence used, because a dropout moves
        // `end` and so the range that matters.
        const std::vector<Silence> next = silencesIn(recording, at, end, leastLength);
        if (next.empty())
            break;
        // Earlier dropouts do not advance the sound, so they are taken off: after one of 794
        // samples, a silence 3000 samples past the onset meets the sound at its sample 2206.
        const Silence& silence = next.front();
        // Where the sound stood when the silence came, and how loud it is there.
        const std::size_t paused = std::max(silence.start, onset) - onset - late;
        float loudest = 0;
        for (std::size_t k = paused; k < std::min(sound.size(), paused + silence.length); ++k)
            loudest = std::max(loudest, std::fabs(sound[k]));
        // Where the sound itself is this quiet, zeros may be its own, so they neither count nor
        // delay what follows.
        if (loudest > kAudible) {
            found.push_back(silence);
            late += silence.length;
            end += silence.length;
        }
        at = silence.start + silence.length;
    }
    return found;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // A fractional rank: the 0.5 share of {1, 2, 4, 8} is at 1.5, halfway from 2 to 4, so 3.
    // `share` must be within 0 to 1, as the rank is used as an index.
    const double place = share * (values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(place));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (place - below);
}

namespace {

// Bytes of one frame of the library's output: its channel layout and sample type as it names
// them ("Stereo"; 1.19's "Float" or "Signed Short", 1.24's "Float32" or "Int16"); 0 when they
// are unknown.
unsigned frameBytes(const std::string& channels, const std::string& type) {
    const std::pair<const char*, unsigned> layouts[] = {
        {"Mono", 1}, {"Stereo", 2}, {"Quadraphonic", 4}, {"5.1", 6},
        {"6.1", 7},  {"7.1", 8},    {"7.1.4", 12}}; // the last that fits counts
    unsigned count = 0;
    for (const auto& [name, n] : layouts)
        if (channels.find(name) != std::string::npos)
            count = n;
    const auto names = [&type](const char* a, const char* b) {
        return type.find(a) != std::string::npos || type.find(b) != std::string::npos;
    };
    // The order matters: "Int16" also contains "Int", and must be taken as 2 bytes before the
    // 4-byte test sees it.
    const unsigned bytes = names("Short", "16")    ? 2
                           : names("Byte", "8")    ? 1
                           : names("Int", "Float") ? 4
                                                   : 0;
    return count * bytes;
}

} // namespace

MixerBuffer parseOpenAlLog(const std::string& log) {
    MixerBuffer buffer;
    // 1.19: "Post-reset: Stereo, Float, 44100hz, 1024 update size x3"; 1.24: "Post-reset:
    // Stereo, Float32, 48000hz, 512 / 1536 buffer" (the whole buffer in frames).
    const std::regex reset(
        R"(Post-reset: ([^,]+), ([^,]+), (\d+)hz, (\d+)(?: update size x(\d+)| / (\d+) buffer))");
    const std::regex attributes(R"(minreq=(\d+), tlength=(\d+))");
    unsigned bytes = 0;
    long minreq = -1, tlength = -1;
    std::smatch match;
    // Each match overwrites the one before, so the last reset in the log wins.
    for (auto at = log.cbegin(); std::regex_search(at, log.cend(), match, reset);
         at = match.suffix().first) {
        bytes = frameBytes(match[1], match[2]);
        buffer.rate = static_cast<unsigned>(std::stoul(match[3]));
        buffer.periodFrames = static_cast<unsigned>(std::stoul(match[4]));
        // The newer form gives the whole buffer, so 256 / 768 is 3 periods; the older one states
        // the count.
        buffer.periods =
            match[5].matched
                ? static_cast<unsigned>(std::stoul(match[5]))
                : static_cast<unsigned>(std::stoul(match[6]) / std::max(1u, buffer.periodFrames));
    }
    for (auto at = log.cbegin(); std::regex_search(at, log.cend(), match, attributes);
         at = match.suffix().first) {
        minreq = std::stol(match[1]);
        tlength = std::stol(match[2]);
    }
    // The server's figures are in bytes and become frames only now, with the last reset's format:
    // 4096 bytes of 16-bit stereo are 1024 frames. If the format is unknown, both stay at -1.
    if (bytes > 0 && tlength >= 0) {
        buffer.grantedFrames = tlength / bytes;
        buffer.requestFrames = minreq / bytes;
    }
    return buffer;
}

std::string MixerBuffer::buffer() const {
    if (periodFrames == 0)
        return "not in the library's log";
    return std::to_string(periodFrames) + " x " + std::to_string(periods) + " @ " +
           std::to_string(rate) + " Hz";
}

std::string MixerBuffer::granted() const {
    // The rate is a divisor below, so frames without a known rate count as unknown too.
    if (grantedFrames < 0 || rate == 0)
        return "not in the library's log";
    char text[96];
    std::snprintf(text, sizeof text, "%ld frames (%.1f ms), %ld a write", grantedFrames,
                  grantedFrames * 1000.0 / rate, requestFrames);
    return text;
}
