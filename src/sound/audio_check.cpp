#include "sound/audio_check.hpp"

#include <iostream>
#include <string>

#include <AL/alc.h>

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/System/Err.hpp>

#include "sound/thread_priority.hpp"

namespace {

// Whether a line SFML writes says only that an audio call had no device to act on: its complaint
// that the device could not be opened, or the first line of a failed OpenAL call's report, which
// runs to the next empty line.
bool deviceFailure(const std::string& line) { return line == "Failed to open the audio device"; }
bool failedCallReport(const std::string& line) {
    return line.rfind("An internal OpenAL call failed in ", 0) == 0;
}

// Passes whole lines on to `out`, less SFML's complaints about a missing audio device.
class QuietAudioErrors final : public std::streambuf {
public:
    explicit QuietAudioErrors(std::streambuf* out) : out(out) {}
    ~QuietAudioErrors() override { sync(); }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        line.push_back(traits_type::to_char_type(c));
        if (c == '\n')
            takeLine();
        return c;
    }

    // A line cut short by a flush waits for its end, so each is judged whole.
    int sync() override { return out->pubsync(); }

private:
    void takeLine() {
        const std::string text = line.substr(0, line.size() - 1);
        if (inReport)
            inReport = !text.empty();
        else if (failedCallReport(text))
            inReport = true;
        else if (!deviceFailure(text))
            out->sputn(line.data(), static_cast<std::streamsize>(line.size()));
        line.clear();
    }

    std::streambuf* out;
    std::string line;
    bool inReport = false; // within a failed call's report, which ends with an empty line
};

} // namespace

AudioCheck::AudioCheck() {
    // Quiet first: SFML tries the device with the holder, and says so when it fails.
    sfmlErrors = sf::err().rdbuf();
    quiet = std::make_unique<QuietAudioErrors>(sfmlErrors);
    sf::err().rdbuf(quiet.get());
    ThreadPriority::quickenThreadsStartedBy(
        [this] { holder = std::make_unique<sf::SoundBuffer>(); });
    open = alcGetCurrentContext() != nullptr;
    if (open) {
        sf::err().rdbuf(sfmlErrors);
        quiet.reset();
        return;
    }
    std::cerr << kNoDevice << std::endl;
}

AudioCheck::~AudioCheck() {
    holder.reset();
    if (quiet) {
        sf::err().rdbuf(sfmlErrors);
        quiet.reset();
    }
}
