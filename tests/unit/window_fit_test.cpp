#include <gtest/gtest.h>

#include "window_fit.hpp"

namespace {

const sf::Vector2u kFull{1920, 1080};

TEST(WindowFit, aDesktopThatHoldsTheWindowChangesNothing) {
    for (const sf::Vector2u desktop : {sf::Vector2u(1920, 1080), sf::Vector2u(2560, 1440),
                                       sf::Vector2u(1920, 1200), sf::Vector2u(3840, 1080)}) {
        const WindowFit fit(desktop, kFull);
        EXPECT_FALSE(fit.shrunk) << desktop.x << "x" << desktop.y;
        EXPECT_EQ(fit.size, kFull) << desktop.x << "x" << desktop.y;
    }
}

// A smaller desktop gets the largest exact 16:9 window that fits, centred, so the view scales
// by one factor across and down and no pixel of the window is off screen.
TEST(WindowFit, aSmallerDesktopGetsTheLargest16By9WindowFullyOnScreen) {
    struct Case {
        sf::Vector2u desktop;
        sf::Vector2u size;
        sf::Vector2i position;
    };
    const Case cases[] = {
        {{1366, 768}, {1360, 765}, {3, 1}},     // a common laptop
        {{800, 600}, {800, 450}, {0, 75}},      // taller than 16:9: width decides
        {{1280, 720}, {1280, 720}, {0, 0}},     // exactly 16:9
        {{1919, 1080}, {1904, 1071}, {7, 4}},   // one pixel short
        {{3840, 1000}, {1776, 999}, {1032, 0}}, // wide but too low: height decides
        {{1600, 1200}, {1600, 900}, {0, 150}},
    };
    for (const Case& c : cases) {
        const WindowFit fit(c.desktop, kFull);
        const std::string name = std::to_string(c.desktop.x) + "x" + std::to_string(c.desktop.y);
        EXPECT_TRUE(fit.shrunk) << name;
        EXPECT_EQ(fit.size, c.size) << name;
        EXPECT_EQ(fit.position, c.position) << name;
        EXPECT_EQ(fit.size.x * 9, fit.size.y * 16) << name;
        EXPECT_LE(fit.position.x + static_cast<int>(fit.size.x), static_cast<int>(c.desktop.x));
        EXPECT_LE(fit.position.y + static_cast<int>(fit.size.y), static_cast<int>(c.desktop.y));
    }
}

} // namespace
