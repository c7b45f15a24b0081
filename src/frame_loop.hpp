#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include "drawing_budget.hpp"
#include "frame_pacer.hpp"
#include "fullscreen.hpp"
#include "round_pause.hpp"
#include "screen_watch.hpp"
#include "window_visibility.hpp"

// The game's frame loop: when a frame is drawn, when its input is read and when it is shown,
// whether a frame is worth drawing at all, and which stretches of time are not play. The game's
// screens decide and draw; the loop calls them in its order, one frame at a time:
//
//   the background (it needs no input), the window's events as late as the frame allows, the
//   round's pause, the screens' logic, the screens over the background, the present.
//
// The window's own keys (F11 and Alt+Enter toggle fullscreen) are the loop's, as is the screen
// the window is on: its refresh sets the pacing again whenever the window changes monitor.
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

    // How the loop reaches the window; the game's reach its real window, tests put theirs here.
    struct Window {
        // Appends the window's pending events, in order; a close request closes the window.
        std::function<void(std::vector<sf::Event>&)> poll;
        std::function<WindowVisibility::State()> visibility;
        std::function<void()> present;       // shows the frame drawn, as the window's swap does
        std::function<void()> finishDrawing; // returns once everything drawn is in the frame
        // Hands what is drawn so far to the renderer and returns at once; left empty, nothing.
        std::function<void()> flushDrawing;
        // The screen the window is on: its refresh rate, the swap interval set for it (false
        // where the system would not), and whether the window went to another monitor or its
        // monitor changed its mode since the last question. Left empty, the screen never changes.
        std::function<double()> refreshHz;
        std::function<bool(int)> setSwapInterval;
        std::function<bool()> screenChanged;
        // Fullscreen on the window's monitor, or back; the pointer held within the window while
        // fullscreen, or let go. Left empty, the keys do nothing.
        std::function<void()> toggleFullscreen;
        std::function<void(bool hold)> holdPointer;
    };

    // The game's loop: its window, real time, and the screen's refresh as the system tells it.
    explicit FrameLoop(sf::RenderWindow& window);
    // A loop on other ends: the window's stand-ins and the time they run on.
    FrameLoop(Window window, FramePacer::Timing timing);
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Reads the refresh of the screen the window is on and sets the swap interval that lets it
    // pace the frames (sync stays off where none does). Call once the window has its place; the
    // loop calls it again whenever the window goes to another monitor or its mode changes.
    void followScreen();

    // One turn of the loop: a frame, or a look at the window's events when none is worth drawing.
    void runFrame(const Screens& screens);
    // Before the first frame: presents `drawBlack` three times, so the pacer learns whether the
    // presents wait for the screen's refresh.
    void learnScreen(const std::function<void()>& drawBlack);
    // Waits until everything drawn so far is in the frame.
    void finishDrawing() { window.finishDrawing(); }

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

    std::unique_ptr<WindowVisibility> windowVisibility; // the real window's, asked of the system
    std::unique_ptr<ScreenWatch> screenWatch;           // the real window's monitor
    std::unique_ptr<Fullscreen> fullscreen;             // the real window's fullscreen
    Window window;
    FramePacer::Timing timing;
    std::vector<sf::Event> events; // this turn's, in order; never kept longer
    bool hidden = false;           // as the system last said
};
