#pragma once

// How tests and benchmarks reach the game's parts: the one friend of Game. Everything here is
// the game's own; nothing runs a step of its frame in another way.

#include <vector>

#include "game.hpp"

class GameSeam {
public:
    explicit GameSeam(Game& game) : game(game), loopScreens(game.screens()) {}

    sf::RenderWindow& window() { return game.window; }
    FrameLoop& loop() { return game.frameLoop; }
    // One turn of the game's loop, as run() turns it.
    void runFrame() { game.frameLoop.runFrame(loopScreens); }
    const FrameLoop::Screens& screens() const { return loopScreens; }

    Backgrounds& backgrounds() { return game.backgrounds; }
    PlayObjects& play() { return *game.play; }
    GameClock& shaderClock() { return game.shaderClock; }
    GameClock& roundClock() { return game.roundClock; }
    GameClock& spawnClock() { return game.spawnClock; }
    sf::Music& themeMusic() { return game.themeMusic; }
    sf::Music& menuMusic() { return game.menuMusic; }
    MusicPlayer& musicPlayer() { return game.musicPlayer; }
    const sf::Texture& crosshairTexture() const { return game.crosshairTexture; }
    const sf::Texture& crosshairTexture2() const { return game.crosshairTexture2; }
    Game::Screen screen() const { return game.screen; }
    void setScreen(Game::Screen screen) { game.screen = screen; }

    // What run() does before its loop; without `warm` nothing is drawn unseen first.
    void prepare(bool warm = true) { game.prepare(warm); }
    void playMusic(sf::Music& music) { game.playMusic(music); }

    // The screens' own steps, for benchmarks that time each part of a frame.
    void drawBackground() { game.drawBackground(); }
    void drawScreen(bool paused = false) { game.drawScreen(paused); }
    void screenLogic(const std::vector<sf::Event>& events) { game.screenLogic(events); }

private:
    Game& game;
    const FrameLoop::Screens loopScreens;
};
