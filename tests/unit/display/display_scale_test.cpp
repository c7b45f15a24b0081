// The game's window on a scaled desktop: the full window is 1920 x 1080 times the desktop's
// scale, then fitted to the work area as on any desktop.
#include <string>

#include <gtest/gtest.h>

#include "display/display_scale.hpp"
#include "display/window_fit.hpp"

namespace {

struct Case {
    const char* name;
    sf::Vector2u screen;
    int taskBar; // pixels at the bottom of the screen
    float scale;
    sf::Vector2u size; // the client area the player gets
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ScaledDesktop : public ::testing::TestWithParam<Case> {};

TEST_P(ScaledDesktop, TheWindowIsTheScaledFullSizeFittedToTheWorkArea) {
    const Case& c = GetParam();
    const FrameMargins frame{8, 31, 8, 8};
    const WorkArea work{
        {0, 0, static_cast<int>(c.screen.x), static_cast<int>(c.screen.y) - c.taskBar}, frame};
    const WindowFit fit(work, DisplayScale::scaled({1920, 1080}, c.scale));
    EXPECT_EQ(fit.size, c.size);
    // Frame included, the window lies within the work area.
    EXPECT_GE(fit.position.x, 0);
    EXPECT_GE(fit.position.y, 0);
    EXPECT_LE(fit.position.x + frame.left + static_cast<int>(fit.size.x) + frame.right,
              work.area.width);
    EXPECT_LE(fit.position.y + frame.top + static_cast<int>(fit.size.y) + frame.bottom,
              work.area.height);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, ScaledDesktop,
    ::testing::Values(
        // Room for the full 2880 x 1620: it gets it, centred.
        Case{"UhdAt150", {3840, 2160}, 72, 1.5f, {2880, 1620}},
        // At 200 % the full window is the screen's size: it fills the usable screen.
        Case{"UhdAt200", {3840, 2160}, 96, 2.f, {3600, 2025}},
        // 1080p at 150 %: the largest 16:9 that fits, as at 100 %.
        Case{"FullHdAt150", {1920, 1080}, 72, 1.5f, {1712, 963}},
        Case{"FullHdAt100", {1920, 1080}, 48, 1.f, {1760, 990}},
        Case{"UhdAt100", {3840, 2160}, 48, 1.f, {1920, 1080}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
