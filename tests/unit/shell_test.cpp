#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include "backgrounds/backgrounds.hpp"
#include "game.hpp"
#include "screen_map.hpp"

namespace {

// A background whose shader did not load is painted dark, so white text reads on every phase
// of a round; a background whose shader loaded keeps the white fill its shader paints over.
TEST(Backgrounds, WithoutTheirShadersTheyArePaintedDark) {
    Backgrounds backgrounds;
    ASSERT_TRUE(backgrounds.bshader.loadFromMemory("void main() { gl_FragColor = vec4(1.0); }",
                                                   sf::Shader::Fragment));
    backgrounds.paintUnshaded();
    EXPECT_EQ(backgrounds.lv2rect.getFillColor(), sf::Color::White);

    Backgrounds unshaded;
    unshaded.paintUnshaded();
    EXPECT_EQ(backgrounds.lv1rect.getFillColor(), unshaded.lv1rect.getFillColor());
    EXPECT_EQ(unshaded.lv1rect.getFillColor().a, 255); // drawn without blending
    EXPECT_EQ(unshaded.lv2rect.getFillColor().a, 255);
    // Each phase as the game draws it: the first, the second, the third over the second.
    const sf::Time phases[] = {unshaded.lv2Time - sf::seconds(1.f), unshaded.lv2Time,
                               unshaded.lv3Time + sf::seconds(1.f)};
    sf::RenderTexture canvas;
    ASSERT_TRUE(canvas.create(16, 9));
    canvas.setView(sf::View(sf::FloatRect(0.f, 0.f, 1920.f, 1080.f)));
    for (std::size_t phase = 0; phase < std::size(phases); ++phase) {
        canvas.clear(sf::Color::Black);
        unshaded.draw(canvas, phases[phase]);
        canvas.display();
        const sf::Color c = canvas.getTexture().copyToImage().getPixel(8, 4);
        const double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        EXPECT_GT(luma, 5.0) << "phase " << phase << " is black";
        EXPECT_LT(luma, 60.0) << "phase " << phase << " too bright for white text";
    }
}

sf::Event press(int x, int y, sf::Mouse::Button button = sf::Mouse::Left) {
    sf::Event event;
    event.type = sf::Event::MouseButtonPressed;
    event.mouseButton = {button, x, y};
    return event;
}

sf::Event release(int x, int y) {
    sf::Event event = press(x, y);
    event.type = sf::Event::MouseButtonReleased;
    return event;
}

sf::Event move(int x, int y) {
    sf::Event event;
    event.type = sf::Event::MouseMoved;
    event.mouseMove = {x, y};
    return event;
}

// The start button as the game builds it from a 300 px image, standing at the view's centre, where
// the start screen puts it: it covers [909, 999) x [489, 579).
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(texture.create(300, 300));
        setUpButton(button, texture, lower, texture);
        button.setPosition(960.f, 540.f);
        ASSERT_EQ(sf::IntRect(button.getGlobalBounds()), screen::kStartButtonImage);
        ASSERT_TRUE(target.create(1920, 1080));
    }

    sf::Texture texture;
    sf::Sprite button;
    sf::Sprite lower;
    sf::RenderTexture target;
};

TEST_F(ButtonTest, PressInsideBoundsOfAnyButton) {
    struct Case {
        std::vector<sf::Event> events;
        bool pressed;
        const char* what;
    };
    const Case cases[] = {
        {{press(909, 489)}, true, "top left edge is inside"},
        {{press(998, 578)}, true, "last pixel inside"},
        {{press(999, 540)}, false, "right edge is outside"},
        {{press(960, 579)}, false, "bottom edge is outside"},
        {{press(908, 540)}, false, "left of the button"},
        {{press(960, 540, sf::Mouse::Right)}, true, "right button"},
        {{press(960, 540, sf::Mouse::Middle)}, true, "middle button"},
        {{release(960, 540)}, false, "a release is not a press"},
        {{move(960, 540)}, false, "a move is not a press"},
        {{press(960, 540), move(10, 10), release(10, 10)},
         true,
         "later events do not hide a press"},
        {{press(10, 10), move(960, 540)}, false, "moving onto the button after a press outside"},
        {{}, false, "no events"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buttonPressed(c.events, target, button), c.pressed) << c.what;
}

TEST_F(ButtonTest, PressPositionIsMappedThroughAResizedWindow) {
    // A window shrunk to 1280 x 720 still shows the whole 1920 x 1080 view.
    sf::RenderTexture small;
    ASSERT_TRUE(small.create(1280, 720));
    small.setView(sf::View(sf::FloatRect(0.f, 0.f, 1920.f, 1080.f)));

    EXPECT_TRUE(buttonPressed({press(640, 360)}, small, button));  // view (960, 540)
    EXPECT_FALSE(buttonPressed({press(960, 540)}, small, button)); // view (1440, 810)
    EXPECT_TRUE(buttonPressed({press(960, 540)}, target, button));
}

} // namespace
