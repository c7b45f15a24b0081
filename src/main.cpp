#include <iostream>
#include <memory>
#include <string>

#include "display/display_check.hpp"
#include "game.hpp"
#include "sound/audio_check.hpp"
#include "sound/mixing_buffer.hpp"
#include "start_up/running_marker.hpp"
#include "start_up/start_up.hpp"

int main() {
    // First: the installer must not replace the game's files while it is starting.
    RunningMarker::hold();
    // Before anything opens a file: closed standard descriptors would be handed out again.
    StartUp::openStandardDescriptors();
    StartUp::chooseWorkingFolder();
    StartUp::keepFreedMemory();
    StartUp::spreadSoftwareDrawing(); // before anything opens the display

    // SFML aborts or crashes on a display it cannot use; ask first so the player gets a plain
    // answer.
    const std::string problem = DisplayCheck::problem();
    if (!problem.empty()) {
        std::cerr << problem << std::endl;
        return 1;
    }
    // Before the audio device opens: the audio library reads its buffer once, when it starts.
    const MixingBuffer mixingBuffer;
    // Before the game's own audio objects: without a device the player hears of it once.
    const AudioCheck audio;
    auto game = std::make_unique<Game>();
    if (!game->windowOpen()) {
        std::cerr << "pebblenook: the game window could not be opened" << std::endl;
        return 1;
    }
    game->run();
    return 0;
}
