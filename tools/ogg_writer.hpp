#pragma once

#include <cstdint>
#include <string>

#include "synth.hpp"

namespace assetgen {

// Encodes to Ogg Vorbis at kSampleRate. The stream's serial number comes from `serial`, so
// the same samples always give the same bytes. Writes to a temporary name and renames, so a
// failed run never leaves a half file behind. False when anything failed.
bool writeMono(const std::string& path, const Buffer& samples, std::uint32_t serial);
bool writeStereo(const std::string& path, const Buffer& left, const Buffer& right,
                 std::uint32_t serial);

} // namespace assetgen
