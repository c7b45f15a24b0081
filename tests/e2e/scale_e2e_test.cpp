// The Windows game on a scaled desktop (Wine's desktop DPI raised in its prefix): its full window
// is 1920 x 1080 times the scale, then fitted with its frame to the screen as on any desktop.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

struct Desktop {
    const char* name; // ends in Windows: these cases play the Windows build
    sf::Vector2u screen;
    int dpi; // 96 is 100 %
};

void PrintTo(const Desktop& d, std::ostream* os) { *os << d.name; }

class ScaledDesktop : public ::testing::TestWithParam<Desktop> {};

TEST_P(ScaledDesktop, TheFullWindowIsScaledThenFittedToTheScreen) {
    const Desktop& desktop = GetParam();
    ASSERT_EQ(windowsUnavailable(), "");
    XServer server{desktop.screen.x, desktop.screen.y};
    TempDir scratch;
    WinePrefix prefix{scratch.path + "/prefix"};
    const std::string dpi = std::to_string(desktop.dpi);
    for (const char* key : {"HKCU\\Control Panel\\Desktop", "HKCC\\Software\\Fonts"})
        ASSERT_EQ(
            prefix.run({"reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", dpi, "/f"},
                       server.display),
            0)
            << key;
    prefix.waitIdle();

    GameOptions options = gameOptions(server.display, "", "", Platform::Windows);
    options.winePrefix = &prefix;
    GameProcess game(options, scratch.path);
    ASSERT_TRUE(game.waitForWindow(60.0, false));
    const float scale = desktop.dpi / 96.f;
    const sf::Vector2i full(static_cast<int>(1920 * scale), static_cast<int>(1080 * scale));
    // The game opens its window at 1920 x 1080, then sizes it: every desktop here asks for
    // another size.
    sf::IntRect client;
    ASSERT_TRUE(waitUntil(
        [&] {
            client = game.windowArea();
            return client.width != 1920;
        },
        20.0))
        << "the window kept its unscaled size";
    const sf::IntRect frame = game.frameArea();
    std::printf("%ux%u at %d DPI: client area %dx%d, window %dx%d at %d,%d\n", desktop.screen.x,
                desktop.screen.y, desktop.dpi, client.width, client.height, frame.width,
                frame.height, frame.left, frame.top);
    const sf::Vector2i border(frame.width - client.width, frame.height - client.height);
    const sf::Vector2i room(static_cast<int>(desktop.screen.x) - border.x,
                            static_cast<int>(desktop.screen.y) - border.y);
    if (full.x <= room.x && full.y <= room.y) {
        EXPECT_EQ(client.width, full.x);
        EXPECT_EQ(client.height, full.y);
    } else {
        // The largest 16:9 client area that fits with its frame.
        EXPECT_EQ(client.width * 9, client.height * 16);
        EXPECT_TRUE(client.width + 16 > room.x || client.height + 9 > room.y)
            << "a larger window would fit";
    }
    // Frame and all, within the screen.
    EXPECT_EQ(edgesCrossed(frame, {0, 0, static_cast<int>(desktop.screen.x),
                                   static_cast<int>(desktop.screen.y)}),
              "")
        << "the window and the screen";
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScaledDesktop,
                         ::testing::Values(Desktop{"UhdAt200Windows", {3840, 2160}, 192},
                                           Desktop{"UhdAt150Windows", {3840, 2160}, 144},
                                           Desktop{"FullHdAt150Windows", {1920, 1080}, 144}),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
