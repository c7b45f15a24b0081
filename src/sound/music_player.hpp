#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <SFML/Audio/Music.hpp>

// Starts and stops the music tracks on a thread of its own, in the order asked. Stopping a
// streaming track waits for SFML's streaming thread to notice (up to 10 ms, far more on a busy
// machine); on the frame thread that wait would stall the frame that ends a round.
class MusicPlayer {
public:
    MusicPlayer();
    // Carries out what is still queued, then ends its thread.
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // The tracks must outlive the player.
    void play(sf::Music& music);
    void stop(sf::Music& music);
    // Holds a playing track where it is; a track that is not playing is left as it is.
    void pause(sf::Music& music);
    // Goes on with a held track from where it was; any other track is left as it is, so one
    // that had ended or stopped does not start again.
    void resume(sf::Music& music);
    // Returns once everything asked so far has been carried out.
    void waitUntilDone();

private:
    void post(std::function<void()> command);
    void loop();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<std::function<void()>> commands;
    bool busy = false;
    bool quit = false;
    std::thread thread; // last: starts once everything above is ready
};
