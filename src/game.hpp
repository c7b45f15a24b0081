#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/Window/Event.hpp>

#include "backgrounds/backgrounds.hpp"
#include "crosshair.hpp"
#include "display/window_ends.hpp"
#include "interface.hpp"
#include "level.hpp"
#include "pacing/frame_loop.hpp"
#include "particle_system.hpp"
#include "round_time/game_clock.hpp"
#include "round_time/paused_look.hpp"
#include "sound/audio_output.hpp"
#include "sound/music_player.hpp"

// What a round plays with; created once and reused by every round.
struct PlayObjects {
    PlayObjects(const sf::Texture& crosshairTexture, const sf::Texture& crosshairTexture2);

    Level level;
    Interface interface;
    Crosshair crosshair;
    ParticleSystem particleSystem;
};

// The start and restart button's two layers on their images: scaled, and their origins set so that
// the upper layer's bounds, which are the button's clickable area, stand around its position.
void setUpButton(sf::Sprite& buttonSprite, const sf::Texture& buttonTexture,
                 sf::Sprite& buttonSprite2, const sf::Texture& buttonTexture2);

// True when one of this frame's events is a press of any button inside the button's bounds,
// the press's own position mapped to view coordinates.
bool buttonPressed(const std::vector<sf::Event>& events, const sf::RenderTarget& target,
                   const sf::Sprite& button);

// How the game's frame loop reaches the window and the time: the real window's ends and real time
// when the game is played; tests give stand-ins, so their game never asks the system for them.
struct LoopEnds {
    std::function<WindowEnds(sf::RenderWindow&)> window = windowEndsOf;
    FramePacer::Timing timing = FramePacer::realTiming();
};

// The game: its window and everything that outlives a round, and its three screens (start,
// playing, game over), whose logic and drawing the frame loop calls once a frame.
class Game {
public:
    // Which screen shows; exactly one at a time.
    enum class Screen { Start, Playing, GameOver };

    explicit Game(LoopEnds ends = {});
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The whole life of the game: loads everything, then runs frames until the window closes.
    void run();

    bool windowOpen() const { return window.isOpen(); }
    bool startScreen() const { return screen == Screen::Start; }
    bool playing() const { return screen == Screen::Playing; }
    bool gameOver() const { return screen == Screen::GameOver; }

private:
    friend class GameSeam; // how tests and benchmarks reach the game's parts

    // Everything run() does before its first frame; `warm` draws everything once, unseen.
    void prepare(bool warm = true);
    void loadResources();
    void preparePlay();
    void prepareTitle();
    // Draws everything the game will draw once, unseen, so no later frame pays for a first draw.
    void warmUp();

    // What the frame loop calls, in its order.
    FrameLoop::Screens screens();
    void drawBackground();
    void screenLogic(const std::vector<sf::Event>& events);
    void startScreenLogic(const std::vector<sf::Event>& events);
    void playingLogic(const std::vector<sf::Event>& events);
    void gameOverLogic(const std::vector<sf::Event>& events);
    void drawScreen(bool paused);
    // The music and the pointer follow the round's pause.
    void followPause(RoundPause::Change change);

    void playMusic(sf::Music& music);
    void stopMusic(sf::Music& music);

    sf::Font font;
    sf::Text titleText;
    GameClock shaderClock;
    GameClock roundClock;
    Backgrounds backgrounds; // the three shaders, their rectangles and the round times they follow
    sf::Texture crosshairTexture2;
    sf::Texture crosshairTexture;
    sf::Sprite buttonSprite2;
    sf::Texture buttonTexture2;
    sf::Music themeMusic;
    sf::Music menuMusic;
    Screen screen = Screen::Start;
    sf::Sprite buttonSprite;
    sf::Texture buttonTexture;
    GameClock spawnClock;
    sf::RenderWindow window;
    FrameLoop frameLoop;
    std::unique_ptr<PlayObjects> play; // from the preparation on
    PausedLook pausedLook;             // what the held round shows
    MusicPlayer musicPlayer;           // after the tracks, so it is gone before them
    AudioOutput audioOutput;           // after the tracks, which opened the audio device it follows

    bool audioDevice = true;            // false on a machine where no audio device could be opened
    sf::Time frameElapsed;              // the shader clock's time, read once at the frame's start
    BackgroundChoice drawnBackground{}; // what the frame's background shows
};
