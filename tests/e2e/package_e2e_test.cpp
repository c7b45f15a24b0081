#include <cstdlib>

#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

// Run by tests/package/test_deb.sh on an installed game (under another prefix, then the Debian
// package), with PEBBLENOOK_LAUNCHER naming its command; never on its own.
TEST(Package, DISABLED_InstalledGameStartsFromAnyFolder) {
    const char* launcher = std::getenv("PEBBLENOOK_LAUNCHER");
    ASSERT_NE(launcher, nullptr) << "PEBBLENOOK_LAUNCHER names the installed command";
    XServer server;
    TempDir scratch; // the caller's folder: nothing of the game is here
    GameOptions options = gameOptions(server.display, scratch.path);
    options.executable = launcher;
    GameProcess game(options, scratch.path);
    ASSERT_TRUE(game.waitForWindow());
    // The start screen: its title, drawn with the installed font over the installed shader.
    const RegionStats title = regionStats(game.screenshot(), {825, 300, 300, 75});
    EXPECT_GT(title.brightShare, 0.03);
    const RegionStats field = regionStats(game.screenshot(), {100, 350, 500, 300});
    EXPECT_GT(field.meanLuma, 5.0);
    EXPECT_LT(field.meanLuma, 150.0);
    game.requestClose();
    EXPECT_EQ(game.waitExit(), 0);
    EXPECT_EQ(game.output(), "");
}

} // namespace
