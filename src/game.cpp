#include "game.hpp"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <utility>

#include <AL/alc.h>

#include <SFML/Graphics/View.hpp>
#include <SFML/Window/Mouse.hpp>
#include <SFML/Window/VideoMode.hpp>

#include "display/display_check.hpp"
#include "display/window_fit.hpp"
#include "files/runtime_file.hpp"

#ifdef PEBBLENOOK_TRACE_COUNTS
#include <algorithm>

#include <SFML/System/Clock.hpp>
#endif

namespace {

constexpr unsigned kWindowWidth = 1920;  // pixels; also the size of the view
constexpr unsigned kWindowHeight = 1080; // pixels
constexpr const char* kTitle = "Pebblenook";

constexpr const char* kThemeMusicPath = "./sounds/theme.ogg";
constexpr const char* kMenuMusicPath = "./sounds/menu.ogg";
constexpr const char* kPlayer1Path = "./assets/player1.png";
constexpr const char* kPlayer2Path = "./assets/player2.png";
constexpr const char* kFontPath = "./assets/Prompt-Regular.ttf";

constexpr float kButtonScale = 0.3f;
constexpr unsigned kButtonOriginShift = 20; // texture pixels added to the upper layer's origin
const sf::Vector2f kButtonLowerOffset{-20.f, -22.f}; // lower layer relative to the upper one
const sf::Vector2f kGameOverButton{980.f, 700.f};    // upper layer on the game-over screen
const sf::Vector2f kGameOverButton2{960.f, 680.f};   // lower layer on the game-over screen

constexpr unsigned kTitleSize = 50;
const sf::Vector2f kTitlePosition{825.f, 300.f};

const sf::Vector2f kViewSize{static_cast<float>(kWindowWidth), static_cast<float>(kWindowHeight)};
const sf::Vector2u kFieldSize{kWindowWidth, kWindowHeight};

// The window opens at the size it will keep, so a window manager has nothing to change.
sf::VideoMode openingMode() {
    const sf::Vector2u size = WindowFit::openingSize(kFieldSize);
    return sf::VideoMode(size.x, size.y, DisplayCheck::windowBitsPerPixel());
}

} // namespace

PlayObjects::PlayObjects(const sf::Texture& crosshairTexture, const sf::Texture& crosshairTexture2)
    : crosshair(crosshairTexture, crosshairTexture2) {}

void setUpButton(sf::Sprite& buttonSprite, const sf::Texture& buttonTexture,
                 sf::Sprite& buttonSprite2, const sf::Texture& buttonTexture2) {
    buttonSprite.setTexture(buttonTexture);
    buttonSprite.setScale(kButtonScale, kButtonScale);
    buttonSprite2.setTexture(buttonTexture2);
    buttonSprite2.setScale(kButtonScale, kButtonScale);

    const sf::Vector2u size = buttonTexture.getSize();
    const sf::Vector2u size2 = buttonTexture2.getSize();
    // Integer halves: an odd size rounds down before the shift is added.
    buttonSprite.setOrigin(static_cast<float>(size.x / 2 + kButtonOriginShift),
                           static_cast<float>(size.y / 2 + kButtonOriginShift));
    buttonSprite2.setOrigin(static_cast<float>(size2.x / 2), static_cast<float>(size2.y / 2));
}

bool buttonPressed(const std::vector<sf::Event>& events, const sf::RenderTarget& target,
                   const sf::Sprite& button) {
    const sf::FloatRect bounds = button.getGlobalBounds();
    for (const sf::Event& event : events) {
        if (event.type != sf::Event::MouseButtonPressed)
            continue;
        const sf::Vector2f point =
            target.mapPixelToCoords({event.mouseButton.x, event.mouseButton.y});
        if (bounds.contains(point))
            return true;
    }
    return false;
}

Game::Game(LoopEnds ends)
    : window(openingMode(), kTitle, sf::Style::Default, sf::ContextSettings()),
      frameLoop(ends.window(window), std::move(ends.timing)) {
    // The field, whatever size the window has: SFML's default view takes the window's size as
    // it was when the window was made, which a window manager may already have changed.
    window.setView(sf::View(sf::FloatRect({0.f, 0.f}, kViewSize)));
    WindowFit::apply(window, kFieldSize);
    frameLoop.followMonitor();
    // The music members opened the audio device; without one there is nothing to play.
    audioDevice = alcGetCurrentContext() != nullptr;
}

// Without an audio device a streaming track fails on every call from its own thread, and those
// failures would race the rest of the game's error output; a silent game simply leaves it alone.
void Game::playMusic(sf::Music& music) {
    if (audioDevice)
        musicPlayer.play(music);
}

void Game::stopMusic(sf::Music& music) {
    if (audioDevice)
        musicPlayer.stop(music);
}

void Game::run() {
    prepare();
    const FrameLoop::Screens loopScreens = screens();
    while (window.isOpen())
        frameLoop.runFrame(loopScreens);
}

void Game::prepare(bool warm) {
    loadResources();
    backgrounds.load();
    // One seed for the whole run; every later draw continues its sequence.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    play = std::make_unique<PlayObjects>(crosshairTexture, crosshairTexture2);
    preparePlay();
    prepareTitle();
    // The music starts decoding while the drawing warms up, not during the first frame.
    playMusic(menuMusic);
    if (warm)
        warmUp();
}

void Game::loadResources() {
    // Missing music or images leave those members empty; the game goes on without them. Without
    // an audio device there is nothing to play the music on, and nothing is read for it.
    if (audioDevice) {
        RuntimeFile::openMusic(themeMusic, kThemeMusicPath);
        RuntimeFile::openMusic(menuMusic, kMenuMusicPath);
    }
    RuntimeFile::loadTexture(buttonTexture, kPlayer1Path);
    RuntimeFile::loadTexture(buttonTexture2, kPlayer2Path);
    RuntimeFile::loadTexture(crosshairTexture, kPlayer1Path);
    RuntimeFile::loadTexture(crosshairTexture2, kPlayer2Path);
    setUpButton(buttonSprite, buttonTexture, buttonSprite2, buttonTexture2);
}

void Game::preparePlay() {
    play->interface.loadFont();
    play->interface.setLifeTexture(buttonTexture);
    // Read and decoded with or without an audio device: a missing or damaged sound is reported
    // either way.
    play->level.loadSounds();
}

void Game::prepareTitle() {
    RuntimeFile::loadFont(font, kFontPath);
    pausedLook.setFont(font);
    titleText.setFont(font);
    titleText.setString(kTitle);
    titleText.setCharacterSize(kTitleSize);
    titleText.setPosition(kTitlePosition);
}

FrameLoop::Screens Game::screens() {
    return {[this] { return playing(); },
            [this] { drawBackground(); },
            [this](const std::vector<sf::Event>& events) { screenLogic(events); },
            [this](bool paused) { drawScreen(paused); },
            [this](RoundPause::Change change) { followPause(change); },
            [this](DrawingBudget::Detail detail) { backgrounds.setDetail(detail); }};
}

// The frame's time is read once, here, at its start; a paused round's clocks stand still.
void Game::drawBackground() {
    frameElapsed = shaderClock.getElapsedTime();
    backgrounds.setUniforms(shaderClock.getElapsedTime(), frameElapsed, window.getSize());
    window.clear(sf::Color(0, 0, 0, 255));
    drawnBackground = backgrounds.draw(window, roundClock.getElapsedTime());
}

void Game::followPause(RoundPause::Change change) {
    if (change == RoundPause::Change::None)
        return;
    const bool paused = change == RoundPause::Change::Paused;
    if (audioDevice) {
        for (sf::Music* music : {&themeMusic, &menuMusic}) {
            if (paused)
                musicPlayer.pause(*music);
            else
                musicPlayer.resume(*music);
        }
    }
    // The player needs the pointer to click back into the round; the crosshair is frozen.
    window.setMouseCursorVisible(paused);
}

void Game::screenLogic(const std::vector<sf::Event>& events) {
    // Each screen is looked at in its turn, so a screen change takes effect within this frame.
    // The events belong to the screen that was showing when they came: a screen that takes over
    // during the frame runs without them, so one press never acts twice.
    const std::vector<sf::Event> none;
    const Screen shown = screen;
    if (screen == Screen::Start)
        startScreenLogic(events);
    if (screen == Screen::Playing)
        playingLogic(shown == Screen::Playing ? events : none);
    if (screen == Screen::GameOver)
        gameOverLogic(shown == Screen::GameOver ? events : none);
}

void Game::startScreenLogic(const std::vector<sf::Event>& events) {
    // The button sits at the centre of the view whatever the window's size.
    const sf::Vector2f centre = window.getView().getCenter();
    buttonSprite.setPosition(centre);
    buttonSprite2.setPosition(centre + kButtonLowerOffset);

    if (buttonPressed(events, window, buttonSprite)) {
        screen = Screen::Playing;
        playMusic(themeMusic);
        play->level.difficultyClock.restart();
        roundClock.restart();
    }
}

void Game::playingLogic(const std::vector<sf::Event>& events) {
    window.setMouseCursorVisible(false);
    for (const sf::Event& event : events)
        play->level.handleClick(event, window);

    const sf::Vector2f mousePos = window.mapPixelToCoords(sf::Mouse::getPosition(window));
    const sf::Color color = play->particleSystem.randomColor();
    play->particleSystem.emit(mousePos, color);
    play->particleSystem.update();

    if (spawnClock.getElapsedTime() > sf::seconds(play->level.spawnInterval)) {
        if (std::rand() % 2 == 0)
            play->level.spawnAllied();
        else
            play->level.spawnEnemy();
        spawnClock.restart();
    }

    play->crosshair.update(window, frameElapsed.asSeconds());
    play->level.update();
    play->interface.update(play->level.score, play->level.lives);
    play->level.increaseDifficulty();

    // Lives fall by at most one a frame, so they always pass through exactly 0.
    if (play->level.lives == 0) {
        screen = Screen::GameOver;
        stopMusic(themeMusic);
        stopMusic(menuMusic);
        playMusic(menuMusic);
    }
}

void Game::gameOverLogic(const std::vector<sf::Event>& events) {
    window.setMouseCursorVisible(true);
    play->interface.showGameOver(play->level.score);
    buttonSprite.setPosition(kGameOverButton);
    buttonSprite2.setPosition(kGameOverButton2);

    if (buttonPressed(events, window, buttonSprite)) {
        screen = Screen::Playing;
        playMusic(themeMusic);
        play->level.reset();
        roundClock.restart();
        // This frame is already drawn as the new round's: it shows its score and lives.
        play->interface.update(play->level.score, play->level.lives);
    }
}

void Game::drawScreen(bool paused) {
    // A click that starts or restarts a round restarts the round's clock, which may call for
    // another background than the one drawn before the click was read.
    if (backgrounds.choose(roundClock.getElapsedTime()) != drawnBackground)
        drawBackground();
    switch (screen) {
    case Screen::Start:
        window.draw(titleText);
        window.draw(buttonSprite2);
        window.draw(buttonSprite);
        break;
    case Screen::Playing:
        play->particleSystem.draw(window);
        play->level.draw(window);
        window.draw(play->crosshair.sprite2);
        window.draw(play->crosshair.sprite);
        play->interface.draw(window);
        break;
    case Screen::GameOver:
        play->interface.drawGameOver(window);
        window.draw(buttonSprite2);
        window.draw(buttonSprite);
        break;
    }
    if (paused)
        window.draw(pausedLook);

#ifdef PEBBLENOOK_TRACE_COUNTS
    // Soak runs: the most particles and targets alive in each second of play.
    static sf::Clock traceClock;
    static std::size_t mostParticles = 0, mostTargets = 0;
    if (screen == Screen::Playing) {
        mostParticles = std::max(mostParticles, play->particleSystem.particles.size());
        mostTargets = std::max(mostTargets, play->level.agents.size());
        if (traceClock.getElapsedTime() >= sf::seconds(1.f)) {
            std::cerr << "counts particles=" << mostParticles << " targets=" << mostTargets
                      << std::endl;
            mostParticles = mostTargets = 0;
            traceClock.restart();
        }
    }
#endif
}

// The software renderer builds machine code for each kind of draw the first time it meets it,
// which costs the first frame of a screen or background many milliseconds. Everything is drawn
// here once into the back buffer, which is cleared before anything is shown.
void Game::warmUp() {
    backgrounds.setUniforms(shaderClock.getElapsedTime(), shaderClock.getElapsedTime(),
                            window.getSize());
    backgrounds.drawEachPhase(window, [this] { frameLoop.finishDrawing(); });

    // Every glyph the score can show, at the sizes of the HUD and the game-over screen.
    constexpr int kEveryDigit = -1234567890;
    play->interface.update(kEveryDigit, play->level.lives);
    play->interface.showGameOver(kEveryDigit);
    Particle dot;
    dot.shape.setRadius(2.f);
    dot.shape.setPosition(window.getView().getCenter());
    play->particleSystem.particles.push_back(dot);
    const Screen shown = screen;
    for (const Screen each : {Screen::Start, Screen::Playing, Screen::GameOver}) {
        screen = each;
        drawScreen(false);
        frameLoop.finishDrawing();
    }
    screen = shown;
    window.draw(pausedLook);
    frameLoop.finishDrawing();
    play->particleSystem.particles.clear();
    play->interface.update(play->level.score, play->level.lives);

    // A black frame shown before the first real one: the first present of a window sets up
    // its copy to the screen, which would otherwise cost the first frame tens of milliseconds.
    // Shown three times in a row, it also tells the pacer whether presents wait for the refresh.
    frameLoop.learnMonitor([this] { window.clear(sf::Color(0, 0, 0, 255)); });
}
