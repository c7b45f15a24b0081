// Which monitor is the primary, which one a window is on, and what part of a monitor windows may
// take on an X desktop: the rules every platform's monitors go through, on plain values.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/monitors.hpp"

namespace {

// A 1366 x 768 laptop panel at the desktop's origin and a 1920 x 1080 screen to its right.
const sf::IntRect kLaptop{0, 0, 1366, 768};
const sf::IntRect kExternal{1366, 0, 1920, 1080};
const sf::IntRect kBoth{0, 0, 3286, 1080}; // their bounding box: the X screen
constexpr int kPanel = 40;                 // rows of a panel along a monitor's bottom

std::string text(const sf::IntRect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.left) +
           "+" + std::to_string(r.top);
}

Monitor monitor(const sf::IntRect& area, bool primary = false) {
    Monitor m;
    m.area = area;
    m.primary = primary;
    return m;
}

TEST(Monitors, TheWorkAreaOfAMonitorIsWhatTheWindowManagerLeavesOnIt) {
    struct Case {
        const char* what;
        sf::IntRect monitor;
        bool primary;
        PublishedWorkAreas published;
        sf::IntRect workArea;
    };
    // What openbox publishes for a panel along the laptop's bottom: its strut counts from the
    // screen's bottom edge, so the one rectangle loses those rows across both monitors.
    const sf::IntRect laptopPanel{0, 0, 3286, 768 - kPanel};
    const sf::IntRect externalPanel{0, 0, 3286, 1080 - kPanel};
    // Per monitor, as GTK's window managers publish them: the panel's rows off its monitor only.
    const std::vector<sf::IntRect> gtkLaptopPanel{{0, 0, 1366, 768 - kPanel}, kExternal};
    const std::vector<sf::IntRect> gtkExternalPanel{kLaptop, {1366, 0, 1920, 1080 - kPanel}};
    const Case cases[] = {
        {"one monitor, nothing published", {0, 0, 1920, 1080}, true, {}, {0, 0, 1920, 1080}},
        {"one monitor and a task bar",
         {0, 0, 1920, 1080},
         true,
         {sf::IntRect{0, 0, 1920, 1080 - kPanel}, {}},
         {0, 0, 1920, 1080 - kPanel}},
        {"both, nothing published: the laptop", kLaptop, true, {}, kLaptop},
        {"both, no panel: the external", kExternal, true, {kBoth, {}}, kExternal},
        {"a panel on the laptop: the laptop, primary",
         kLaptop,
         true,
         {laptopPanel, {}},
         {0, 0, 1366, 768 - kPanel}},
        {"a panel on the laptop: the external keeps its rows",
         kExternal,
         false,
         {laptopPanel, {}},
         kExternal},
        {"a panel on the external: the external, primary",
         kExternal,
         true,
         {externalPanel, {}},
         {1366, 0, 1920, 1080 - kPanel}},
        {"a panel on the external: the laptop keeps its rows",
         kLaptop,
         false,
         {externalPanel, {}},
         kLaptop},
        {"a panel on the laptop, per monitor: the external, primary, keeps its rows",
         kExternal,
         true,
         {laptopPanel, gtkLaptopPanel},
         kExternal},
        {"a panel on the laptop, per monitor: the laptop",
         kLaptop,
         false,
         {laptopPanel, gtkLaptopPanel},
         {0, 0, 1366, 768 - kPanel}},
        {"a panel on the external, per monitor: the external",
         kExternal,
         false,
         {externalPanel, gtkExternalPanel},
         {1366, 0, 1920, 1080 - kPanel}},
        {"a panel down the external's left edge, per monitor",
         kExternal,
         true,
         {kBoth, {kLaptop, {1366 + kPanel, 0, 1920 - kPanel, 1080}}},
         {1366 + kPanel, 0, 1920 - kPanel, 1080}},
        {"a published area beside every monitor",
         kLaptop,
         true,
         {sf::IntRect{5000, 0, 10, 10}, {}},
         kLaptop},
        {"per-monitor areas that miss the monitor", kExternal, true, {kBoth, {kLaptop}}, kExternal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(Monitors::workArea(c.monitor, c.primary, c.published)), text(c.workArea))
            << c.what;
}

TEST(Monitors, ThePrimaryIsTheMarkedOneElseTheOneAtTheOriginElseTheFirst) {
    struct Case {
        const char* what;
        std::vector<Monitor> monitors;
        std::size_t primary;
    };
    const Case cases[] = {
        {"marked, right of the laptop", {monitor(kLaptop), monitor(kExternal, true)}, 1},
        {"marked, at the origin", {monitor(kExternal), monitor(kLaptop, true)}, 1},
        {"none marked: the one at the origin", {monitor(kExternal), monitor(kLaptop)}, 1},
        {"none marked, none at the origin",
         {monitor({0, 300, 1366, 768}), monitor({1366, 0, 1920, 1080})},
         0},
        {"one monitor, unmarked (Xvfb)", {monitor({0, 0, 1920, 1080})}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Monitors::primaryOf(c.monitors), c.primary) << c.what;
}

TEST(Monitors, AWindowIsOnTheMonitorItOverlapsMostThenTheOneHoldingItsCentre) {
    // The laptop's bottom at 768, the external reaching down to 1080: below the laptop is no
    // monitor at all.
    const std::vector<Monitor> monitors{monitor(kLaptop, true), monitor(kExternal)};
    struct Case {
        const char* what;
        sf::IntRect window;
        std::size_t on;
    };
    const Case cases[] = {
        {"wholly on the laptop", {27, 22, 1312, 738}, 0},
        {"wholly on the external", {1390, 21, 1872, 1053}, 1},
        {"across both, mostly the laptop", {800, 100, 1000, 500}, 0},
        {"across both, mostly the external", {1000, 100, 1000, 500}, 1},
        {"across both, half on each: the centre's", {1266, 100, 200, 100}, 1},
        {"mostly over the laptop, a large part below it on no monitor", {24, 21, 1872, 1053}, 0},
        {"below the laptop only: the nearest", {100, 900, 200, 100}, 0},
        {"off every monitor, right of the external", {4000, 500, 100, 100}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Monitors::holding(monitors, c.window), c.on) << c.what;
}

} // namespace
