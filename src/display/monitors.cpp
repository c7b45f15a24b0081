/*
 * Picks monitors out of a list and works out the area left to windows on one. The choices are
 * indices into the caller's list, and an empty list also gives 0, so callers check for that first,
 * as primary() does before it falls back to the desktop mode.
 */
#include "display/monitors.hpp"

#include <cmath>
#include <limits>

#include <SFML/Window/VideoMode.hpp>

namespace {

long long overlap(const sf::IntRect& a, const sf::IntRect& b) {
    sf::IntRect common;
    if (!a.intersects(b, common))
        return 0;
    // Widened before multiplying, so a large area cannot overflow int.
    return static_cast<long long>(common.width) * common.height;
}

// Squared distance from a point to the nearest pixel of a rectangle.
long long distanceSquared(const sf::IntRect& r, const sf::Vector2i& p) {
    const auto along = [](int from, int length, int at) -> long long {
        if (at < from)
            return from - at;
        // The last pixel is from + length - 1: with from 0 and length 1920, 1919 gives 0 and 1920
        // gives 1.
        if (at >= from + length)
            return at - (from + length - 1);
        return 0;
    };
    const long long dx = along(r.left, r.width, p.x);
    const long long dy = along(r.top, r.height, p.y);
    return dx * dx + dy * dy;
}

} // namespace

Monitor Monitors::primary() {
    const std::vector<Monitor> monitors = list();
    if (!monitors.empty())
        return monitors[primaryOf(monitors)];
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    Monitor whole;
    whole.area = {0, 0, static_cast<int>(desktop.width), static_cast<int>(desktop.height)};
    whole.workArea = whole.area;
    whole.primary = true;
    return whole;
}

std::size_t Monitors::primaryOf(const std::vector<Monitor>& monitors) {
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary)
            return i;
    // With no monitor flagged, the one at the desktop's origin stands in, then the first listed.
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].area.left == 0 && monitors[i].area.top == 0)
            return i;
    return 0;
}

std::size_t Monitors::holding(const std::vector<Monitor>& monitors, const sf::IntRect& window) {
    const sf::Vector2i centre{window.left + window.width / 2, window.top + window.height / 2};
    std::size_t best = 0;
    // Starting at -1 lets the first monitor win even with no overlap.
    long long bestOverlap = -1, bestDistance = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const long long covered = overlap(monitors[i].area, window);
        const long long distance = distanceSquared(monitors[i].area, centre);
        // Distance from the window's centre only settles equal overlaps, such as 0 everywhere for
        // a window off every monitor; a full tie keeps the earlier one.
        if (covered > bestOverlap || (covered == bestOverlap && distance < bestDistance)) {
            best = i;
            bestOverlap = covered;
            bestDistance = distance;
        }
    }
    return best;
}

sf::IntRect Monitors::workArea(const sf::IntRect& monitor, bool primary,
                               const PublishedWorkAreas& published) {
    sf::IntRect area = monitor;
    // Once per-monitor areas exist, the whole-desktop one is ignored, even if none of them meets
    // this monitor, which then keeps its full area.
    if (!published.perMonitor.empty()) {
        long long most = 0;
        for (const sf::IntRect& candidate : published.perMonitor) {
            sf::IntRect common;
            if (monitor.intersects(candidate, common) && overlap(monitor, candidate) > most) {
                most = overlap(monitor, candidate);
                area = common;
            }
        }
        return area;
    }
    sf::IntRect common;
    if (primary && published.whole && monitor.intersects(*published.whole, common))
        area = common;
    return area;
}
