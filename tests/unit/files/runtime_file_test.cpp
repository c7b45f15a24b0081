/*
 * Exercises the checks a game file passes before a loader sees it, and the start-up code that
 * finds the game's folders. The file tests take the `Files` fixture, which GoogleTest builds anew
 * for each test, so what one test writes or removes does not reach the next. Images are given as
 * bare header bytes with no pixel data behind them: a size must be found, and an image accepted or
 * refused, without decoding. The last two tests use no fixture.
 */
#include <string>

#include <gtest/gtest.h>

#include "file_fixtures.hpp"
#include "files/runtime_file.hpp"
#include "start_up/start_up.hpp"

namespace {

TEST_F(Files, OnlyRegularFilesAndMissingOnesGoOnToTheLoader) {
    EXPECT_TRUE(RuntimeFile::readable(path("file.ogg").c_str()));
    EXPECT_TRUE(RuntimeFile::readable(path("missing.ogg").c_str())); // the loader reports it
    EXPECT_FALSE(RuntimeFile::readable(path("directory.ogg").c_str()));
}

TEST_F(Files, LoadersRefuseDirectoriesAndSaySo) {
    expectEveryLoaderRefuses(path("directory.ogg"));
    EXPECT_EQ(refusalOf(path("directory.ogg")), refusalLine(path("directory.ogg"), "a directory"));
}

TEST_F(Files, ImageSizeComesFromTheHeaderAlone) {
    struct Case {
        const char* name;
        std::string bytes;
        unsigned width, height;
    };
    // Follows each header so that the file does not end right at its size fields. The literals
    // below need their explicit lengths, since they hold zero bytes that would otherwise cut the
    // string short. In the BMP, 80 c1 ff ff is 0xffffc180, or -16000, and is expected back as
    // 16000.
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
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before `imageSize` opens it.
        std::ofstream(path(c.name), std::ios::binary) << c.bytes;
        ASSERT_TRUE(RuntimeFile::imageSize(path(c.name).c_str(), width, height)) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
    // 70000 does not fit in 16 bits, so a PNG width cut to that size would come back as 4464.
    ASSERT_TRUE(RuntimeFile::imageSize(pngHeader("wide.png", 70000, 3).c_str(), width, height));
    EXPECT_EQ(width, 70000u);
    EXPECT_EQ(height, 3u);
    EXPECT_FALSE(RuntimeFile::imageSize(path("file.ogg").c_str(), width, height));
    EXPECT_FALSE(RuntimeFile::imageSize(path("directory.ogg").c_str(), width, height));
    // The signature alone, 8 bytes: a recognised format whose size fields are absent must fail
    // too.
    std::ofstream(path("short.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n";
    EXPECT_FALSE(RuntimeFile::imageSize(path("short.png").c_str(), width, height));
}

TEST_F(Files, ImagesBeyondTheDriverOrThePixelBudgetAreRefused) {
    constexpr unsigned kDriverSide = 16384; // what Mesa's software driver accepts
    struct Case {
        std::uint32_t width, height;
        bool fits;
    };
    // Two limits apply. 16384 x 1 sits exactly on the side limit and 16385 x 1 is past it. 8192 x
    // 8192 (67,108,864 pixels) fits, but one more column does not, though both sides are well
    // under 16384. The 0xffffffff width would read as -1 if taken as signed.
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
    const fs::path& folder = this->folder.path;
    EXPECT_FALSE(StartUp::holdsGameData(folder));
    for (const char* data : {"assets", "sounds"})
        fs::create_directory(path(data));
    EXPECT_FALSE(StartUp::holdsGameData(folder)); // as the repository's root, with shaders alone
    std::ofstream(path("shaders")) << "a file, not a folder";
    EXPECT_FALSE(StartUp::holdsGameData(folder));
    // The plain file has to go first, as a directory cannot be created under a name already taken.
    fs::remove(path("shaders"));
    fs::create_directory(path("shaders"));
    EXPECT_TRUE(StartUp::holdsGameData(folder));
}

// Spaces and letters beyond ASCII in the path, as in a player's own folder.
TEST_F(Files, GameDataIsFoundUnderAnyFolderName) {
    const fs::path folder = this->folder.path / fs::u8path(u8"Spiele für Zoë");
    for (const char* data : {"assets", "sounds", "shaders"})
        fs::create_directories(folder / data);
    EXPECT_TRUE(StartUp::holdsGameData(folder));
}

// The folder a player's shortcut or another working folder leaves the game to find by itself.
TEST(StartUp, TheExecutablesFolderHoldsTheRunningProgram) {
    const fs::path folder = StartUp::executableFolder();
    // Stops here on an empty path, since iterating over it would throw.
    ASSERT_FALSE(folder.empty());
    bool found = false;
    for (const auto& entry : fs::directory_iterator(folder))
        found = found || entry.path().stem() == "unit_tests";
    EXPECT_TRUE(found) << folder;
}

TEST(StartUp, SoftwareDrawingGetsOneThreadMoreThanTheCoresFromTwoCoresOn) {
    const struct { int cores, threads; } cases[] = {{1, 0}, {2, 3}, {8, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(StartUp::softwareDrawingThreads(c.cores), c.threads) << c.cores << " cores";
}

} // namespace
