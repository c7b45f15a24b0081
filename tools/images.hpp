#pragma once

#include <string>

namespace assetgen {

// Each writes one PNG to `path`; false when the file could not be written.
bool writeEnemyImage(const std::string& path);
bool writeAlliedImage(const std::string& path);
bool writeReticleImage(const std::string& path);   // player1.png: crosshair, button and life icon
bool writeOuterRingImage(const std::string& path); // player2.png: the crosshair's swinging layer

} // namespace assetgen
