#pragma once

// A window's ends for the frame loop, as a test scripts them: each end calls the function the test
// puts in its place, and does nothing (tells nothing, sets nothing) where the test puts none.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <SFML/Window/Event.hpp>

#include "display/window_ends.hpp"

namespace fixtures {

struct StandInWindow {
    std::function<void(std::vector<sf::Event>&)> poll = [](std::vector<sf::Event>&) {};
    std::function<void()> present = [] {};
    std::function<void()> finishDrawing = [] {};
    std::function<void()> flushDrawing = [] {};
    std::function<bool(int)> setSwapInterval = [](int) { return false; };
    std::function<std::optional<Monitor>()> monitorChanged = [] { return std::nullopt; };
    std::function<WindowVisibility::State()> visibility = [] { return WindowVisibility::State{}; };
    std::function<void()> toggleFullscreen = [] {};
    std::function<void(bool)> holdPointer = [](bool) {};

    // The window is on a monitor of `refreshHz` from now: the loop's next question tells it, and
    // none after it until the next move.
    void moveToMonitor(double refreshHz) {
        Monitor monitor;
        monitor.refreshHz = refreshHz;
        monitorChanged = [monitor, told = false]() mutable -> std::optional<Monitor> {
            if (std::exchange(told, true))
                return std::nullopt;
            return monitor;
        };
    }

    // The three ends, each calling the functions above as they stand when it is called; this
    // stand-in must outlive them.
    WindowEnds ends() {
        struct Surface final : WindowSurface {
            explicit Surface(StandInWindow& w) : w(w) {}
            void poll(std::vector<sf::Event>& events) override { w.poll(events); }
            void present() override { w.present(); }
            void finishDrawing() override { w.finishDrawing(); }
            void flushDrawing() override { w.flushDrawing(); }
            bool setSwapInterval(int interval) override { return w.setSwapInterval(interval); }
            StandInWindow& w;
        };
        struct OnMonitor final : WindowMonitor {
            explicit OnMonitor(StandInWindow& w) : w(w) {}
            std::optional<Monitor> changed() override { return w.monitorChanged(); }
            StandInWindow& w;
        };
        struct Controls final : WindowControls {
            explicit Controls(StandInWindow& w) : w(w) {}
            WindowVisibility::State visibility() override { return w.visibility(); }
            void toggleFullscreen() override { w.toggleFullscreen(); }
            void holdPointer(bool hold) override { w.holdPointer(hold); }
            StandInWindow& w;
        };
        return {std::make_unique<Surface>(*this), std::make_unique<OnMonitor>(*this),
                std::make_unique<Controls>(*this)};
    }
};

} // namespace fixtures
