#pragma once

#include <string>

#include <SFML/Graphics/Shader.hpp>

// The last stretch of a round shows the overlay blended over the second background. Drawn as
// two full-window passes that costs a second trip over every pixel; this builds one fragment
// shader from the two sources that computes the background, then lays the overlay over it with
// the same blend, so one pass draws both.

// The one-pass source: each shader's main renamed, then a main that calls both and blends (named
// `mainName`, for a pass that builds on this one). Empty when the two cannot share a program
// (either names a GLSL version, which must come first).
std::string overlayPassSource(const std::string& backgroundSource, const std::string& overlaySource,
                              const std::string& mainName = "main");

// Builds `shader` from the two files. False, quietly, when either file cannot be read or the
// joined source does not compile; the caller then draws the two passes as before.
bool loadOverlayPass(sf::Shader& shader, const char* backgroundPath, const char* overlayPath);
