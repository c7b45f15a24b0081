#pragma once

#include <chrono>
#include <cstddef>

// Whether a frame has room for the backgrounds' shaders at every pixel, from what the recent
// frames cost against the time each had. Where most frames of the last half second left less
// than a tenth of their time, the backgrounds are sampled (drawn at a lower resolution); they go
// back to every pixel once the frames would leave a quarter of their time for a whole second,
// the background's cost at every pixel told from its sampled cost now as the two compared when
// it stepped down. A step back up that soon proves wrong makes the next wait twice as long (up to
// a minute), so the drawing does not flicker between the two.
class DrawingBudget {
public:
    using Duration = std::chrono::nanoseconds;

    static constexpr std::size_t kCrowdedWindow = 30; // frames looked at before stepping down
    static constexpr std::size_t kCrowdedFrames = 20; // of them, crowded ones that step down
    static constexpr double kCrowded = 0.9;           // of its time a crowded frame takes
    static constexpr std::size_t kRoomyFrames = 60;   // frames in a row that step back up
    static constexpr double kRoomy = 0.75;            // of its time a roomy frame would take
    static constexpr std::size_t kFirstWait = 120;    // frames at least between a step down and up
    static constexpr std::size_t kLongestWait = 3600;
    static constexpr std::size_t kSoonWrong = 180; // a step up stepped down within it was wrong

    // A frame drawn: the time it had, what its background cost and what the rest of it cost (its
    // present's own work included).
    void frame(Duration room, Duration background, Duration rest);
    // The window's size changed: what the background cost at every pixel is no longer known.
    void forgetCosts();
    bool sampled() const { return isSampled; }

private:
    void stepDown();
    void stepUp();

    bool isSampled = false;
    // The last frames, crowded or not, oldest overwritten first.
    bool crowded[kCrowdedWindow] = {};
    std::size_t seen = 0;
    std::size_t crowdedCount = 0;
    std::size_t next = 0;
    // The background at every pixel as it last cost, and sampled when that began and now, each a
    // running average; zero while unknown.
    Duration everyPixel{0};
    Duration sampledThen{0};
    Duration sampledNow{0};
    std::size_t sampledFrames = 0;
    std::size_t roomy = 0;  // frames in a row with room for every pixel
    std::size_t waited = 0; // frames since the last step
    std::size_t wait = kFirstWait;
};
