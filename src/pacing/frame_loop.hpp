#pragma once

#include <functional>
#include <vector>

#include <SFML/Window/Event.hpp>

#include "display/window_ends.hpp"
#include "pacing/drawing_budget.hpp"
#include "pacing/frame_pacer.hpp"
#include "round_time/round_pause.hpp"

// The game's frame loop: when a frame is drawn, when its input is read and when it is shown,
// whether a frame is worth drawing at all, and which stretches of time are not play. The game's
// screens decide and draw; the loop calls them in its order, one frame at a time:
//
//   the background (it needs no input), the window's events as late as the frame allows, the
//   round's pause, the screens' logic, the screens over the background, the present.
//
// The window's own keys (F11 and Alt+Enter toggle fullscreen) are the loop's, as is the monitor
// the window is on: its refresh sets the pacing again whenever the window changes monitor. The
// loop reaches the window through its ends (WindowEnds): its surface, its monitor, its controls.
//
// While the window is hidden, or the paused frame has nothing new to show, it draws nothing and
// only looks at the window's events, resting between looks.
class FrameLoop {
public:
    // What the loop calls of the game's screens.
    struct Screens {
        std::function<bool()> playing;        // whether a round is being played
        std::function<void()> drawBackground; // clears the frame and draws the background
        // The screens' logic, with the frame's events, those the pause leaves them.
        std::function<void(const std::vector<sf::Event>&)> logic;
        // The screens over the background; a paused round's frame dimmed under its word.
        std::function<void(bool paused)> draw;
        // The music and the pointer follow the pause.
        std::function<void(RoundPause::Change)> followPause;
        // How finely the backgrounds are drawn: at every pixel, or at a lower resolution where
        // the frame has no room for them.
        std::function<void(DrawingBudget::Detail)> backgroundDetail;
    };

    // The loop on a window's ends, and the time it runs on: the real window's and real time in the
    // game, stand-ins in tests.
    FrameLoop(WindowEnds window, FramePacer::Timing timing);
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Where the window's monitor changed (or is asked for the first time), takes its refresh and
    // sets the swap interval that lets it pace the frames (sync stays off where none does). Call
    // once the window has its place; every turn of the loop calls it again.
    void followMonitor();

    // One turn of the loop: a frame, or a look at the window's events when none is worth drawing.
    void runFrame(const Screens& screens);
    // Before the first frame: presents `drawBlack` three times, so the pacer learns whether the
    // presents wait for the monitor's refresh.
    void learnMonitor(const std::function<void()>& drawBlack);
    // Waits until everything drawn so far is in the frame.
    void finishDrawing() { window.surface->finishDrawing(); }

    // How long the loop rests between looks at the window while it draws nothing: short enough
    // that a click or a close is answered at once.
    static constexpr FramePacer::Duration kIdleRest = std::chrono::milliseconds(25);

    FramePacer framePacer;       // keeps the frames at exactly 60 a second
    RoundPause roundPause;       // holds the round while the player is away
    DrawingBudget drawingBudget; // how finely the backgrounds are drawn

private:
    void idle(const Screens& screens);
    void pollEvents();
    RoundPause::Change followEvents(const Screens& screens, bool logic);
    void present(const Screens& screens);
    void followWindow();

    WindowEnds window;
    FramePacer::Timing timing;
    std::vector<sf::Event> events; // this turn's, in order; never kept longer
    bool hidden = false;           // as the system last said
};
