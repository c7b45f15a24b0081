/*
 * Plays the game by what the screen shows: it compares screenshots until a target turns up, clicks
 * it, and watches the score's pixels for a change. hitATarget takes from waitForNewTarget both the
 * slot and the picture it was found in. Nothing is remembered between calls, so each wait learns
 * afresh which slots are filled.
 */
#include "play.hpp"

#include <cmath>

#include "display_and_input.hpp"
#include "processes.hpp"
#include "screen_map.hpp"
#include "screen_reading.hpp"

int waitForNewTarget(GameProcess& game, double timeoutSeconds, ViewScale scale, sf::Image* seen) {
    std::vector<bool> occupied(kSlotCount,
                               true); // nothing seen yet counts as old
    int slot = -1;
    waitUntil(
        [&] {
            const sf::Image shot = game.screenshot();
            for (int s = 0; s < kSlotCount; ++s) {
                const bool now = targetAt(shot, s, scale) != TargetKind::Empty;
                // A slot must be seen empty before it counts: looks of filled, filled, empty,
                // filled report it at the fourth. When several fill between two looks, the
                // highest-numbered one is returned.
                if (now && !occupied[s])
                    slot = s;
                occupied[s] = now;
            }
            if (slot >= 0 && seen != nullptr)
                *seen = shot;
            return slot >= 0;
        },
        timeoutSeconds);
    return slot;
}

HitAttempts hitATarget(GameProcess& game, const sf::Vector2i& rest, ViewScale scale, int attempts) {
    constexpr int kMostRestarts = 3;
    int restarts = 0;
    HitAttempts result;
    while (result.clicks < attempts && !result.scored) {
        sf::Image seen;
        const int slot = waitForNewTarget(game, 10.0, scale, &seen);
        if (slot < 0) {
            // Escapes while the clicks came too late may have ended the round: play another.
            const sf::IntRect title = scale.toWindow(screen::kGameOver);
            // Restarts are not clicks, so they need this limit of their own or the loop might
            // never end. The fourth wait without a target gives up, as does one with no game-over
            // title showing.
            if (++restarts > kMostRestarts ||
                regionStats(game.screenshot(), title).brightShare <= 0.05)
                return result;
            const sf::Vector2i restart = scale.toWindow(sf::Vector2i(screen::kRestartButton));
            game.click(restart.x, restart.y);
            game.moveMouse(rest.x, rest.y);
            continue;
        }
        // The look that found the target is the score before the click: no time lost.
        const std::vector<bool> before = scoreMask(seen, scale);
        const sf::Vector2i centre = scale.toWindow(slotCentre(slot));
        game.click(centre.x, centre.y);
        game.moveMouse(rest.x, rest.y);
        ++result.clicks;
        result.scored = waitUntil(
            [&] { return scoreChanged(before, scoreMask(game.screenshot(), scale)); }, 5.0);
    }
    return result;
}
