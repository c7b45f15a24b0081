/*
 * Loads the runtime folder's pictures, sounds, music and font through SFML and holds their
 * contents to measured limits, so an asset that opens but looks or sounds wrong still fails.
 * Pictures are judged from their pixels: cover, centring, shape and contrast. Audio is judged from
 * samples decoded whole into memory as floats, on which peaks, loudness and gaps are worked out in
 * decibels. The tests share only constants and stateless helpers, so they can run in any order.
 * Within a test, the checks that a file loaded come first, because the measurements after them
 * need its data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

// The generated pictures, sounds and music, and the fetched font, as the game will load them.

namespace {

constexpr unsigned kSampleRate = 44100; // Hz
// 100 / 0.7 is 142.86, rounded up to a whole pixel. If the targets' scale changes, this number and
// both pictures must change with it.
constexpr unsigned kTargetSize = 143;   // pixels: 100 window pixels at the targets' scale 0.7

std::string runtimePath(const std::string& relative) {
    return std::string{PEBBLENOOK_RUNTIME_DIR} + "/" + relative;
}

// Full scale, 1.0, is 0 dB and 0.5 is about -6 dB. The floor of 1e-9 turns digital silence into
// -180 dB, where log10(0) would give minus infinity.
float toDb(float amplitude) { return 20.f * std::log10(std::max(amplitude, 1e-9f)); }

// Every sample of a sound file as floats, interleaved.
struct Decoded {
    // Both stay 0 when the file could not be opened, so callers check that samples is not empty
    // before they ask for a length.
    unsigned channels = 0;
    unsigned sampleRate = 0;
    std::vector<float> samples;

    // The vector counts the samples of all channels together: 88200 stereo samples are 44100
    // frames, one second at 44100 Hz.
    double seconds() const { return static_cast<double>(samples.size()) / channels / sampleRate; }
    // The range is half open and counts interleaved samples, not frames. An end past the data is
    // cut to the data, and an empty range gives 0.
    float peak(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
        float peak = 0.f;
        for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
            peak = std::max(peak, std::abs(samples[i]));
        return peak;
    }
    // The squares are summed in double, since a track of several minutes adds up millions of small
    // terms that a float would round away.
    float rms(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
        to = std::min(to, samples.size());
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        return to > from ? static_cast<float>(std::sqrt(sum / (to - from))) : 0.f;
    }
    // Truncates to whole frames before multiplying by the channels, so a range built from it never
    // splits a frame: 0.00025 s at 44100 Hz is 11.025, hence 11 frames, or 22 stereo samples.
    std::size_t samplesIn(double seconds) const {
        return static_cast<std::size_t>(seconds * sampleRate) * channels;
    }
};

// Reports failure by returning no samples rather than by failing the test itself; each caller
// asserts on that.
Decoded decode(const std::string& path) {
    Decoded decoded;
    sf::InputSoundFile file;
    if (!file.openFromFile(path))
        return decoded;
    decoded.channels = file.getChannelCount();
    decoded.sampleRate = file.getSampleRate();
    std::vector<sf::Int16> chunk(65536);
    decoded.samples.reserve(static_cast<std::size_t>(file.getSampleCount()));
    // A read of 0 samples ends the loop. The last chunk is usually only partly filled, so just the
    // first `read` entries are taken; the rest still hold older samples.
    while (const sf::Uint64 read = file.read(chunk.data(), chunk.size())) {
        for (sf::Uint64 i = 0; i < read; ++i)
            decoded.samples.push_back(chunk[i] / 32768.f);
    }
    return decoded;
}

sf::Image loadImage(const std::string& file) {
    sf::Image image;
    // EXPECT rather than ASSERT, because an ASSERT can only be used in a function returning void.
    // After a failure the caller gets an empty image.
    EXPECT_TRUE(image.loadFromFile(runtimePath(file))) << file;
    return image;
}

// Pixels at least half covered.
std::vector<bool> maskOf(const sf::Image& image) {
    const sf::Vector2u size = image.getSize();
    // Stored row by row, so two masks can be compared index by index only if their pictures have
    // the same size.
    std::vector<bool> mask(static_cast<std::size_t>(size.x) * size.y);
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x)
            mask[static_cast<std::size_t>(y) * size.x + x] = image.getPixel(x, y).a >= 128;
    return mask;
}

// The Rec. 601 luma weights. They add up to 1, so the result stays on the channels' scale of 0 to
// 255.
float luminance(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

} // namespace

TEST(AssetsImages, loadAsTexturesCentredWithTransparentSmoothEdges) {
    const struct Case {
        const char* file;
        unsigned minSize;
        unsigned maxSize;
    } cases[] = {
        {"assets/enemy.png", kTargetSize, kTargetSize},
        {"assets/allied.png", kTargetSize, kTargetSize},
        {"assets/player1.png", 280, 320},
        {"assets/player2.png", 280, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        sf::Texture texture;
        // Stops the whole test at the first picture that does not load; the corner positions below
        // would wrap round on a size of 0.
        ASSERT_TRUE(texture.loadFromFile(runtimePath(c.file)));
        const sf::Image image = loadImage(c.file);
        const sf::Vector2u size = image.getSize();
        EXPECT_EQ(size.x, size.y);
        EXPECT_GE(size.x, c.minSize);
        EXPECT_LE(size.x, c.maxSize);

        // Transparent corners, some solid pixels, and a soft rim between them.
        for (const sf::Vector2u corner : {sf::Vector2u{0, 0},
                                          sf::Vector2u{size.x - 1, 0},
                                          sf::Vector2u{0, size.y - 1},
                                          {size.x - 1, size.y - 1}})
            EXPECT_EQ(image.getPixel(corner.x, corner.y).a, 0);
        std::size_t solid = 0;
        std::size_t partial = 0;
        double weight = 0.0;
        double sumX = 0.0;
        double sumY = 0.0;
        for (unsigned y = 0; y < size.y; ++y) {
            for (unsigned x = 0; x < size.x; ++x) {
                const sf::Uint8 alpha = image.getPixel(x, y).a;
                solid += alpha == 255;
                partial += alpha > 0 && alpha < 255;
                weight += alpha;
                // Each pixel counts at its middle, weighted by its alpha. An evenly covered row of
                // 143 pixels then averages 71.5, exactly half its width; without the 0.5 it would
                // come out at 71.
                sumX += alpha * (x + 0.5);
                sumY += alpha * (y + 0.5);
            }
        }
        // For a 143 pixel target this asks for more than 1022 opaque pixels, and the next line for
        // more than 143 partly transparent ones, which a hard-edged drawing would not have.
        EXPECT_GT(solid, size.x * size.y / 20);
        EXPECT_GT(partial, size.x);

        // The game aims at the picture's centre: the drawing must sit on it.
        ASSERT_GT(weight, 0.0);
        EXPECT_NEAR(sumX / weight, size.x / 2.0, 2.0);
        EXPECT_NEAR(sumY / weight, size.y / 2.0, 2.0);
    }
}

TEST(AssetsImages, enemyAndAllyDifferInShapeAndBrightness) {
    const sf::Image enemy = loadImage("assets/enemy.png");
    const sf::Image allied = loadImage("assets/allied.png");
    ASSERT_EQ(enemy.getSize(), allied.getSize());

    // Shape alone tells them apart, for players who cannot rely on colour.
    const std::vector<bool> enemyMask = maskOf(enemy);
    const std::vector<bool> alliedMask = maskOf(allied);
    std::size_t both = 0;
    std::size_t either = 0;
    for (std::size_t i = 0; i < enemyMask.size(); ++i) {
        // Shared area over combined area: 1 for identical shapes, 0 for shapes that never overlap.
        // Two shapes of equal area reach the 0.75 limit when they share six sevenths of it.
        both += enemyMask[i] && alliedMask[i];
        either += enemyMask[i] || alliedMask[i];
    }
    ASSERT_GT(either, 0u);
    EXPECT_LT(static_cast<double>(both) / either, 0.75);

    // And their colours differ in more than hue: mean colour, over covered pixels, far apart.
    const auto meanColour = [](const sf::Image& image) {
        // With no covered pixel the means become NaN, and the comparisons below then fail instead
        // of passing unnoticed.
        double r = 0, g = 0, b = 0, n = 0;
        for (unsigned y = 0; y < image.getSize().y; ++y)
            for (unsigned x = 0; x < image.getSize().x; ++x) {
                const sf::Color p = image.getPixel(x, y);
                // The same threshold as maskOf, so shape and colour are judged on the same pixels.
                if (p.a < 128)
                    continue;
                r += p.r;
                g += p.g;
                b += p.b;
                n += 1;
            }
        return std::vector<double>{r / n, g / n, b / n};
    };
    const std::vector<double> e = meanColour(enemy);
    const std::vector<double> a = meanColour(allied);
    EXPECT_GT(e[0] - a[0], 80.0) << "the enemy is the red one";
    EXPECT_GT(a[2] - e[2], 80.0) << "the ally is the blue one";
}

TEST(AssetsImages, pointerLayersStandOutOnEveryBackground) {
    // The rounds' backgrounds run from dark blue through dark red to orange.
    const sf::Color backgrounds[] = {{12, 20, 64}, {58, 8, 8}, {217, 119, 43}};
    for (const char* file : {"assets/player1.png", "assets/player2.png"}) {
        const sf::Image image = loadImage(file);
        const sf::Vector2u size = image.getSize();
        for (const sf::Color bg : backgrounds) {
            SCOPED_TRACE(std::string{file} + " over " + std::to_string(bg.r) + "," +
                         std::to_string(bg.g) + "," + std::to_string(bg.b));
            const float bgLuminance = luminance(bg.r, bg.g, bg.b);
            std::size_t brighter = 0;
            std::size_t darker = 0;
            for (unsigned y = 0; y < size.y; ++y) {
                for (unsigned x = 0; x < size.x; ++x) {
                    const sf::Color p = image.getPixel(x, y);
                    const float a = p.a / 255.f;
                    // The picture blended over the background by its alpha. A transparent pixel
                    // shows the background itself and counts as neither brighter nor darker.
                    const float shown =
                        luminance(p.r * a + bg.r * (1 - a), p.g * a + bg.g * (1 - a),
                                  p.b * a + bg.b * (1 - a));
                    brighter += shown - bgLuminance > 60.f;
                    darker += bgLuminance - shown > 60.f;
                }
            }
            // Light strokes against dark backgrounds, a dark rim against light ones.
            EXPECT_GT(brighter + darker, size.x * size.y / 25);
            // Only the orange background, at a luminance of about 140, takes this branch. The
            // other two are near 23, where nothing can be 60 levels darker, so the light strokes
            // must do the work.
            if (bgLuminance > 100.f)
                EXPECT_GT(darker, size.x * size.y / 50);
            else
                EXPECT_GT(brighter, size.x * size.y / 50);
        }
    }
}

TEST(AssetsSounds, effectsAreShortDistinctLoudEnoughAndClickFree) {
    const struct Case {
        const char* file;
        double maxSeconds;
    } cases[] = {
        {"sounds/enemy1.ogg", 0.4}, {"sounds/enemy2.ogg", 0.4}, {"sounds/enemy3.ogg", 0.4},
        {"sounds/allied.ogg", 0.6}, {"sounds/enemyx.ogg", 0.8},
    };
    // A sound that clicks jumps straight to a loud sample at an end; ours rise from and fall to
    // silence. (The encoder leaves a faint hiss around the first transient, hence the looser
    // start.)
    constexpr double kStartSeconds = 0.00025;
    constexpr double kEndSeconds = 0.002;
    constexpr float kQuietStartDb = -30.f; // dBFS
    constexpr float kQuietEndDb = -40.f;   // dBFS
    std::vector<Decoded> decodedSounds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        sf::SoundBuffer buffer;
        ASSERT_TRUE(buffer.loadFromFile(runtimePath(c.file)));
        const Decoded sound = decode(runtimePath(c.file));
        ASSERT_FALSE(sound.samples.empty());
        EXPECT_EQ(sound.sampleRate, kSampleRate);
        EXPECT_LT(sound.seconds(), c.maxSeconds);
        // A peak between about 0.50 and 0.89 of full scale: loud enough to hear, with headroom
        // left below clipping.
        EXPECT_GE(toDb(sound.peak()), -6.f);
        EXPECT_LE(toDb(sound.peak()), -1.f);
        EXPECT_LT(toDb(sound.peak(0, sound.samplesIn(kStartSeconds))), kQuietStartDb)
            << "starts with a click";
        EXPECT_LT(toDb(sound.peak(sound.samples.size() - sound.samplesIn(kEndSeconds))),
                  kQuietEndDb)
            << "ends with a click";
        // Kept in the order of `cases`, because the comparison below uses one index for both.
        decodedSounds.push_back(sound);
    }

    // No two effects are the same sound: their waveforms are far from proportional.
    for (std::size_t i = 0; i < decodedSounds.size(); ++i) {
        for (std::size_t j = i + 1; j < decodedSounds.size(); ++j) {
            const std::vector<float>& a = decodedSounds[i].samples;
            const std::vector<float>& b = decodedSounds[j].samples;
            double ab = 0, aa = 0, bb = 0;
            for (std::size_t n = 0; n < std::min(a.size(), b.size()); ++n) {
                // Correlation at zero shift over the shorter length. A copy at another volume
                // scores 1, and so does an inverted one thanks to the absolute value.
                ab += a[n] * b[n];
                aa += a[n] * a[n];
                bb += b[n] * b[n];
            }
            EXPECT_LT(std::abs(ab) / std::sqrt(aa * bb), 0.9)
                << cases[i].file << " vs " << cases[j].file;
        }
    }
}

TEST(AssetsMusic, tracksAreLongStereoSteadyAndUnclipped) {
    const struct Case {
        const char* file;
        double minSeconds;
    } cases[] = {{"sounds/menu.ogg", 60.0}, {"sounds/theme.ogg", 240.0}};
    constexpr double kWindowSeconds = 1.0;
    constexpr double kEndingSeconds = 4.0; // the last chord may ring away into silence
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        sf::Music music;
        ASSERT_TRUE(music.openFromFile(runtimePath(c.file)));
        EXPECT_EQ(music.getChannelCount(), 2u);
        EXPECT_EQ(music.getSampleRate(), kSampleRate);
        EXPECT_GE(music.getDuration().asSeconds(), c.minSeconds);

        // The whole track is held at once: 240 s of stereo is about 21 million floats, some 85 MB.
        const Decoded track = decode(runtimePath(c.file));
        ASSERT_FALSE(track.samples.empty());
        EXPECT_LT(toDb(track.peak()), -1.f);
        // Overall loudness between 0.1 and about 0.2 of full scale, which also keeps the two
        // tracks within 6 dB of each other.
        EXPECT_GT(toDb(track.rms()), -20.f);
        EXPECT_LT(toDb(track.rms()), -14.f);

        // No gaps: every second before the ending carries sound.
        const std::size_t window = track.samplesIn(kWindowSeconds);
        const std::size_t body = track.samples.size() - track.samplesIn(kEndingSeconds);
        float quietest = 0.f;
        // Windows lie end to end, and a remainder shorter than one second before the ending is not
        // measured. A silent window would read -180 dB and fail.
        for (std::size_t from = 0; from + window <= body; from += window)
            quietest = std::min(quietest, toDb(track.rms(from, from + window)));
        EXPECT_GT(quietest, -40.f);
    }
}

TEST(AssetsFont, loadsDrawsDigitsAndCarriesItsLicence) {
    sf::Font font;
    ASSERT_TRUE(font.loadFromFile(runtimePath("assets/Prompt-Regular.ttf")));
    // Opening a font does not prove that its outlines can be drawn, so one digit is rendered at
    // size 30 and must have a width.
    EXPECT_GT(font.getGlyph('0', 30, false).bounds.width, 0.f);

    // Prompt normally; DejaVu Sans when the build could not reach npm and said so.
    const std::string family = font.getInfo().family;
    const bool prompt = family == "Prompt";
    ASSERT_TRUE(prompt || family == "DejaVu Sans") << family;
    const std::string licenceFile =
        runtimePath(prompt ? "assets/Prompt-OFL.txt" : "assets/DejaVuSans-LICENSE.txt");
    std::ifstream in{licenceFile};
    ASSERT_TRUE(in) << licenceFile;
    // Stream buffer iterators copy every character, spaces and line breaks included, so the phrase
    // searched for below is found as written.
    const std::string licence{std::istreambuf_iterator<char>{in}, {}};
    EXPECT_NE(licence.find(prompt ? "SIL OPEN FONT LICENSE" : "Bitstream"), std::string::npos);
}
