#include "backgrounds/sampled_pass.hpp"

#include <algorithm>
#include <cmath>

#include <SFML/System/Err.hpp>

namespace {

constexpr const char* kCornerMain = R"(
#undef main
#undef gl_FragCoord
#undef gl_FragColor
uniform vec2 pebblenookTarget;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    vec2 pixel = (gl_Position.xy / gl_Position.w * 0.5 + 0.5) * pebblenookTarget;
    pebblenookFragCoord = vec4(pixel, 0.0, 1.0);
    pebblenookSampledMain();
    gl_FrontColor = pebblenookFragColor;
}
)";

constexpr const char* kBlendedCorners = "void main() { gl_FragColor = gl_Color; }";

} // namespace

std::string sampledPassSource(const std::string& fragmentSource) {
    if (fragmentSource.find("#version") != std::string::npos)
        return {};
    // The preprocessor renames whole words only; #line keeps compile errors pointing at the
    // lines of the shader's own file.
    return std::string("#define main ") + kSampledMain +
           "\n"
           "#define gl_FragCoord pebblenookFragCoord\n"
           "#define gl_FragColor pebblenookFragColor\n"
           "vec4 pebblenookFragCoord;\n"
           "vec4 pebblenookFragColor;\n"
           "#line 1\n" +
           fragmentSource + "\n" + kCornerMain;
}

bool loadSampledPass(sf::Shader& shader, const std::string& fragmentSource) {
    const std::string source = sampledPassSource(fragmentSource);
    if (source.empty())
        return false;
    // SFML would report a failed compile on the error stream; every pixel is drawn instead.
    std::streambuf* const errors = sf::err().rdbuf(nullptr);
    const bool loaded = shader.loadFromMemory(source, kBlendedCorners);
    sf::err().rdbuf(errors);
    return loaded;
}

sf::VertexArray sampledGrid(float width, float height, int columns) {
    const int rows = std::max(1, static_cast<int>(std::lround(columns * height / width)));
    sf::VertexArray grid(sf::TriangleStrip);
    for (int row = 0; row < rows; ++row) {
        const float top = height * row / rows;
        const float bottom = height * (row + 1) / rows;
        // Each row runs left to right; a repeated corner at either end joins it to the next with
        // triangles of no area.
        grid.append(sf::Vertex({0.f, top}));
        for (int column = 0; column <= columns; ++column) {
            const float x = width * column / columns;
            grid.append(sf::Vertex({x, top}));
            grid.append(sf::Vertex({x, bottom}));
        }
        grid.append(sf::Vertex({width, bottom}));
    }
    return grid;
}
