#pragma once

// Playing: waiting for targets and hitting them, through the screen and the pointer.

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Vector2.hpp>

#include "screen_reading.hpp"

class GameProcess;

// Waits for a target to arrive on a slot that was empty at the previous look, so that most of
// its 3 s of life is still ahead; -1 when none came in time.
int waitForNewTarget(GameProcess& game, double timeoutSeconds, ViewScale scale = 1.f,
                     sf::Image* seen = nullptr);
// Clicks fresh targets until a click changes the score on the HUD, at most `attempts` times: on a
// busy machine a click can come after the target's life has run out. The pointer goes back to
// `rest` (window pixels) after each click; a round lost meanwhile is restarted.
struct HitAttempts {
    int clicks = 0;
    bool scored = false;
};
HitAttempts hitATarget(GameProcess& game, const sf::Vector2i& rest, ViewScale scale = 1.f,
                       int attempts = 5);
