#pragma once

#include <vector>

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/Window/Event.hpp>

#include "audio_output.hpp"
#include "crosshair.hpp"
#include "frame_pacer.hpp"
#include "game_clock.hpp"
#include "interface.hpp"
#include "level.hpp"
#include "music_player.hpp"
#include "particle_system.hpp"
#include "paused_look.hpp"
#include "round_pause.hpp"
#include "window_visibility.hpp"

// The three full-window rectangles the background shaders paint.
struct Backgrounds {
    Backgrounds();
    // Paints each rectangle whose shader did not load in a dark colour of its own.
    void paintUnshaded(const sf::Shader& startbshader, const sf::Shader& bshader,
                       const sf::Shader& lv3shader);

    sf::RectangleShape lv1rect;
    sf::RectangleShape lv2rect;
    sf::RectangleShape lv3rect;
};

// What a round plays with; created once and reused by every round.
struct PlayObjects {
    PlayObjects(const sf::Texture& crosshairTexture, const sf::Texture& crosshairTexture2);

    Level level;
    Interface interface;
    Crosshair crosshair;
    ParticleSystem particleSystem;
};

// Which backgrounds a frame shows for the time the current round has lasted.
struct BackgroundChoice {
    bool second;  // the second background instead of the first
    bool overlay; // the third drawn over the second
};
BackgroundChoice chooseBackground(sf::Time roundTime, sf::Time lv2Time, sf::Time lv3Time);
inline bool operator!=(BackgroundChoice a, BackgroundChoice b) {
    return a.second != b.second || a.overlay != b.overlay;
}

// True when one of this frame's events is a press of any button inside the button's bounds,
// the press's own position mapped to view coordinates.
bool buttonPressed(const std::vector<sf::Event>& events, const sf::RenderTarget& target,
                   const sf::Sprite& button);

class Game {
public:
    Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The whole life of the game: loads everything, then runs frames until the window closes.
    void run();

    // The steps of run(), callable one by one by tests and benchmarks.
    void loadResources();
    void loadShaders();
    void preparePlay(PlayObjects& play);
    void prepareTitle();
    std::vector<sf::Event>& pollEvents();
    void setShaderUniforms(sf::Time elapsed);
    void runFrame(Backgrounds& backgrounds, PlayObjects& play);
    // The frame's logic: the pause takes the window's events first; a paused round runs none.
    RoundPause::Change frameLogic(std::vector<sf::Event>& events, sf::Time elapsed,
                                  PlayObjects& play);
    // Instead of a frame when none is worth drawing: the window's events, then a short rest.
    void idle();
    // The logic of the frame's screens, in turn, with the frame's events.
    void screenLogic(const std::vector<sf::Event>& events, sf::Time elapsed, PlayObjects& play);
    void startScreenLogic(const std::vector<sf::Event>& events, PlayObjects& play);
    void playingLogic(const std::vector<sf::Event>& events, sf::Time elapsed, PlayObjects& play);
    void gameOverLogic(const std::vector<sf::Event>& events, PlayObjects& play);
    // Clears the window and draws the background the round's time calls for; returns which.
    BackgroundChoice beginFrame(Backgrounds& backgrounds);
    // Draws the frame's background again if the frame's logic changed which one it should be.
    void keepBackgroundCurrent(Backgrounds& backgrounds, BackgroundChoice drawn);
    BackgroundChoice currentBackground() const;
    BackgroundChoice drawBackground(Backgrounds& backgrounds);
    void drawScreen(PlayObjects& play);
    // Draws everything the game will draw once, unseen, so no later frame pays for a first draw.
    void warmUp(Backgrounds& backgrounds, PlayObjects& play);
    // Finishes the frame's drawing and shows it at its deadline.
    void present();
    // Waits until everything drawn so far is in the back buffer.
    void finishDrawing();

    sf::Font font;
    sf::Text titleText;
    GameClock shaderClock;
    GameClock roundClock;
    sf::Time lv2Time = sf::seconds(37.5f);
    sf::Time lv3Time = sf::seconds(75.f);
    sf::Shader startbshader;
    sf::Shader bshader;
    sf::Shader lv3shader;
    sf::Shader overlayPassShader; // bshader and lv3shader over it in one pass, when both loaded
    bool overlayInOnePass = false;
    sf::Texture crosshairTexture2;
    sf::Texture crosshairTexture;
    sf::Sprite buttonSprite2;
    sf::Texture buttonTexture2;
    sf::Music themeMusic;
    sf::Music menuMusic;
    bool startScreen = true;
    bool playing = false;
    bool gameOver = false;
    sf::Sprite buttonSprite;
    sf::Texture buttonTexture;
    GameClock spawnClock;
    sf::RenderWindow window;
    FramePacer framePacer; // keeps the frames at exactly 60 a second
    RoundPause roundPause; // holds the round while the player is away
    PausedLook pausedLook; // what the held round shows
    WindowVisibility windowVisibility;
    bool windowHidden = false; // as the system last said
    MusicPlayer musicPlayer;   // after the tracks, so it is gone before them
    AudioOutput audioOutput;   // after the tracks, which opened the audio device it follows

    void playMusic(sf::Music& music);
    void stopMusic(sf::Music& music);
    // The music and the pointer follow the round's pause.
    void followPause(RoundPause::Change change);

private:
    bool audioDevice = true;            // false on a machine where no audio device could be opened
    std::vector<sf::Event> frameEvents; // this frame's events, in order; never kept longer
};
