// The keys that toggle fullscreen.
#include <gtest/gtest.h>

#include <SFML/Window/Event.hpp>

#include "display/window_ends.hpp"

namespace {

sf::Event key(sf::Event::EventType type, sf::Keyboard::Key code, bool alt = false) {
    // Zeroed first, so the control, shift and system flags, which no case sets, are false.
    sf::Event event{};
    event.type = type;
    event.key.code = code;
    event.key.alt = alt;
    return event;
}

// Alt makes no difference to F11 but is required with Enter. Releases don't count, so pressing a
// key and letting it go toggles once, not twice.
TEST(Fullscreen, F11AndAltEnterToggleItAndNothingElseDoes) {
    const struct {
        const char* what;
        sf::Event event;
        bool toggles;
    } cases[] = {
        {"F11", key(sf::Event::KeyPressed, sf::Keyboard::F11), true},
        {"Alt+F11", key(sf::Event::KeyPressed, sf::Keyboard::F11, true), true},
        {"Alt+Enter", key(sf::Event::KeyPressed, sf::Keyboard::Enter, true), true},
        {"Enter alone", key(sf::Event::KeyPressed, sf::Keyboard::Enter), false},
        {"F11 let go", key(sf::Event::KeyReleased, sf::Keyboard::F11), false},
        {"Alt+Enter let go", key(sf::Event::KeyReleased, sf::Keyboard::Enter, true), false},
        {"Alt+F10", key(sf::Event::KeyPressed, sf::Keyboard::F10, true), false},
        {"Alt+Space", key(sf::Event::KeyPressed, sf::Keyboard::Space, true), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowControls::isFullscreenKey(c.event), c.toggles) << c.what;
    sf::Event typed{};
    // sf::Event is a union in which text.unicode shares its storage with key.code, so the type has
    // to be checked before the key is read: here those bytes hold 13, a character and not a key.
    typed.type = sf::Event::TextEntered;
    typed.text.unicode = '\r';
    EXPECT_FALSE(WindowControls::isFullscreenKey(typed)) << "the Enter typed as text";
}

} // namespace
