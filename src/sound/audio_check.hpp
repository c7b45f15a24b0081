#pragma once

#include <memory>
#include <streambuf>

namespace sf {
class SoundBuffer;
}

// Whether the game can make a sound at all, settled once before anything else touches audio.
// Without an audio device (a machine with no sound server, a virtual machine) the game plays
// silently, as it should; the player hears of it in one line, and the audio library's complaint
// about each sound it cannot make (dozens of lines in the first seconds) is kept off standard
// error. With a device, nothing changes.
class AudioCheck {
public:
    // Opens the audio device for the whole run, or says in one line that there is none.
    AudioCheck();
    ~AudioCheck();
    AudioCheck(const AudioCheck&) = delete;
    AudioCheck& operator=(const AudioCheck&) = delete;

    bool deviceOpen() const { return open; }

    static constexpr const char* kNoDevice =
        "pebblenook: no audio device could be opened; the game plays without sound";

private:
    // SFML opens its audio device with its first audio object and closes it with its last,
    // trying again with each new one while it has none: one held for the whole run makes the
    // attempt once.
    std::unique_ptr<sf::SoundBuffer> holder;
    std::unique_ptr<std::streambuf> quiet; // SFML's error stream, less those complaints
    std::streambuf* sfmlErrors = nullptr;  // where SFML wrote before
    bool open = false;
};
