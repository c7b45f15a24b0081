// How finely the backgrounds are drawn: a history of what frames cost against the time they had,
// and the detail it leaves them at.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pacing/drawing_budget.hpp"

namespace {

using namespace std::chrono_literals;
using Duration = DrawingBudget::Duration;

constexpr Duration kRoom = 16'667us; // a 60 Hz frame

// A stretch of frames: how many, and what each costs (its drawing with the backgrounds at every
// pixel, sampled, and on the coarse grid; the rest, which the detail does not change), by the
// frame's number within the stretch.
struct Stretch {
    int frames;
    std::function<Duration(int)> everyPixel, sampled, rest;
    std::function<Duration(int)> coarse = [](int) { return 2ms; };
};

Stretch steady(int frames, Duration everyPixel, Duration sampled, Duration rest,
               Duration coarse = 2ms) {
    return {frames, [=](int) { return everyPixel; }, [=](int) { return sampled; },
            [=](int) { return rest; }, [=](int) { return coarse; }};
}

Duration drawing(const Stretch& s, DrawingBudget::Detail detail, int i) {
    switch (detail) {
    case DrawingBudget::Detail::EveryPixel:
        return s.everyPixel(i);
    case DrawingBudget::Detail::Sampled:
        return s.sampled(i);
    case DrawingBudget::Detail::Coarse:
        break;
    }
    return s.coarse(i);
}

// Feeds the stretches in turn; returns the detail after each frame ('P' every pixel, 'S'
// sampled, 'C' coarse), as one string.
std::string run(const std::vector<Stretch>& stretches) {
    DrawingBudget budget;
    std::string details;
    for (const Stretch& s : stretches) {
        for (int i = 0; i < s.frames; ++i) {
            budget.frame(kRoom, drawing(s, budget.detail(), i), s.rest(i));
            details += "PSC"[static_cast<int>(budget.detail())];
        }
    }
    return details;
}

int steps(const std::string& details) {
    int count = 0;
    for (std::size_t i = 1; i < details.size(); ++i)
        count += details[i] != details[i - 1] ? 1 : 0;
    return count;
}

TEST(DrawingBudget, ACostHistoryAndTheDetailItLeavesTheBackgroundsAt) {
    // A late-round frame at 2560 x 1440 on a software renderer: 17 ms of drawing with the
    // backgrounds at every pixel, 7 ms sampled, 8 ms for the rest.
    const Stretch dear = steady(600, 17ms, 7ms, 8ms);
    const Stretch cheap = steady(600, 6ms, 3ms, 4ms);
    struct Case {
        const char* what;
        std::vector<Stretch> stretches;
        char atEnd;
        int mostSteps;
    };
    const Case cases[] = {
        {"frames with room keep every pixel", {cheap}, 'P', 0},
        {"frames with no room are sampled within half a second",
         {steady(30, 17ms, 7ms, 8ms)},
         'S',
         1},
        {"one dear frame in ten is not a lack of room",
         {{600, [](int i) { return i % 10 == 0 ? 14ms : 6ms; }, [](int) { return 3ms; },
           [](int) { return 4ms; }}},
         'P',
         0},
        // The machine held up for a moment: four frames in a row over their time, then room.
        {"a few frames in a row over their time now and then are not a lack of room",
         {{600, [](int i) { return i % 60 < 4 ? 14ms : 6ms; }, [](int) { return 3ms; },
           [](int) { return 4ms; }}},
         'P',
         0},
        {"sampled frames that would have room at every pixel step back up", {dear, cheap}, 'P', 2},
        {"a background at every pixel that would crowd the frame stays sampled", {dear}, 'S', 1},
        // At every pixel the frame takes 93 % of its time, more than the tenth kept free; sampled,
        // what every pixel would cost still leaves less than a quarter, so it stays sampled
        // rather than flip back and forth.
        {"a frame near its limit stays sampled", {steady(1200, 13ms, 5ms, 2500us)}, 'S', 1},
        // The renderer slowed by something else on the machine: even sampled the frames crowd.
        {"frames still crowded when sampled go coarse",
         {steady(600, 20ms, 12ms, 4ms, 6ms)},
         'C',
         2},
        {"coarse frames step back up one detail at a time once there is room",
         {steady(600, 20ms, 12ms, 4ms, 6ms), steady(600, 6ms, 3ms, 4ms, 2ms)},
         'P',
         4},
        // Sampled would crowd the frame again (12 + 4 ms of 16.7): it stays coarse.
        {"coarse frames that would crowd sampled stay coarse",
         {steady(1200, 20ms, 12ms, 4ms, 6ms)},
         'C',
         2},
    };
    for (const Case& c : cases) {
        const std::string details = run(c.stretches);
        EXPECT_EQ(details.back(), c.atEnd) << c.what;
        EXPECT_LE(steps(details), c.mostSteps) << c.what << ": " << details;
    }

    // Into sampling after at most 30 frames that leave less than a tenth of their time, and only
    // after 20 of them.
    const std::string into = run({cheap, steady(30, 13ms, 5ms, 2500us)});
    EXPECT_EQ(into.substr(600, 19), std::string(19, 'P'));
    EXPECT_EQ(into.back(), 'S');
    // A dearer background begins (the last stretch's overlay) and every frame takes more than its
    // time, each shown a refresh late: sampled after five of them, not twenty.
    const std::string over = run({cheap, steady(30, 17ms, 7ms, 8ms)});
    EXPECT_EQ(over.substr(600, 4), std::string(4, 'P'));
    EXPECT_EQ(over[604], 'S');
    // Back up no sooner than two seconds after stepping down, and once there has been room for
    // a second.
    const std::string back = run({dear, cheap});
    const std::size_t down = back.find('S');
    const std::size_t up = back.find('P', down);
    ASSERT_NE(up, std::string::npos);
    EXPECT_GE(up - down, DrawingBudget::kFirstWait);
    EXPECT_GE(up, 600 + DrawingBudget::kRoomyFrames - 1);
}

// A window resized again and again (its drawing's cost at every pixel no longer known, so
// measured again by trying) while every pixel never fits: each step up that proves wrong makes
// the next wait twice as long, so a minute brings a handful of steps, not one every two seconds.
TEST(DrawingBudget, AStepUpThatProvesWrongWaitsLongerBeforeTheNext) {
    DrawingBudget budget;
    int steps = 0;
    bool was = false;
    for (int frame = 0; frame < 3600; ++frame) {
        if (frame % 150 == 0)
            budget.forgetCosts();
        budget.frame(kRoom, budget.sampled() ? 3ms : 12ms, 6ms);
        steps += budget.sampled() != was ? 1 : 0;
        was = budget.sampled();
    }
    // Waits of 2, 4, 8, 16 and 32 s: five tries, two steps each, and the first step down.
    EXPECT_LE(steps, 11);
    EXPECT_GE(steps, 5) << "never tried again: the test tests nothing";
}

} // namespace
