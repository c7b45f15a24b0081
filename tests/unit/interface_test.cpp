/*
 * Checks the on-screen texts and life icon of a game in two ways. The plain tests read strings,
 * sizes, positions and pointers straight from the members of Interface, without loading a font.
 * The fixture tests load a real font, draw into an off-screen canvas, copy it to an image and
 * count pixels there. Those tests therefore need a working graphics context and the font file.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "interface.hpp"

namespace {

// The game's own font may not be built yet; any TrueType font shows where the texts land.
constexpr const char* kTestFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Compares the font by address: the text must refer to the very font object passed in, not an
// equal copy.
void expectText(const sf::Text& text, const sf::Font& font, const std::string& string,
                unsigned size, sf::Vector2f position) {
    EXPECT_EQ(text.getString().toAnsiString(), string);
    EXPECT_EQ(text.getCharacterSize(), size);
    EXPECT_EQ(text.getPosition(), position);
    EXPECT_EQ(text.getOrigin(), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(text.getFont(), &font);
}

// A solid red texture, so the icon's pixels are easy to tell from white text.
sf::Texture redTexture(unsigned size) {
    sf::Image image;
    image.create(size, size, sf::Color::Red);
    sf::Texture texture;
    // Has to be EXPECT: the ASSERT macros return without a value, which does not compile in a
    // function that returns a texture.
    EXPECT_TRUE(texture.loadFromImage(image));
    return texture;
}

// Renders one frame of the HUD or the game-over texts onto a black window-sized canvas.
class InterfaceDrawing : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test draws with a missing font
    // or canvas.
    void SetUp() override {
        ASSERT_TRUE(interface.font.loadFromFile(kTestFontPath));
        ASSERT_TRUE(canvas.create(1920, 1080));
        // The sprite keeps a pointer to the texture, not a copy, so the texture is a fixture
        // member that lives through the whole test.
        icon = redTexture(200); // 20 x 20 window pixels at scale 0.1
        interface.setLifeTexture(icon);
    }

    template <typename DrawFn> sf::Image render(DrawFn drawFn) {
        canvas.clear(sf::Color::Black);
        drawFn(canvas);
        // Finishes the frame; the canvas texture is only ready to be read after this call.
        canvas.display();
        return canvas.getTexture().copyToImage();
    }

    // Matches the exact colour, so blended edge pixels of a glyph don't count. The area must lie
    // inside the image, as getPixel does no bounds check.
    static int countPixels(const sf::Image& image, sf::IntRect area, sf::Color color) {
        int count = 0;
        for (int y = area.top; y < area.top + area.height; ++y)
            for (int x = area.left; x < area.left + area.width; ++x)
                if (image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)) == color)
                    ++count;
        return count;
    }

    // Counts whatever is not pure black, which catches the grey, smoothed edges of glyphs as well
    // as their white cores.
    static int litPixels(const sf::Image& image, sf::IntRect area) {
        return area.width * area.height - countPixels(image, area, sf::Color::Black);
    }

    static sf::IntRect area(const sf::Text& text) {
        return static_cast<sf::IntRect>(text.getGlobalBounds());
    }

    Interface interface;
    sf::RenderTexture canvas;
    sf::Texture icon;
    // Icon position plus its scaled size: 200 * 0.1 = 20 pixels a side, so a fully visible icon
    // gives 20 * 20 = 400 red pixels.
    const sf::IntRect iconArea{1770, 60, 20, 20};
};

} // namespace

TEST(Interface, hudShowsScoreAndLivesWithTheirPrefixes) {
    struct Case {
        int score;
        int lives;
        std::string scoreString;
        std::string livesString;
    };
    const Case cases[] = {
        {0, 3, "SCORE 0", "X 3"},
        {3, 0, "SCORE 3", "X 0"},
        {-100, 2, "SCORE -100", "X 2"},
        {INT_MAX, 1, "SCORE 2147483647", "X 1"},
        {INT_MIN, -1, "SCORE -2147483648", "X -1"},
    };
    Interface interface;
    for (const Case& c : cases) {
        // Names the failing row, since a failure inside expectText reports the helper's own line.
        SCOPED_TRACE(c.scoreString);
        // One object for all rows: each call must replace what the previous one left.
        interface.update(c.score, c.lives);
        expectText(interface.scoreText, interface.font, c.scoreString, 30, {50.f, 50.f});
        expectText(interface.livesText, interface.font, c.livesString, 30, {1700.f, 50.f});
    }
}

TEST(Interface, gameOverShowsTitleLabelAndFinalScore) {
    struct Case {
        int score;
        std::string scoreString;
    };
    // INT_MIN has no positive counterpart in int, so formatting that negates the score first would
    // overflow on the last row.
    const Case cases[] = {
        {0, "0"}, {350, "350"}, {-100, "-100"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
    };
    Interface interface;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scoreString);
        interface.showGameOver(c.score);
        expectText(interface.finalScoreText, interface.font, c.scoreString, 60, {1080.f, 400.f});
        expectText(interface.gameOverText, interface.font, "GAME OVER", 120, {600.f, 200.f});
        expectText(interface.youScoreText, interface.font, "You Score", 60, {750.f, 400.f});
    }
}

// Uses a different score for each call, so a text shared between the two screens would show the
// wrong number.
TEST(Interface, hudAndGameOverTextsAreIndependent) {
    Interface interface;
    interface.update(50, 2);
    interface.showGameOver(-100);
    EXPECT_EQ(interface.scoreText.getString().toAnsiString(), "SCORE 50");
    interface.update(100, 1);
    EXPECT_EQ(interface.finalScoreText.getString().toAnsiString(), "-100");
}

TEST(Interface, lifeIconShowsTheWholeTextureSmallAtTheTopRight) {
    // Declared before the interface so that it outlives the sprite pointing to it.
    const sf::Texture texture = redTexture(64);
    Interface interface;
    interface.setLifeTexture(texture);
    EXPECT_EQ(interface.lifeSprite.getTexture(), &texture);
    EXPECT_EQ(interface.lifeSprite.getTextureRect(), sf::IntRect(0, 0, 64, 64));
    EXPECT_EQ(interface.lifeSprite.getScale(), sf::Vector2f(0.1f, 0.1f));
    EXPECT_EQ(interface.lifeSprite.getPosition(), sf::Vector2f(1770.f, 60.f));
}

TEST_F(InterfaceDrawing, beforeAnyUpdateOnlyTheIconShows) {
    const sf::Image image = render([&](sf::RenderTarget& target) { interface.draw(target); });
    EXPECT_EQ(countPixels(image, iconArea, sf::Color::Red), 400);
    // The same 400 over the whole canvas means that nothing is lit outside the icon.
    EXPECT_EQ(litPixels(image, {0, 0, 1920, 1080}), 400);
}

TEST_F(InterfaceDrawing, hudDrawsBothTextsWithTheIconOnTop) {
    // A long count runs under the icon: the icon must be drawn after the text.
    interface.update(-100, 1000000);
    const sf::Image textOnly =
        render([&](sf::RenderTarget& target) { target.draw(interface.livesText); });
    // Guards the last check: without text under the icon, the drawing order would make no
    // difference to the red count.
    ASSERT_GT(litPixels(textOnly, iconArea), 0) << "the count should reach under the icon";

    const sf::Image image = render([&](sf::RenderTarget& target) { interface.draw(target); });
    EXPECT_GT(litPixels(image, area(interface.scoreText)), 0);
    EXPECT_GT(litPixels(image, area(interface.livesText)), 0);
    // Text drawn over the icon would replace some red pixels and bring the count below 400.
    EXPECT_EQ(countPixels(image, iconArea, sf::Color::Red), 400);
}

TEST_F(InterfaceDrawing, gameOverDrawsItsThreeTextsAndNoHud) {
    // Gives the score text a real area; with an empty string the check for no lit pixels there
    // would pass without proving anything.
    interface.update(-100, 3);
    interface.showGameOver(-100);
    const sf::Image image =
        render([&](sf::RenderTarget& target) { interface.drawGameOver(target); });
    EXPECT_GT(litPixels(image, area(interface.gameOverText)), 0);
    EXPECT_GT(litPixels(image, area(interface.youScoreText)), 0);
    EXPECT_GT(litPixels(image, area(interface.finalScoreText)), 0);
    EXPECT_EQ(litPixels(image, area(interface.scoreText)), 0);
    EXPECT_EQ(litPixels(image, iconArea), 0);
}
