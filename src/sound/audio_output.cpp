/*
 * Moves the audio device to the default output when the library reports a change. Reports arrive
 * through changed(), which only sets a flag under the mutex and wakes the thread in follow(); that
 * thread decides whether a move is needed and makes it with the mutex released. OpenAlLibrary
 * supplies the reports and the move through extension functions looked up at run time. If any of
 * them is lacking, no thread starts and no reports are requested.
 */
#include "sound/audio_output.hpp"

#include <iostream>

#include <AL/alc.h>

namespace {

// OpenAL Soft's names for the two extensions (1.22 and 1.23 and later), declared here so the
// game also builds against an older library's headers, which lack them.
constexpr const char* kSystemEvents = "ALC_SOFT_system_events";
constexpr const char* kReopenDevice = "ALC_SOFT_reopen_device";
constexpr ALCenum kPlaybackDevice = 0x19D4;
constexpr ALCenum kDefaultDeviceChanged = 0x19D6;
constexpr ALCenum kDeviceRemoved = 0x19D8;
constexpr ALCenum kConnected = 0x313; // ALC_EXT_disconnect
using EventProc = void(ALC_APIENTRY*)(ALCenum eventType, ALCenum deviceType, ALCdevice* device,
                                      ALCsizei length, const ALCchar* message, void* userParam);
using EventControl = ALCboolean(ALC_APIENTRY*)(ALCsizei count, const ALCenum* events,
                                               ALCboolean enable);
using EventCallback = void(ALC_APIENTRY*)(EventProc callback, void* userParam);
using ReopenDevice = ALCboolean(ALC_APIENTRY*)(ALCdevice* device, const ALCchar* name,
                                               const ALCint* attributes);

// The cast is unchecked, so Function must match the signature of the named entry point. A name the
// library does not know gives null.
template <typename Function> Function procedure(ALCdevice* device, const char* name) {
    return reinterpret_cast<Function>(alcGetProcAddress(device, name));
}

class OpenAlLibrary final : public AudioOutput::Library {
public:
    // An early return leaves the function pointers null. followsOutput() then says false, and it
    // must be asked first, because the other methods use the pointers unchecked.
    OpenAlLibrary() {
        ALCcontext* context = alcGetCurrentContext();
        device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
        if (device == nullptr || !alcIsExtensionPresent(nullptr, kSystemEvents) ||
            !alcIsExtensionPresent(device, kReopenDevice))
            return;
        eventControl = procedure<EventControl>(nullptr, "alcEventControlSOFT");
        eventCallback = procedure<EventCallback>(nullptr, "alcEventCallbackSOFT");
        reopenDevice = procedure<ReopenDevice>(device, "alcReopenDeviceSOFT");
    }

    bool followsOutput() override {
        return eventControl != nullptr && eventCallback != nullptr && reopenDevice != nullptr;
    }

    void report(AudioOutput* output) override {
        const ALCenum events[] = {kDefaultDeviceChanged, kDeviceRemoved};
        if (output == nullptr) {
            eventControl(2, events, ALC_FALSE);
            eventCallback(nullptr, nullptr);
            return;
        }
        // The callback is in place before events are enabled, and above, events are disabled
        // before it is removed, so no enabled event lacks a receiver.
        eventCallback(&OpenAlLibrary::event, output);
        eventControl(2, events, ALC_TRUE);
    }

    bool connected() override {
        // Starts as true, so a query that writes nothing does not pass for a lost device.
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(device, kConnected, 1, &connected);
        return connected != ALC_FALSE;
    }

    bool moveToDefault() override { return reopenDevice(device, nullptr, nullptr) != ALC_FALSE; }

private:
    // On the library's thread.
    static void ALC_APIENTRY event(ALCenum eventType, ALCenum deviceType, ALCdevice*, ALCsizei,
                                   const ALCchar*, void* userParam) {
        if (deviceType != kPlaybackDevice)
            return;
        auto* output = static_cast<AudioOutput*>(userParam);
        if (eventType == kDefaultDeviceChanged)
            output->changed(AudioOutput::Change::DefaultChanged);
        else if (eventType == kDeviceRemoved)
            output->changed(AudioOutput::Change::DeviceRemoved);
    }

    ALCdevice* device = nullptr;
    EventControl eventControl = nullptr;
    EventCallback eventCallback = nullptr;
    ReopenDevice reopenDevice = nullptr;
};

} // namespace

std::unique_ptr<AudioOutput::Library> AudioOutput::openAl() {
    return std::make_unique<OpenAlLibrary>();
}

AudioOutput::AudioOutput(std::unique_ptr<Library> library, std::chrono::milliseconds removalWatch)
    : library(std::move(library)), removalWatch(removalWatch) {
    // The parameter hides the member of the same name and is empty after the move above, hence
    // this->.
    follows = this->library != nullptr && this->library->followsOutput();
    if (!follows)
        return;
    // Started before reports are requested: should creating the thread throw, the library is not
    // left with a pointer to a half-built object.
    thread = std::thread([this] { follow(); });
    this->library->report(this);
}

AudioOutput::~AudioOutput() {
    if (!follows)
        return;
    // Reports stop first, so no changed() call can reach an object being destroyed. Then quit is
    // set under the mutex, so follow() cannot miss it between its test and its sleep, and the join
    // keeps the members alive until the thread is done.
    library->report(nullptr);
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_all();
    thread.join();
}

// Flags rather than a queue: the same change reported five times before follow() looks leads to
// one pass.
void AudioOutput::changed(Change change) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        (change == Change::DefaultChanged ? defaultChanged : deviceRemoved) = true;
    }
    wake.notify_all();
}

// busy covers the time when the flags are already cleared but the move or the watch still runs.
void AudioOutput::waitUntilSettled() {
    std::unique_lock<std::mutex> lock(mutex);
    settled.wait(
        lock, [this] { return quit || !follows || (!busy && !defaultChanged && !deviceRemoved); });
}

void AudioOutput::follow() {
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return quit || defaultChanged || deviceRemoved; });
        if (quit)
            return;
        busy = true;
        // Several changes reported together are followed with one move.
        const bool newDefault = defaultChanged;
        defaultChanged = deviceRemoved = false;
        if (newDefault || removalTouchesUs(lock)) {
            // Released for the slow move, so changed() never blocks the library's thread on it. A
            // change reported meanwhile sets its flag again, and the next wait returns at once.
            lock.unlock();
            move();
            lock.lock();
        }
        busy = false;
        // With a new change pending, waiters stay asleep until a later pass has dealt with it.
        if (!defaultChanged && !deviceRemoved)
            settled.notify_all();
    }
}

// Enters and leaves with the lock held, but releases it around each connected() call. With the
// default values it looks every 20 ms for 2000 ms, so about 100 times at most.
bool AudioOutput::removalTouchesUs(std::unique_lock<std::mutex>& lock) {
    const auto end = std::chrono::steady_clock::now() + removalWatch;
    while (true) {
        lock.unlock();
        const bool gone = !library->connected();
        lock.lock();
        if (gone || defaultChanged) {
            // The move that follows answers these reports too. When false is returned instead, a
            // removal reported during the watch stays set and starts a new watch.
            defaultChanged = deviceRemoved = false;
            return true;
        }
        // Another device's removal leaves the sound where it is.
        if (quit || std::chrono::steady_clock::now() >= end)
            return false;
        // Sleeps until the next look, but a quit or a new default ends the sleep early, so the
        // destructor need not wait out the watch.
        wake.wait_for(lock, kRemovalLook, [this] { return quit || defaultChanged; });
    }
}

// Called without the mutex. A failed move is only logged, and the next attempt comes with the next
// reported change.
void AudioOutput::move() {
    if (!library->moveToDefault())
        std::cerr << "pebblenook: the sound could not move to the system's output device"
                  << std::endl;
}
