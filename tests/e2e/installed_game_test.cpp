// The installed game, started by its command from an empty folder: run by
// tests/package/test_deb.sh on each installation it makes (under another prefix, then the Debian
// package), with PEBBLENOOK_LAUNCHER naming the command; never by ctest on its own.
#include <cstdlib>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

TEST(InstalledGame, StartsFromAnyFolder) {
    const char* launcher = std::getenv("PEBBLENOOK_LAUNCHER");
    ASSERT_NE(launcher, nullptr) << "PEBBLENOOK_LAUNCHER names the installed command";
    XServer server;
    TempDir scratch; // the caller's folder: nothing of the game is here
    GameOptions options = gameOptions(server.display, scratch.path);
    options.executable = launcher;
    GameProcess game(options, scratch.path);
    ASSERT_TRUE(game.waitForWindow()) << "no game window: " << game.errors();
    // The start screen: its title, drawn with the installed font over the installed shader.
    const RegionStats title = regionStats(game.screenshot(), screen::kTitle);
    EXPECT_GT(title.brightShare, 0.03);
    const RegionStats field = regionStats(game.screenshot(), screen::kField);
    EXPECT_GT(field.meanLuma, 5.0);
    EXPECT_LT(field.meanLuma, 150.0);
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0) << "the game did not exit within 20 s of the close request";
    EXPECT_EQ(game.output(), "");
}

} // namespace
