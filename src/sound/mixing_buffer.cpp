#include "sound/mixing_buffer.hpp"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

// The library's names for the buffer's two settings.
constexpr const char* kPeriodSizeKey = "period_size";
constexpr const char* kPeriodsKey = "periods";

std::string trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

MixingBuffer::MixingBuffer() {
    if (!playersStand(std::getenv("ALSOFT_CONF"), libraryFiles()))
        handover = handOver(configuration());
}

MixingBuffer::~MixingBuffer() = default;

std::string MixingBuffer::configuration() {
    return "[general]\n" + std::string(kPeriodSizeKey) + " = " + std::to_string(kPeriodFrames) +
           "\n" + kPeriodsKey + " = " + std::to_string(kPeriods) + "\n";
}

bool MixingBuffer::setsBuffer(std::istream& text) {
    // As the library reads its files: a line is a comment from '#', a setting is key = value,
    // an empty value sets nothing, and a key may be a device's own ("device/period_size").
    for (std::string line; std::getline(text, line);) {
        line = trimmed(line.substr(0, line.find('#')));
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '[' || equals == std::string::npos)
            continue;
        std::string key = trimmed(line.substr(0, equals));
        key = key.substr(key.rfind('/') + 1);
        if ((key == kPeriodSizeKey || key == kPeriodsKey) &&
            !trimmed(line.substr(equals + 1)).empty())
            return true;
    }
    return false;
}

bool MixingBuffer::playersStand(const char* namedFile,
                                const std::vector<std::filesystem::path>& libraryFiles) {
    if (namedFile != nullptr && *namedFile != '\0')
        return true;
    for (const std::filesystem::path& path : libraryFiles) {
        std::ifstream file(path);
        if (file && setsBuffer(file))
            return true;
    }
    return false;
}
