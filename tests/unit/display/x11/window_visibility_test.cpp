// Whether the window can be seen, on X: another client (a window manager, say) unmaps it, marks
// it hidden in its state as window managers that keep minimised windows mapped do, or wipes part
// of it; the game's question follows each.
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <SFML/Window/Window.hpp>

#include "display/window_visibility.hpp"
#include "target_fixtures.hpp"

// After SFML's headers: Xlib's macros clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Asks until `wanted` holds or two seconds have passed; returns the last answer.
WindowVisibility::State askUntil(WindowVisibility& visibility, const sf::Window& window,
                                 const std::function<bool(WindowVisibility::State)>& wanted) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    WindowVisibility::State state = visibility.check(window);
    while (!wanted(state) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state = visibility.check(window);
    }
    return state;
}

class XWindowVisibility : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixtures::haveDisplay()) << "needs an X display; scripts/test.sh starts one";
        other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        window.create(sf::VideoMode(320, 180), "Pebblenook visibility");
        handle = window.getSystemHandle();
        ASSERT_FALSE(askUntil(visibility, window, [](auto s) { return !s.hidden; }).hidden)
            << "the new window never showed";
    }
    void TearDown() override {
        window.close();
        if (other != nullptr)
            XCloseDisplay(other);
    }

    void setState(const std::vector<const char*>& names) {
        std::vector<Atom> atoms;
        for (const char* name : names)
            atoms.push_back(XInternAtom(other, name, False));
        XChangeProperty(other, handle, XInternAtom(other, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(atoms.data()),
                        static_cast<int>(atoms.size()));
        XSync(other, False);
    }

    Display* other = nullptr; // the other client
    sf::Window window;
    ::Window handle = 0;
    WindowVisibility visibility;
};

TEST_F(XWindowVisibility, FollowsWhatAnotherClientDoes) {
    const struct {
        const char* what;
        std::function<void()> act;
        bool hidden;
    } steps[] = {
        {"marked hidden, kept mapped",
         [this] {
             setState({"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_HIDDEN"});
         },
         true},
        {"marked otherwise", [this] { setState({"_NET_WM_STATE_ABOVE"}); }, false},
        {"unmapped",
         [this] {
             XUnmapWindow(other, handle);
             XSync(other, False);
         },
         true},
        {"mapped again",
         [this] {
             XMapWindow(other, handle);
             XSync(other, False);
         },
         false},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(
            askUntil(visibility, window, [&](auto s) { return s.hidden == step.hidden; }).hidden,
            step.hidden)
            << step.what;
    }
}

TEST_F(XWindowVisibility, AWipedWindowIsToldOnce) {
    // Whatever the window's mapping brought is taken first.
    askUntil(visibility, window, [](auto s) { return !s.exposed; });
    XClearArea(other, handle, 10, 10, 50, 50, True); // as a window dragged across it does
    XSync(other, False);
    EXPECT_TRUE(askUntil(visibility, window, [](auto s) { return s.exposed; }).exposed);
    EXPECT_FALSE(visibility.check(window).exposed) << "one wipe told twice";
}

} // namespace
