#include <string>

#include <gtest/gtest.h>

#include "display/window_fit.hpp"

namespace {

const sf::Vector2u kFull{1920, 1080};

WorkArea screenOnly(unsigned width, unsigned height) {
    return {{0, 0, static_cast<int>(width), static_cast<int>(height)}, {}};
}

std::string nameOf(const WorkArea& work) {
    return std::to_string(work.area.width) + "x" + std::to_string(work.area.height) + "+" +
           std::to_string(work.area.left) + "+" + std::to_string(work.area.top) + " frame " +
           std::to_string(work.frame.left) + "," + std::to_string(work.frame.top) + "," +
           std::to_string(work.frame.right) + "," + std::to_string(work.frame.bottom);
}

// A work area that holds the full window with its frame keeps it full size, centred (a bare X
// server or a window manager would otherwise put it anywhere, even partly off screen).
TEST(WindowFit, aWorkAreaThatHoldsTheWindowKeepsItsFullSizeCentred) {
    struct Case {
        WorkArea work;
        sf::Vector2i position; // of the frame's corner
    };
    const Case cases[] = {
        {screenOnly(1920, 1080), {0, 0}},
        {screenOnly(2560, 1440), {320, 180}},
        {screenOnly(1920, 1200), {0, 60}},
        {screenOnly(3840, 1080), {960, 0}},
        {{{0, 0, 2560, 1400}, {8, 31, 8, 8}}, {312, 140}},  // a task bar and a frame, room for both
        {{{0, 40, 2560, 1400}, {1, 20, 1, 5}}, {319, 187}}, // a panel at the top
    };
    for (const Case& c : cases) {
        const WindowFit fit(c.work, kFull);
        EXPECT_FALSE(fit.shrunk) << nameOf(c.work);
        EXPECT_EQ(fit.size, kFull) << nameOf(c.work);
        EXPECT_EQ(fit.position, c.position) << nameOf(c.work);
    }
}

// A smaller work area gets the largest exact 16:9 client area that fits with the frame around
// it, centred, so the view scales by one factor across and down, and no pixel of the window,
// frame included, is off screen or under a task bar.
TEST(WindowFit, aSmallerWorkAreaGetsTheLargest16By9WindowFullyWithinIt) {
    struct Case {
        WorkArea work;
        sf::Vector2u size;
        sf::Vector2i position; // of the frame's corner
    };
    const Case cases[] = {
        {screenOnly(1366, 768), {1360, 765}, {3, 1}},     // a common laptop
        {screenOnly(800, 600), {800, 450}, {0, 75}},      // taller than 16:9: width decides
        {screenOnly(1280, 720), {1280, 720}, {0, 0}},     // exactly 16:9
        {screenOnly(1919, 1080), {1904, 1071}, {7, 4}},   // one pixel short
        {screenOnly(3840, 1000), {1776, 999}, {1032, 0}}, // wide but too low: height decides
        {screenOnly(1600, 1200), {1600, 900}, {0, 150}},
        // Full HD with a 40 px task bar at the bottom and a Windows 10 frame (its invisible
        // resize borders included).
        {{{0, 0, 1920, 1040}, {8, 31, 8, 8}}, {1776, 999}, {64, 1}},
        // The task bar at the top, then at the left.
        {{{0, 40, 1920, 1040}, {8, 31, 8, 8}}, {1776, 999}, {64, 41}},
        {{{60, 0, 1860, 1080}, {4, 27, 4, 4}}, {1840, 1035}, {66, 7}},
        // A panel only: no frame (no window manager decorates the window).
        {{{0, 0, 1920, 1052}, {}}, {1856, 1044}, {32, 4}},
    };
    for (const Case& c : cases) {
        const WindowFit fit(c.work, kFull);
        const std::string name = nameOf(c.work);
        EXPECT_TRUE(fit.shrunk) << name;
        EXPECT_EQ(fit.size, c.size) << name;
        EXPECT_EQ(fit.position, c.position) << name;
        EXPECT_EQ(fit.size.x * 9, fit.size.y * 16) << name;
        const FrameMargins& f = c.work.frame;
        EXPECT_GE(fit.position.x, c.work.area.left) << name;
        EXPECT_GE(fit.position.y, c.work.area.top) << name;
        EXPECT_LE(fit.position.x + static_cast<int>(fit.size.x) + f.left + f.right,
                  c.work.area.left + c.work.area.width)
            << name;
        EXPECT_LE(fit.position.y + static_cast<int>(fit.size.y) + f.top + f.bottom,
                  c.work.area.top + c.work.area.height)
            << name;
    }
}

// A work area smaller than the frame alone still gets the smallest window, never an empty one.
TEST(WindowFit, aWorkAreaSmallerThanTheFrameGetsTheSmallestWindow) {
    const WindowFit fit({{0, 0, 10, 10}, {8, 31, 8, 8}}, kFull);
    EXPECT_TRUE(fit.shrunk);
    EXPECT_EQ(fit.size, sf::Vector2u(16, 9));
}

} // namespace
