#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "runtime_file.hpp"
#include "start_up.hpp"

namespace fs = std::filesystem;

namespace {

// A scratch folder with a file, a directory, a FIFO and PNG headers of chosen sizes.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pebblenook-unit-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::ofstream(path("file.ogg")) << "not really a sound";
        fs::create_directory(path("directory.ogg"));
        ASSERT_EQ(mkfifo(path("fifo.ogg").c_str(), 0644), 0);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return folder + "/" + name; }

    // The first 24 bytes of a PNG: signature, then the IHDR chunk's length, name and size.
    std::string pngHeader(const std::string& name, std::uint32_t width, std::uint32_t height) {
        std::string bytes = "\x89PNG\r\n\x1a\n";
        for (std::uint32_t value : {13u, 0x49484452u, width, height})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes += static_cast<char>((value >> shift) & 0xff);
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    std::string folder;
};

TEST_F(Files, OnlyRegularFilesAndMissingOnesGoOnToTheLoader) {
    EXPECT_TRUE(RuntimeFile::readable(path("file.ogg").c_str()));
    EXPECT_TRUE(RuntimeFile::readable(path("missing.ogg").c_str())); // the loader reports it
    EXPECT_FALSE(RuntimeFile::readable(path("directory.ogg").c_str()));
    EXPECT_FALSE(RuntimeFile::readable(path("fifo.ogg").c_str()));
    EXPECT_FALSE(RuntimeFile::readable("/dev/zero"));
    // A link is followed to what it names.
    fs::create_symlink(path("fifo.ogg"), path("link.ogg"));
    EXPECT_FALSE(RuntimeFile::readable(path("link.ogg").c_str()));
}

// Each of these hung the game or ran out of memory before: they now fail at once, as a missing
// file does.
TEST_F(Files, LoadersRefuseDirectoriesAndFifos) {
    for (const char* name : {"directory.ogg", "fifo.ogg"}) {
        const std::string file = path(name);
        sf::SoundBuffer buffer;
        EXPECT_FALSE(RuntimeFile::loadSound(buffer, file.c_str())) << name;
        sf::Music music;
        EXPECT_FALSE(RuntimeFile::openMusic(music, file.c_str())) << name;
        sf::Font font;
        EXPECT_FALSE(RuntimeFile::loadFont(font, file.c_str())) << name;
        sf::Shader shader;
        EXPECT_FALSE(RuntimeFile::loadShader(shader, file.c_str(), sf::Shader::Fragment)) << name;
        sf::Texture texture;
        EXPECT_FALSE(RuntimeFile::loadTexture(texture, file.c_str())) << name;
    }
}

TEST_F(Files, ImageSizeComesFromTheHeaderAlone) {
    struct Case {
        const char* name;
        std::string bytes;
        unsigned width, height;
    };
    const std::string padding(32, '\0');
    // GIF: little-endian 16-bit sizes. BMP: 32-bit, a negative height for rows top down. JPEG:
    // an APP0 segment, then the frame header with height before width.
    const Case cases[] = {
        {"a.gif", std::string("GIF89a\x80\x3e\x01\x00", 10) + padding, 16000, 1},
        {"a.bmp",
         std::string("BM", 2) + std::string(16, '\0') +
             std::string("\x80\x3e\0\0\x80\xc1\xff\xff", 8) + padding,
         16000, 16000},
        {"a.jpg",
         std::string("\xff\xd8\xff\xe0\x00\x04\x00\x00\xff\xc2\x00\x11\x08\x3e\x80\x00\x02", 17) +
             padding,
         2, 16000},
    };
    unsigned width = 0, height = 0;
    for (const Case& c : cases) {
        std::ofstream(path(c.name), std::ios::binary) << c.bytes;
        ASSERT_TRUE(RuntimeFile::imageSize(path(c.name).c_str(), width, height)) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
    ASSERT_TRUE(RuntimeFile::imageSize(pngHeader("wide.png", 70000, 3).c_str(), width, height));
    EXPECT_EQ(width, 70000u);
    EXPECT_EQ(height, 3u);
    EXPECT_FALSE(RuntimeFile::imageSize(path("file.ogg").c_str(), width, height));
    EXPECT_FALSE(RuntimeFile::imageSize(path("fifo.ogg").c_str(), width, height));
    std::ofstream(path("short.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n";
    EXPECT_FALSE(RuntimeFile::imageSize(path("short.png").c_str(), width, height));
}

TEST_F(Files, ImagesBeyondTheDriverOrThePixelBudgetAreRefused) {
    constexpr unsigned kDriverSide = 16384; // what Mesa's software driver accepts
    struct Case {
        std::uint32_t width, height;
        bool fits;
    };
    // 8192 x 8192 is 67,108,864 pixels and fits; 8193 x 8192 is refused although both sides are
    // under kDriverSide, so the pixel count decides there. A side of 16385 is refused as width or
    // as height, however few the pixels.
    const Case cases[] = {
        {512, 512, true},  {8192, 8192, true},  {16384, 1, true},      {16385, 1, false},
        {1, 16385, false}, {8193, 8192, false}, {16000, 16000, false}, {0xffffffffu, 1, false},
    };
    for (const Case& c : cases) {
        const std::string file = pngHeader("image.png", c.width, c.height);
        EXPECT_EQ(RuntimeFile::imageFits(file.c_str(), kDriverSide), c.fits)
            << c.width << " x " << c.height;
    }
    // Not a PNG: the decoder judges it, as before.
    EXPECT_TRUE(RuntimeFile::imageFits(path("file.ogg").c_str(), kDriverSide));
}

TEST_F(Files, GameDataMeansAllThreeFolders) {
    EXPECT_FALSE(StartUp::holdsGameData(folder));
    for (const char* data : {"assets", "sounds"})
        fs::create_directory(path(data));
    EXPECT_FALSE(StartUp::holdsGameData(folder)); // as the repository's root, with shaders alone
    std::ofstream(path("shaders")) << "a file, not a folder";
    EXPECT_FALSE(StartUp::holdsGameData(folder));
    fs::remove(path("shaders"));
    fs::create_directory(path("shaders"));
    EXPECT_TRUE(StartUp::holdsGameData(folder));
}

// Run in a child, which may close its own standard descriptors.
TEST(StartUp, ClosedStandardDescriptorsOpenOnDevNull) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(STDIN_FILENO);
        close(STDERR_FILENO);
        StartUp::openStandardDescriptors();
        struct stat devNull {
        }, in{}, err{};
        const bool ok = stat("/dev/null", &devNull) == 0 && fstat(STDIN_FILENO, &in) == 0 &&
                        fstat(STDERR_FILENO, &err) == 0 && in.st_rdev == devNull.st_rdev &&
                        err.st_rdev == devNull.st_rdev;
        // The next descriptor opened is a new one, not one of the three.
        const int next = open("/dev/null", O_RDONLY);
        _exit(ok && next > STDERR_FILENO ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(StartUp, SoftwareDrawingGetsOneThreadMoreThanTheCoresFromTwoCoresOn) {
    // One core gives 0 rather than 2; the extra thread starts at two cores, which give 3.
    const struct { int cores, threads; } cases[] = {{1, 0}, {2, 3}, {8, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(StartUp::softwareDrawingThreads(c.cores), c.threads) << c.cores << " cores";
}

// Run in a child: the environment is the process's own.
TEST(StartUp, ThePlayersDrawingThreadCountIsKept) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("LP_NUM_THREADS", "1", 1);
        StartUp::spreadSoftwareDrawing();
        const bool kept = std::string(getenv("LP_NUM_THREADS")) == "1";
        unsetenv("LP_NUM_THREADS");
        StartUp::spreadSoftwareDrawing();
        const char* set = getenv("LP_NUM_THREADS");
        cpu_set_t usable;
        sched_getaffinity(0, sizeof usable, &usable);
        const int cores = CPU_COUNT(&usable);
        // With a single core the renderer keeps its own choice.
        const bool chosen =
            cores < 2 ? set == nullptr : set != nullptr && std::atoi(set) == cores + 1;
        _exit(kept && chosen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
