#include "ogg_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <SFML/Audio/OutputSoundFile.hpp>

namespace assetgen {

namespace {

constexpr std::size_t kChunkFrames = 65536; // frames converted and encoded at a time

// SFML's Vorbis writer takes the stream serial from std::rand(): seed it just before opening,
// and keep two threads from interleaving seeding and opening.
std::mutex openMutex;

sf::Int16 toInt16(float sample) {
    return static_cast<sf::Int16>(std::lround(std::clamp(sample, -1.f, 1.f) * 32767.f));
}

bool write(const std::string& path, const std::vector<const Buffer*>& channels,
           std::uint32_t serial) {
    // SFML picks the format from the extension, so the temporary name still ends in .ogg.
    const std::string temporary = path.substr(0, path.size() - 4) + ".partial.ogg";
    const std::size_t frames = channels.front()->size();
    const auto channelCount = static_cast<unsigned>(channels.size());
    {
        sf::OutputSoundFile file;
        {
            std::lock_guard<std::mutex> lock{openMutex};
            std::srand(serial);
            if (!file.openFromFile(temporary, kSampleRate, channelCount))
                return false;
        }
        std::vector<sf::Int16> interleaved;
        for (std::size_t start = 0; start < frames; start += kChunkFrames) {
            const std::size_t count = std::min(kChunkFrames, frames - start);
            interleaved.resize(count * channelCount);
            for (std::size_t n = 0; n < count; ++n)
                for (unsigned c = 0; c < channelCount; ++c)
                    interleaved[n * channelCount + c] = toInt16((*channels[c])[start + n]);
            file.write(interleaved.data(), interleaved.size());
        }
    } // the file is finished and closed here
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

bool writeMono(const std::string& path, const Buffer& samples, std::uint32_t serial) {
    return write(path, {&samples}, serial);
}

bool writeStereo(const std::string& path, const Buffer& left, const Buffer& right,
                 std::uint32_t serial) {
    if (left.size() != right.size())
        return false;
    return write(path, {&left, &right}, serial);
}

} // namespace assetgen
