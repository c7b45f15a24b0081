/*
 * Turns wave recordings and sound files into mono samples and finds where an excerpt plays in a
 * recording by normalised correlation. A recording from readWav and an excerpt from decodeTrack
 * are compared sample by sample, so the excerpt has to be decoded at the recording's sample rate.
 * findExcerpt tries every offset in a span of time directly, while SoundSearch transforms the
 * whole recording once and reuses that for each excerpt. Both give positions in seconds, which
 * heardLevel turns back into a sample index to measure loudness. Input that cannot be read leaves
 * an empty recording or excerpt, for which the searches report no match.
 */
#include "audio.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

#include <SFML/Audio/InputSoundFile.hpp>

#include "files.hpp"

Recording readWav(const std::string& path) {
    Recording recording;
    const std::string data = readFile(path);
    // A file too short for a header, as when the recording has barely begun, gives a sample rate
    // of 0, which callers take as "nothing recorded".
    if (data.size() < 44 || data.compare(0, 4, "RIFF") != 0)
        return recording;
    // Walk the chunks: "fmt " gives the format, "data" the samples (its size may be unfinished).
    std::size_t at = 12;
    unsigned channels = 1;
    while (at + 8 <= data.size()) {
        const std::string id = data.substr(at, 4);
        uint32_t length = 0;
        std::memcpy(&length, data.data() + at + 4, 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            uint16_t channelCount = 0;
            std::memcpy(&channelCount, data.data() + body + 2, 2);
            std::memcpy(&recording.sampleRate, data.data() + body + 4, 4);
            channels = std::max<unsigned>(channelCount, 1);
        } else if (id == "data") {
            // The chunk's own length is ignored and everything up to the end of the file counts as
            // samples. A frame cut off at the end is dropped: 10 bytes of 16-bit stereo make 2
            // frames.
            const std::size_t frames = (data.size() - body) / (2 * channels);
            recording.samples.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                int16_t sample = 0;
                std::memcpy(&sample, data.data() + body + 2 * channels * i, 2);
                // Only the first channel of each frame is kept; -32768 becomes -1.
                recording.samples[i] = sample / 32768.f;
            }
            break;
        }
        // Chunks start on even offsets, so an odd length is followed by a padding byte: a length
        // of 5 moves on by 8 + 5 + 1 = 14.
        at = body + length + (length & 1);
    }
    return recording;
}

double recordedSeconds(const std::string& path) {
    const Recording recording = readWav(path);
    return recording.sampleRate == 0
               ? 0.0
               : static_cast<double>(recording.samples.size()) / recording.sampleRate;
}

std::vector<float> decodeTrack(const std::string& path, double from, double seconds,
                               unsigned sampleRate) {
    sf::InputSoundFile file;
    std::vector<float> mono;
    if (!file.openFromFile(path))
        return mono;
    const unsigned channels = file.getChannelCount();
    const unsigned rate = file.getSampleRate();
    file.seek(sf::seconds(static_cast<float>(from)));
    std::vector<sf::Int16> raw(static_cast<std::size_t>(seconds * rate) * channels);
    // Fewer samples come back when the file ends early; the unread tail must go, or it would count
    // as silence.
    raw.resize(file.read(raw.data(), raw.size()));
    std::vector<float> source(raw.size() / channels);
    for (std::size_t i = 0; i < source.size(); ++i) {
        float sum = 0;
        for (unsigned c = 0; c < channels; ++c)
            sum += raw[i * channels + c];
        // The mean of the channels, scaled to the same -1..1 range as readWav's samples.
        source[i] = sum / (channels * 32768.f);
    }
    // Linear resampling is plenty for finding where a track plays.
    const double step = static_cast<double>(rate) / sampleRate;
    // Stops while a following sample still exists to blend with. From 22050 to 44100 Hz the step
    // is 0.5, and 3 source samples give 4 values, at 0, 0.5, 1 and 1.5.
    for (double position = 0; position + 1 < source.size(); position += step) {
        const std::size_t i = static_cast<std::size_t>(position);
        const float t = static_cast<float>(position - i);
        mono.push_back(source[i] * (1 - t) + source[i + 1] * t);
    }
    return mono;
}

Match findExcerpt(const Recording& recording, const std::vector<float>& excerpt, double fromSeconds,
                  double toSeconds) {
    Match best;
    if (excerpt.empty() || recording.sampleRate == 0)
        return best;
    double excerptEnergy = 0;
    for (float s : excerpt)
        excerptEnergy += static_cast<double>(s) * s;
    const long first = std::max(0L, static_cast<long>(fromSeconds * recording.sampleRate));
    // The excerpt must fit whole; if it is longer than the recording, this is negative, the loop
    // does not run and the score stays 0.
    const long last =
        std::min(static_cast<long>(toSeconds * recording.sampleRate),
                 static_cast<long>(recording.samples.size()) - static_cast<long>(excerpt.size()));
    for (long offset = first; offset <= last; ++offset) {
        double dot = 0, energy = 0;
        for (std::size_t i = 0; i < excerpt.size(); ++i) {
            const double s = recording.samples[offset + i];
            dot += s * excerpt[i];
            energy += s * s;
        }
        // Silence has no direction to compare and would divide by zero.
        if (energy <= 0 || excerptEnergy <= 0)
            continue;
        // Dividing by both energies cancels volume: an excerpt played at half its level still
        // scores 1.
        const double score = dot / std::sqrt(energy * excerptEnergy);
        if (score > best.score) {
            best.score = score;
            best.seconds = static_cast<double>(offset) / recording.sampleRate;
        }
    }
    return best;
}

namespace {

using Complex = std::complex<double>;

// In-place radix-2 transform; the size is a power of two.
void transform(std::vector<Complex>& values, bool inverse) {
    const std::size_t n = values.size();
    // Reorders the values by bit-reversed index, with j counting in reverse: for 8 values, i = 1,
    // 2, 3 pairs with j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(values[i], values[j]);
    }
    // Merges transforms of half the length into ones of `length`, doubling until the whole array
    // is one.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = 2 * 3.14159265358979323846 / length * (inverse ? 1 : -1);
        const Complex unit(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            Complex w(1);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const Complex a = values[start + k];
                const Complex b = values[start + k + length / 2] * w;
                values[start + k] = a + b;
                values[start + k + length / 2] = a - b;
                w *= unit;
            }
        }
    }
    // Scaled here alone, so that a forward and then an inverse transform give back the original
    // values.
    if (inverse)
        for (Complex& v : values)
            v /= static_cast<double>(n);
}

} // namespace

SoundSearch::SoundSearch(const Recording& recording) : sampleRate(recording.sampleRate) {
    const std::vector<float>& samples = recording.samples;
    // One entry more than the samples, so the energy of any stretch is the difference of two
    // entries.
    runningEnergy.assign(samples.size() + 1, 0.0);
    for (std::size_t i = 0; i < samples.size(); ++i)
        runningEnergy[i + 1] = runningEnergy[i] + static_cast<double>(samples[i]) * samples[i];
    // The circular correlation wraps only past the last offset where an excerpt fits whole, so
    // the samples' own length, rounded up to a power of two, is enough.
    std::size_t n = 1;
    while (n < samples.size())
        n <<= 1;
    transformed.assign(n, 0.0);
    std::copy(samples.begin(), samples.end(), transformed.begin());
    transform(transformed, false);
}

std::vector<Match> SoundSearch::findEach(const std::vector<float>& excerpt,
                                         std::size_t count) const {
    std::vector<Match> found;
    const std::size_t length = runningEnergy.size() - 1;
    if (excerpt.empty() || length < excerpt.size() || sampleRate == 0)
        return found;
    // Every offset's dot product at once, through the transform.
    std::vector<Complex> dots(transformed.size());
    std::copy(excerpt.begin(), excerpt.end(), dots.begin());
    transform(dots, false);
    // Multiplying by the conjugate gives correlation rather than convolution: after the inverse
    // transform, entry k is the sum of samples[k + i] * excerpt[i].
    for (std::size_t i = 0; i < dots.size(); ++i)
        dots[i] = transformed[i] * std::conj(dots[i]);
    transform(dots, true);

    double excerptEnergy = 0;
    for (float s : excerpt)
        excerptEnergy += static_cast<double>(s) * s;
    const std::size_t offsets = length - excerpt.size() + 1;
    std::vector<double> score(offsets, 0.0);
    for (std::size_t offset = 0; offset < offsets; ++offset) {
        const double energy = runningEnergy[offset + excerpt.size()] - runningEnergy[offset];
        // In near silence the transform's rounding errors, divided by almost no energy, could pass
        // for a strong match, so the score stays 0.
        if (energy > 1e-9 && excerptEnergy > 0)
            score[offset] = dots[offset].real() / std::sqrt(energy * excerptEnergy);
    }
    // Ends early once no positive score is left, so fewer than `count` matches may come back.
    while (found.size() < count) {
        const auto best = std::max_element(score.begin(), score.end());
        if (*best <= 0)
            break;
        const std::size_t at = static_cast<std::size_t>(best - score.begin());
        found.push_back({static_cast<double>(at) / sampleRate, *best});
        // Clears the offsets that overlap this match, itself included, so the next maximum is
        // another playing: a match at 250 with an excerpt of 100 samples clears 150 to 349.
        const std::size_t from = at >= excerpt.size() ? at - excerpt.size() : 0;
        std::fill(score.begin() + from, score.begin() + std::min(offsets, at + excerpt.size()),
                  0.0);
    }
    return found;
}

double heardLevel(const Recording& recording, const std::vector<float>& excerpt, double atSeconds) {
    // Rounded, since a position that was divided by the rate may come back just under its whole
    // sample.
    const std::size_t at = static_cast<std::size_t>(std::llround(atSeconds * recording.sampleRate));
    double dot = 0, excerptEnergy = 0;
    for (std::size_t i = 0; i < excerpt.size() && at + i < recording.samples.size(); ++i) {
        dot += static_cast<double>(recording.samples[at + i]) * excerpt[i];
        excerptEnergy += static_cast<double>(excerpt[i]) * excerpt[i];
    }
    // The least-squares gain: samples at half the excerpt's values give 0.5. Both sums stop at the
    // recording's end, so a cut-off excerpt is judged by the part that was recorded.
    return excerptEnergy > 0 ? dot / excerptEnergy : 0.0;
}

std::string fullVolumePlayer(Platform platform) {
    return platform == Platform::Windows ? PEBBLENOOK_WINDOWS_FULL_VOLUME_PLAYER
                                         : PEBBLENOOK_FULL_VOLUME_PLAYER;
}
