#include "sound/music_player.hpp"

#include <utility>

#include "sound/thread_priority.hpp"

MusicPlayer::MusicPlayer() : thread([this] { loop(); }) {}

MusicPlayer::~MusicPlayer() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_one();
    thread.join();
}

void MusicPlayer::play(sf::Music& music) {
    post([&music] { music.play(); });
}

void MusicPlayer::stop(sf::Music& music) {
    post([&music] { music.stop(); });
}

void MusicPlayer::pause(sf::Music& music) {
    post([&music] {
        if (music.getStatus() == sf::Music::Playing)
            music.pause();
    });
}

void MusicPlayer::resume(sf::Music& music) {
    post([&music] {
        if (music.getStatus() == sf::Music::Paused)
            music.play();
    });
}

void MusicPlayer::waitUntilDone() {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [this] { return commands.empty() && !busy; });
}

void MusicPlayer::post(std::function<void()> command) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        commands.push_back(std::move(command));
    }
    wake.notify_one();
}

void MusicPlayer::loop() {
    // Starting a track decodes its first seconds at once: tens of milliseconds of work that
    // would take a core from the frame being drawn. At a lower priority it fills the frames' idle
    // time instead, and still has far more than the little it needs to keep ahead of the music.
    // On Linux SFML's streaming threads, started from this thread, inherit its priority.
    ThreadPriority::lowerCurrent();
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return quit || !commands.empty(); });
        if (commands.empty())
            return; // quitting with nothing left to do
        std::function<void()> command = std::move(commands.front());
        commands.pop_front();
        busy = true;
        lock.unlock();
        command();
        lock.lock();
        busy = false;
        if (commands.empty())
            done.notify_all();
    }
}
