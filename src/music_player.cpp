/*
 * Runs music commands one at a time on a worker thread, in the order posted, so callers don't wait
 * for them. The destructor lets queued commands finish before it joins.
 */
#include "music_player.hpp"

#include <utility>

// The thread may enter loop() at once, so the members it uses must be declared before it.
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
    // Only a reference is queued: the music must outlive the command.
    post([&music] { music.play(); });
}

void MusicPlayer::stop(sf::Music& music) {
    post([&music] { music.stop(); });
}

void MusicPlayer::waitUntilDone() {
    std::unique_lock<std::mutex> lock(mutex);
    // An empty queue is not enough, as the last command may still be running.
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
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return quit || !commands.empty(); });
        if (commands.empty())
            return; // quitting with nothing left to do
        std::function<void()> command = std::move(commands.front());
        commands.pop_front();
        busy = true;
        lock.unlock();
        // Run unlocked, so post() never waits for a command.
        command();
        lock.lock();
        busy = false;
        if (commands.empty())
            done.notify_all();
    }
}
