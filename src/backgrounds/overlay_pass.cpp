#include "backgrounds/overlay_pass.hpp"

#include <SFML/System/Err.hpp>

#include "files/runtime_file.hpp"

namespace {

// A blend as SFML's default alpha blending does it over an opaque frame: the overlay's colour
// weighted by its alpha, the result opaque. Both layers are first rounded to the 8 bits a frame
// holds, as they are when drawn one after the other, so the two ways look the same.
constexpr const char* kEightBits = R"(
vec4 pebblenookEightBits(vec4 colour)
{
    return floor(clamp(colour, 0.0, 1.0) * 255.0 + 0.5) / 255.0;
}
)";

constexpr const char* kJoinedBody = R"(()
{
    pebblenookBackgroundMain();
    vec4 below = pebblenookEightBits(gl_FragColor);
    pebblenookOverlayMain();
    vec4 above = pebblenookEightBits(gl_FragColor);
    gl_FragColor = vec4(mix(below.rgb, above.rgb, above.a), 1.0);
}
)";

} // namespace

std::string overlayPassSource(const std::string& backgroundSource, const std::string& overlaySource,
                              const std::string& mainName) {
    if (backgroundSource.find("#version") != std::string::npos ||
        overlaySource.find("#version") != std::string::npos)
        return {};
    // The preprocessor renames each main as a whole word only; #line keeps compile errors
    // pointing at the lines of the shader's own file.
    return "#undef main\n#define main pebblenookBackgroundMain\n#line 1\n" + backgroundSource +
           "\n#undef main\n#define main pebblenookOverlayMain\n#line 1\n" + overlaySource +
           "\n#undef main\n" + kEightBits + "\nvoid " + mainName + kJoinedBody;
}

bool loadOverlayPass(sf::Shader& shader, const char* backgroundPath, const char* overlayPath) {
    std::string background, overlay;
    if (!RuntimeFile::readText(backgroundPath, background) ||
        !RuntimeFile::readText(overlayPath, overlay))
        return false;
    const std::string source = overlayPassSource(background, overlay);
    if (source.empty())
        return false;
    // SFML would report a failed compile on the error stream; the two passes stand in silently.
    std::streambuf* const errors = sf::err().rdbuf(nullptr);
    const bool loaded = shader.loadFromMemory(source, sf::Shader::Fragment);
    sf::err().rdbuf(errors);
    return loaded;
}
