#include "pacing/frame_loop.hpp"

#include <algorithm>
#include <utility>

FrameLoop::FrameLoop(WindowEnds window, FramePacer::Timing timing)
    : framePacer(timing), window(std::move(window)), timing(std::move(timing)) {}

void FrameLoop::followMonitor() {
    const std::optional<Monitor> monitor = window.monitor->changed();
    if (!monitor)
        return;
    // A monitor of a whole multiple of 60 Hz paces the frames itself; elsewhere sync stays off.
    const int interval = FramePacer::swapIntervalFor(monitor->refreshHz);
    const bool set = window.surface->setSwapInterval(interval);
    framePacer.setMonitor(monitor->refreshHz, interval > 0 && set ? interval : 0);
}

void FrameLoop::runFrame(const Screens& screens) {
    followMonitor();
    const WindowVisibility::State seen = window.controls->visibility();
    hidden = seen.hidden;
    if (!roundPause.wantsFrame(seen.hidden, seen.exposed)) {
        idle(screens);
        return;
    }
    // The background needs no input, so it is drawn first; the events are read after it, as
    // late as the rest of the frame's cost allows, and so are as fresh as they can be.
    framePacer.waitForFrameStart();
    roundPause.checkpoint();
    screens.drawBackground();
    if (framePacer.isEnabled()) {
        // A frame with room draws its background before the input is read. Once the backgrounds
        // are stepped down the frame is at its limit: the renderer draws the background on its
        // own threads while this one reads the input and sets out the rest.
        if (drawingBudget.sampled())
            window.surface->flushDrawing();
        else
            finishDrawing();
    }
    framePacer.waitForInput();
    pollEvents();
    if (followEvents(screens, true) == RoundPause::Change::Paused) {
        // The paused frame shows the backgrounds at the time they stand still at.
        screens.drawBackground();
    }
    screens.draw(roundPause.paused());
    present(screens);
    roundPause.frameDrawn();
}

// Nothing is drawn for nobody: the loop only looks at the window's events, often enough to
// answer a close or a return at once. A click that resumes the round is drawn at once.
void FrameLoop::idle(const Screens& screens) {
    pollEvents();
    if (followEvents(screens, false) != RoundPause::Change::Resumed)
        timing.sleepFor(kIdleRest);
}

// Windows holds the loop inside the poll while the window is dragged by its title bar; the
// checkpoints on both sides of it leave exactly such a hold out of the round.
void FrameLoop::pollEvents() {
    events.clear();
    roundPause.checkpoint();
    window.surface->poll(events);
    roundPause.checkpoint();
    // The keys that toggle fullscreen are the window's, never the screens'.
    for (const sf::Event& event : events)
        if (WindowControls::isFullscreenKey(event))
            window.controls->toggleFullscreen();
    events.erase(std::remove_if(events.begin(), events.end(), WindowControls::isFullscreenKey),
                 events.end());
}

// The pointer is held within a fullscreen window while the player can play in it: not while the
// round waits, nor once the focus has gone.
void FrameLoop::followWindow() {
    window.controls->holdPointer(roundPause.hasFocus() && !roundPause.paused() && !hidden);
}

// The pause takes the window's events first; a paused round runs no logic, and a round the
// logic started while the window is away waits at once.
RoundPause::Change FrameLoop::followEvents(const Screens& screens, bool logic) {
    for (const sf::Event& event : events)
        if (event.type == sf::Event::Resized)
            drawingBudget.forgetCosts(); // the background's cost changes with the window's size
    RoundPause::Change change = roundPause.update(events, screens.playing(), hidden);
    if (change != RoundPause::Change::None)
        screens.followPause(change);
    if (logic && !roundPause.paused()) {
        screens.logic(events);
        if (roundPause.hold(screens.playing(), hidden) == RoundPause::Change::Paused) {
            screens.followPause(RoundPause::Change::Paused);
            change = RoundPause::Change::Paused;
        }
    }
    followWindow();
    return change;
}

void FrameLoop::present(const Screens& screens) {
    if (!framePacer.isEnabled()) {
        window.surface->present();
        return;
    }
    // Done now, the frame can be shown exactly at its deadline.
    finishDrawing();
    framePacer.waitForDeadline();
    window.surface->present();
    // Once the drawing is finished the swap is done: where it waits for the refresh, this returns
    // at the refresh that shows the frame.
    finishDrawing();
    framePacer.shown();
    // The frame's whole drawing: once the backgrounds are stepped down its background is drawn
    // beside the rest, so the two are only known together.
    const DrawingBudget::Detail detail = drawingBudget.detail();
    drawingBudget.frame(framePacer.room(),
                        framePacer.lastBeforeInput() + framePacer.lastAfterInput(),
                        framePacer.presentWork());
    if (drawingBudget.detail() != detail)
        screens.backgroundDetail(drawingBudget.detail());
}

void FrameLoop::learnMonitor(const std::function<void()>& drawBlack) {
    framePacer.learnMonitor([this, &drawBlack] {
        drawBlack();
        window.surface->present();
        finishDrawing();
    });
}
