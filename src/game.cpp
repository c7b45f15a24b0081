#include "game.hpp"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>

#include <AL/alc.h>

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/OpenGL.hpp>
// Windows' own headers, which OpenGL's bring in there, make `interface` a macro.
#undef interface
#include <SFML/Graphics/View.hpp>
#include <SFML/Window/Mouse.hpp>
#include <SFML/Window/VideoMode.hpp>

#include "display_check.hpp"
#include "overlay_pass.hpp"
#include "refresh_rate.hpp"
#include "runtime_file.hpp"
#include "swap_interval.hpp"
#include "window_fit.hpp"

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
constexpr const char* kBshaderPath = "./shaders/bshader.frag";
constexpr const char* kStartbshaderPath = "./shaders/startbshader.frag";
constexpr const char* kLv3shaderPath = "./shaders/lv3shader.frag";
constexpr const char* kShaderError = "Error al cargar el shader";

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

// A background whose shader did not load is painted in a colour close to that shader's average,
// so the white texts still read. The first two are drawn opaque; the third, like its shader,
// lets the second show through.
const sf::Color kLv1Plain{19, 34, 67};
const sf::Color kLv2Plain{41, 8, 19};
const sf::Color kLv3Plain{100, 23, 7, 48};

bool loaded(const sf::Shader& shader) { return shader.getNativeHandle() != 0; }

// A shader that did not load is left out of the draw: its rectangle shows its plain colour, and
// on a system without shaders SFML would otherwise complain at every frame.
sf::RenderStates shaded(const sf::Shader& shader, const sf::BlendMode& blend) {
    return sf::RenderStates(blend, sf::Transform::Identity, nullptr,
                            loaded(shader) ? &shader : nullptr);
}

// The first two backgrounds paint every pixel fully opaque over a cleared frame, so blending
// them would change no pixel; skipping it saves a read of the whole frame on a software renderer.
sf::RenderStates opaque(const sf::Shader& shader) { return shaded(shader, sf::BlendNone); }

void loadShader(sf::Shader& shader, const char* path) {
    if (!RuntimeFile::loadShader(shader, path, sf::Shader::Fragment))
        std::cout << kShaderError << std::endl;
}

} // namespace

Backgrounds::Backgrounds() : lv1rect(kViewSize), lv2rect(kViewSize), lv3rect(kViewSize) {}

void Backgrounds::paintUnshaded(const sf::Shader& startbshader, const sf::Shader& bshader,
                                const sf::Shader& lv3shader) {
    if (!loaded(startbshader))
        lv1rect.setFillColor(kLv1Plain);
    if (!loaded(bshader))
        lv2rect.setFillColor(kLv2Plain);
    if (!loaded(lv3shader))
        lv3rect.setFillColor(kLv3Plain);
}

PlayObjects::PlayObjects(const sf::Texture& crosshairTexture, const sf::Texture& crosshairTexture2)
    : crosshair(crosshairTexture, crosshairTexture2) {}

BackgroundChoice chooseBackground(sf::Time roundTime, sf::Time lv2Time, sf::Time lv3Time) {
    return {!(roundTime < lv2Time), roundTime > lv3Time};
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

Game::Game() : window(openingMode(), kTitle, sf::Style::Default, sf::ContextSettings()) {
    // The field, whatever size the window has: SFML's default view takes the window's size as
    // it was when the window was made, which a window manager may already have changed.
    window.setView(sf::View(sf::FloatRect({0.f, 0.f}, kViewSize)));
    WindowFit::apply(window, kFieldSize);
    // A screen of a whole multiple of 60 Hz paces the frames itself; elsewhere sync stays off.
    const double refreshHz = RefreshRate::of(window);
    const int interval = FramePacer::swapIntervalFor(refreshHz);
    framePacer.setScreen(refreshHz,
                         interval > 0 && SwapInterval::set(window, interval) ? interval : 0);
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
    loadResources();
    Backgrounds backgrounds;
    loadShaders();
    backgrounds.paintUnshaded(startbshader, bshader, lv3shader);

    // One seed for the whole run; every later draw continues its sequence.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    PlayObjects play(crosshairTexture, crosshairTexture2);
    preparePlay(play);

    prepareTitle();
    // The music starts decoding while the drawing warms up, not during the first frame.
    playMusic(menuMusic);
    warmUp(backgrounds, play);

    while (window.isOpen())
        runFrame(backgrounds, play);
}

void Game::loadResources() {
    // Missing music or images leave those members empty; the game goes on without them.
    RuntimeFile::openMusic(themeMusic, kThemeMusicPath);
    RuntimeFile::openMusic(menuMusic, kMenuMusicPath);
    RuntimeFile::loadTexture(buttonTexture, kPlayer1Path);
    RuntimeFile::loadTexture(buttonTexture2, kPlayer2Path);
    RuntimeFile::loadTexture(crosshairTexture, kPlayer1Path);
    RuntimeFile::loadTexture(crosshairTexture2, kPlayer2Path);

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

void Game::loadShaders() {
    loadShader(bshader, kBshaderPath);
    loadShader(startbshader, kStartbshaderPath);
    loadShader(lv3shader, kLv3shaderPath);
    overlayInOnePass = loaded(bshader) && loaded(lv3shader) &&
                       loadOverlayPass(overlayPassShader, kBshaderPath, kLv3shaderPath);
}

void Game::preparePlay(PlayObjects& play) {
    play.interface.loadFont();
    play.interface.setLifeTexture(buttonTexture);
    play.level.loadSounds();
}

void Game::prepareTitle() {
    RuntimeFile::loadFont(font, kFontPath);
    pausedLook.setFont(font);
    titleText.setFont(font);
    titleText.setString(kTitle);
    titleText.setCharacterSize(kTitleSize);
    titleText.setPosition(kTitlePosition);
}

std::vector<sf::Event>& Game::pollEvents() {
    audioOutput.update();
    frameEvents.clear();
    sf::Event event;
    while (window.pollEvent(event)) {
        if (event.type == sf::Event::Closed)
            window.close();
        frameEvents.push_back(event);
    }
    return frameEvents;
}

void Game::setShaderUniforms(sf::Time elapsed) {
    // Every shader gets the window's real size, so a pattern on gl_FragCoord fills the window.
    const sf::Vector2u pixels = window.getSize();
    const sf::Glsl::Vec2 resolution(static_cast<float>(pixels.x), static_cast<float>(pixels.y));
    startbshader.setUniform("u_time", shaderClock.getElapsedTime().asSeconds());
    startbshader.setUniform("u_resolution", resolution);
    bshader.setUniform("u_time", elapsed.asSeconds());
    bshader.setUniform("u_resolution", resolution);
    lv3shader.setUniform("time", elapsed.asSeconds());
    lv3shader.setUniform("resolution", resolution);
    overlayPassShader.setUniform("u_time", elapsed.asSeconds());
    overlayPassShader.setUniform("u_resolution", resolution);
    overlayPassShader.setUniform("time", elapsed.asSeconds());
    overlayPassShader.setUniform("resolution", resolution);
}

void Game::runFrame(Backgrounds& backgrounds, PlayObjects& play) {
    windowHidden = windowVisibility.hidden(window);
    if (!roundPause.wantsFrame(windowHidden)) {
        idle();
        return;
    }
    // The background needs no input, so it is drawn first; the events are read after it, as
    // late as the rest of the frame's cost allows, and so are as fresh as they can be.
    framePacer.waitForFrameStart();
    roundPause.checkpoint();
    const sf::Time elapsed = shaderClock.getElapsedTime();
    setShaderUniforms(elapsed);
    const BackgroundChoice drawn = beginFrame(backgrounds);
    if (framePacer.isEnabled())
        finishDrawing();
    framePacer.waitForInput();
    std::vector<sf::Event>& events = pollEvents();
    // Windows holds the loop inside the poll while the window is dragged by its title bar.
    roundPause.checkpoint();
    if (frameLogic(events, elapsed, play) == RoundPause::Change::Paused) {
        // The paused frame shows the backgrounds at the time they stand still at.
        setShaderUniforms(shaderClock.getElapsedTime());
        beginFrame(backgrounds);
    } else {
        keepBackgroundCurrent(backgrounds, drawn);
    }

#ifdef PEBBLENOOK_TRACE_COUNTS
    // Soak runs: the most particles and targets alive in each second of play.
    static sf::Clock traceClock;
    static std::size_t mostParticles = 0, mostTargets = 0;
    if (playing) {
        mostParticles = std::max(mostParticles, play.particleSystem.particles.size());
        mostTargets = std::max(mostTargets, play.level.agents.size());
        if (traceClock.getElapsedTime() >= sf::seconds(1.f)) {
            std::cerr << "counts particles=" << mostParticles << " targets=" << mostTargets
                      << std::endl;
            mostParticles = mostTargets = 0;
            traceClock.restart();
        }
    }
#endif

    drawScreen(play);
    present();
    roundPause.frameDrawn();
}

RoundPause::Change Game::frameLogic(std::vector<sf::Event>& events, sf::Time elapsed,
                                    PlayObjects& play) {
    const RoundPause::Change change = roundPause.update(events, playing, windowHidden);
    followPause(change);
    if (!roundPause.paused())
        screenLogic(events, elapsed, play);
    return change;
}

// Nothing is drawn for nobody: the loop only looks at the window's events, often enough to
// answer a close or a return at once.
void Game::idle() {
    constexpr auto kRest = std::chrono::milliseconds(25);
    followPause(roundPause.update(pollEvents(), playing, windowHidden));
    std::this_thread::sleep_for(kRest);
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

BackgroundChoice Game::beginFrame(Backgrounds& backgrounds) {
    window.clear(sf::Color(0, 0, 0, 255));
    return drawBackground(backgrounds);
}

// A click that starts or restarts a round restarts the round's clock, which may call for
// another background than the one drawn before the click was read.
void Game::keepBackgroundCurrent(Backgrounds& backgrounds, BackgroundChoice drawn) {
    if (currentBackground() != drawn)
        beginFrame(backgrounds);
}

BackgroundChoice Game::currentBackground() const {
    return chooseBackground(roundClock.getElapsedTime(), lv2Time, lv3Time);
}

void Game::screenLogic(const std::vector<sf::Event>& events, sf::Time elapsed, PlayObjects& play) {
    // Each flag is tested at its turn, so a screen change takes effect within this frame. The
    // events belong to the screen that was showing when they came: a screen that takes over
    // during the frame runs without them, so one press never acts twice.
    const std::vector<sf::Event> none;
    const bool wasPlaying = playing;
    const bool wasGameOver = gameOver;
    if (startScreen)
        startScreenLogic(events, play);
    if (playing)
        playingLogic(wasPlaying ? events : none, elapsed, play);
    if (gameOver)
        gameOverLogic(wasGameOver ? events : none, play);
}

void Game::startScreenLogic(const std::vector<sf::Event>& events, PlayObjects& play) {
    // The button sits at the centre of the view whatever the window's size.
    const sf::Vector2f centre = window.getView().getCenter();
    buttonSprite.setPosition(centre);
    buttonSprite2.setPosition(centre + kButtonLowerOffset);

    if (buttonPressed(events, window, buttonSprite)) {
        startScreen = false;
        playing = true;
        playMusic(themeMusic);
        play.level.difficultyClock.restart();
        roundClock.restart();
    }
}

void Game::playingLogic(const std::vector<sf::Event>& events, sf::Time elapsed, PlayObjects& play) {
    window.setMouseCursorVisible(false);
    for (const sf::Event& event : events)
        play.level.handleClick(event, window);

    const sf::Vector2f mousePos = window.mapPixelToCoords(sf::Mouse::getPosition(window));
    const sf::Color color = play.particleSystem.randomColor();
    play.particleSystem.emit(mousePos, color);
    play.particleSystem.update();

    if (spawnClock.getElapsedTime() > sf::seconds(play.level.spawnInterval)) {
        if (std::rand() % 2 == 0)
            play.level.spawnAllied();
        else
            play.level.spawnEnemy();
        spawnClock.restart();
    }

    play.crosshair.update(window, elapsed.asSeconds());
    play.level.update();
    play.interface.update(play.level.score, play.level.lives);
    play.level.increaseDifficulty();

    // Lives fall by at most one a frame, so they always pass through exactly 0.
    if (play.level.lives == 0) {
        playing = false;
        gameOver = true;
        stopMusic(themeMusic);
        stopMusic(menuMusic);
        playMusic(menuMusic);
    }
}

void Game::gameOverLogic(const std::vector<sf::Event>& events, PlayObjects& play) {
    window.setMouseCursorVisible(true);
    play.interface.showGameOver(play.level.score);
    buttonSprite.setPosition(kGameOverButton);
    buttonSprite2.setPosition(kGameOverButton2);

    if (buttonPressed(events, window, buttonSprite)) {
        gameOver = false;
        playing = true;
        playMusic(themeMusic);
        play.level.reset();
        roundClock.restart();
        // This frame is already drawn as the new round's: it shows its score and lives.
        play.interface.update(play.level.score, play.level.lives);
    }
}

BackgroundChoice Game::drawBackground(Backgrounds& backgrounds) {
    const BackgroundChoice choice = currentBackground();
    if (choice.overlay && overlayInOnePass) {
        window.draw(backgrounds.lv2rect, opaque(overlayPassShader));
        return choice;
    }
    if (!choice.second)
        window.draw(backgrounds.lv1rect, opaque(startbshader));
    else
        window.draw(backgrounds.lv2rect, opaque(bshader));
    if (choice.overlay)
        window.draw(backgrounds.lv3rect, shaded(lv3shader, sf::BlendAlpha));
    return choice;
}

void Game::drawScreen(PlayObjects& play) {
    if (startScreen) {
        window.draw(titleText);
        window.draw(buttonSprite2);
        window.draw(buttonSprite);
    }
    if (playing) {
        play.particleSystem.draw(window);
        play.level.draw(window);
        window.draw(play.crosshair.sprite2);
        window.draw(play.crosshair.sprite);
        play.interface.draw(window);
    }
    if (gameOver) {
        play.interface.drawGameOver(window);
        window.draw(buttonSprite2);
        window.draw(buttonSprite);
    }
    if (roundPause.paused())
        window.draw(pausedLook);
}

void Game::present() {
    if (framePacer.isEnabled()) {
        // Done now, the frame can be shown exactly at its deadline.
        finishDrawing();
        framePacer.waitForDeadline();
    }
    window.display();
    // Once the drawing is finished the swap is done: where it waits for the refresh, this returns
    // at the refresh that shows the frame.
    if (framePacer.isEnabled())
        finishDrawing();
    framePacer.shown();
}

// The software renderer draws when asked to finish, on threads of its own.
void Game::finishDrawing() {
    if (window.setActive(true))
        glFinish();
}

// The software renderer builds machine code for each kind of draw the first time it meets it,
// which costs the first frame of a screen or background many milliseconds. Everything is drawn
// here once into the back buffer, which is cleared before anything is shown.
void Game::warmUp(Backgrounds& backgrounds, PlayObjects& play) {
    const sf::Time savedLv2Time = lv2Time, savedLv3Time = lv3Time;
    const bool savedStart = startScreen, savedPlaying = playing, savedOver = gameOver;
    setShaderUniforms(shaderClock.getElapsedTime());

    // Thresholds that pick each background at any round time.
    const sf::Time never = sf::seconds(1e9f), always = sf::seconds(-1e9f);
    const sf::Time phases[][2] = {{never, never}, {always, never}, {always, always}};
    for (const auto& phase : phases) {
        lv2Time = phase[0];
        lv3Time = phase[1];
        drawBackground(backgrounds);
        finishDrawing();
    }
    lv2Time = savedLv2Time;
    lv3Time = savedLv3Time;

    // Every glyph the score can show, at the sizes of the HUD and the game-over screen.
    constexpr int kEveryDigit = -1234567890;
    play.interface.update(kEveryDigit, play.level.lives);
    play.interface.showGameOver(kEveryDigit);
    Particle dot;
    dot.shape.setRadius(2.f);
    dot.shape.setPosition(window.getView().getCenter());
    play.particleSystem.particles.push_back(dot);
    const bool screens[][3] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (const auto& screen : screens) {
        startScreen = screen[0];
        playing = screen[1];
        gameOver = screen[2];
        drawScreen(play);
        finishDrawing();
    }
    startScreen = savedStart;
    playing = savedPlaying;
    gameOver = savedOver;
    play.particleSystem.particles.clear();
    play.interface.update(play.level.score, play.level.lives);

    // A black frame shown before the first real one: the first present of a window sets up
    // its copy to the screen, which would otherwise cost the first frame tens of milliseconds.
    // Shown three times in a row, it also tells the pacer whether presents wait for the refresh.
    framePacer.learnScreen([this] {
        window.clear(sf::Color(0, 0, 0, 255));
        window.display();
        finishDrawing();
    });
}
