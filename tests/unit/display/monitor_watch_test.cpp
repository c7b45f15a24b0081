// What counts as another monitor, for the rate and the swap interval to be read again.
#include <gtest/gtest.h>

#include "display/monitor_watch.hpp"

namespace {

// A change of area or of rate is enough alone; a change of work area alone is not.
TEST(MonitorWatch, AnotherMonitorOrAnotherModeCountsAPanelDoesNot) {
    Monitor laptop;
    laptop.area = {0, 0, 1366, 768};
    laptop.workArea = laptop.area;
    laptop.refreshHz = 59.79;
    laptop.name = "eDP-1";
    Monitor external = laptop;
    external.area = {1366, 0, 1920, 1080};
    external.refreshHz = 143.88;
    external.name = "HDMI-1";
    // Each of these copies departs from the laptop in one field, so a failing case points at that
    // field.
    Monitor onBattery = laptop, rearranged = laptop, withPanel = laptop;
    onBattery.refreshHz = 48.0;
    // The size stays 1366 x 768; only the corner moves.
    rearranged.area = {1920, 312, 1366, 768};
    // The work area drops to 768 - 40 = 728 rows while area keeps its 768.
    withPanel.workArea.height -= 40;
    const struct {
        const char* what;
        const Monitor& now;
        bool differs;
    } cases[] = {
        {"the same monitor", laptop, false},      {"another monitor", external, true},
        {"another rate", onBattery, true},        {"moved on the desktop", rearranged, true},
        {"a panel came on it", withPanel, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonitorWatch::differs(laptop, c.now), c.differs) << c.what;
}

} // namespace
