#pragma once

#include <chrono>
#include <cstddef>

// How finely a frame has room to draw the backgrounds, from what the recent frames cost against
// the time each had. Where most frames of the last half second left less than a tenth of their
// time, or the last few in a row took more than all of it (a dearer background has begun, and
// each of them is shown a refresh late), the backgrounds step down a detail: first sampled on a
// grid of cells about the software renderer's tile, then, if the frames are still crowded, on
// cells twice as large. They step back up a detail once the frames would leave a quarter of their
// time for a whole second there, the drawing at the detail above told from the drawing now as the
// two compared at the step down (what changes between them is the machine's pace, or the scene).
// A step back up that soon proves wrong makes the next wait twice as long (up to a minute), so the
// drawing does not flicker between two details.
class DrawingBudget {
public:
    using Duration = std::chrono::nanoseconds;

    enum class Detail { EveryPixel, Sampled, Coarse };
    static constexpr std::size_t kDetails = 3;

    static constexpr std::size_t kCrowdedWindow = 30; // frames looked at before stepping down
    static constexpr std::size_t kCrowdedFrames = 20; // of them, crowded ones that step down
    static constexpr double kCrowded = 0.9;           // of its time a crowded frame takes
    static constexpr std::size_t kOverrunFrames = 5;  // frames in a row over their time: step down
    static constexpr std::size_t kRoomyFrames = 60;   // frames in a row that step back up
    static constexpr double kRoomy = 0.75;            // of its time a roomy frame would take
    static constexpr std::size_t kFirstWait = 120;    // frames at least between a step down and up
    static constexpr std::size_t kLongestWait = 3600;
    static constexpr std::size_t kSoonWrong = 180; // a step up stepped down within it was wrong

    // A frame drawn: the time it had, what its drawing cost (the part the detail changes) and
    // what the rest of it cost (its present's own work).
    void frame(Duration room, Duration drawing, Duration rest);
    // The window's size changed: what the drawing cost at the finer details is no longer known.
    void forgetCosts();
    Detail detail() const { return static_cast<Detail>(level); }
    bool sampled() const { return level > 0; }

private:
    void noteCrowding(bool isCrowded);
    void forgetCrowding();
    void stepDown();
    void stepUp();

    std::size_t level = 0; // the detail, as a number: 0 every pixel
    // The last frames, crowded or not, oldest overwritten first.
    bool crowded[kCrowdedWindow] = {};
    std::size_t seen = 0;
    std::size_t crowdedCount = 0;
    std::size_t next = 0;
    std::size_t overrun = 0; // frames in a row that took more than their time
    // The drawing at each detail as it cost when left for the one below, at each as it began
    // after such a step, and at this one now; each a running average, zero while unknown.
    static constexpr std::size_t kBeginning = 16; // frames of a detail that tell its beginning
    Duration leftAt[kDetails] = {};
    Duration began[kDetails] = {};
    Duration now{0};
    std::size_t framesHere = 0;
    std::size_t roomy = 0;  // frames in a row with room for the detail above
    std::size_t waited = 0; // frames since the last step
    std::size_t wait = kFirstWait;
    bool steppedUp = false; // the last step was one up
};
