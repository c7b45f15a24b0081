#pragma once

#include <string>

#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/VertexArray.hpp>

// A background drawn at a lower resolution: its fragment shader's colour worked out at the
// corners of a coarse grid over the window only, and blended across each cell as the rasterizer
// blends the colours of a shape's corners. Where a frame has no room for the shader at every
// pixel (a software renderer at a large size) this costs a fraction of it; drawing into a
// smaller texture and stretching it would cost more than the shader itself there, since every
// pixel read from a texture is several times dearer than the shader's own work.

// The uniform the sampled pass takes besides the background's own: the target's size in pixels,
// from which each corner finds the pixel it stands for.
inline constexpr const char* kSampledTarget = "pebblenookTarget";

// The vertex shader that runs the background's fragment shader once at each corner: the source's
// main renamed (to kSampledMain), and its pixel position and colour kept in variables of the
// pass's own. Empty when the source names a GLSL version, which must come first.
std::string sampledPassSource(const std::string& fragmentSource);
// What the source's main is called in the sampled pass; a source that renames its own mains may
// name its last one so.
inline constexpr const char* kSampledMain = "pebblenookSampledMain";

// Builds `shader` as the sampled pass of the fragment shader `fragmentSource`. False, quietly,
// when it does not compile (a fragment shader may use what a vertex shader cannot); the
// background is then drawn at every pixel.
bool loadSampledPass(sf::Shader& shader, const std::string& fragmentSource);

// The grid over a view of `width` x `height`: one strip of triangles, `columns` cells across and
// as many down as keep them square.
sf::VertexArray sampledGrid(float width, float height, int columns);
