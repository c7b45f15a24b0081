#include "audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <SFML/Audio/InputSoundFile.hpp>

#include "files.hpp"

Recording readWav(const std::string& path) {
    Recording recording;
    const std::string data = readFile(path);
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
            const std::size_t frames = (data.size() - body) / (2 * channels);
            recording.samples.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                int16_t sample = 0;
                std::memcpy(&sample, data.data() + body + 2 * channels * i, 2);
                recording.samples[i] = sample / 32768.f;
            }
            break;
        }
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
    raw.resize(file.read(raw.data(), raw.size()));
    std::vector<float> source(raw.size() / channels);
    for (std::size_t i = 0; i < source.size(); ++i) {
        float sum = 0;
        for (unsigned c = 0; c < channels; ++c)
            sum += raw[i * channels + c];
        source[i] = sum / (channels * 32768.f);
    }
    // Linear resampling is plenty for finding where a track plays.
    const double step = static_cast<double>(rate) / sampleRate;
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
        if (energy <= 0 || excerptEnergy <= 0)
            continue;
        const double score = dot / std::sqrt(energy * excerptEnergy);
        if (score > best.score) {
            best.score = score;
            best.seconds = static_cast<double>(offset) / recording.sampleRate;
        }
    }
    return best;
}
