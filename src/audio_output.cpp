/*
 * Carries output changes from the audio library's thread to the game's. The library's callback
 * only raises an atomic flag through changed(); update() lowers both flags and, if needed, reopens
 * the device on the system's default. Whether this can work is settled once, at construction, so
 * the OpenAL context must be current by then; otherwise update() moves nothing.
 */
#include "audio_output.hpp"

#include <iostream>

#include <AL/alc.h>

namespace {

// OpenAL Soft's names for the two extensions (1.22 and 1.23 and later), declared here so the
// game also builds against an older library's headers, which lack them.
constexpr const char* kSystemEvents = "ALC_SOFT_system_events";
constexpr const char* kReopenDevice = "ALC_SOFT_reopen_device";
// These values are the library's own, passed to it and compared with what it sends, so they cannot
// be renumbered.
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

// The cast is unchecked: Function must match the named procedure's real signature. An unknown name
// gives null.
template <typename Function> Function procedure(ALCdevice* device, const char* name) {
    return reinterpret_cast<Function>(alcGetProcAddress(device, name));
}

class OpenAlLibrary final : public AudioOutput::Library {
public:
    OpenAlLibrary() {
        ALCcontext* context = alcGetCurrentContext();
        device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
        // Leaving early keeps the three pointers null, which followsOutput() reads as unsupported.
        // System events belong to the library, not to one device, so they are looked up with a
        // null device.
        if (device == nullptr || !alcIsExtensionPresent(nullptr, kSystemEvents) ||
            !alcIsExtensionPresent(device, kReopenDevice))
            return;
        eventControl = procedure<EventControl>(nullptr, "alcEventControlSOFT");
        eventCallback = procedure<EventCallback>(nullptr, "alcEventCallbackSOFT");
        reopenDevice = procedure<ReopenDevice>(device, "alcReopenDeviceSOFT");
    }

    // The other methods call through these pointers untested, so they may be used only after this
    // has returned true.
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
        // The callback is in place before events are enabled; stopping goes the other way round,
        // so no event is enabled without a receiver.
        eventCallback(&OpenAlLibrary::event, output);
        eventControl(2, events, ALC_TRUE);
    }

    bool connected() override {
        // Starts as true, so a query the library does not answer counts as connected and causes no
        // move.
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(device, kConnected, 1, &connected);
        return connected != ALC_FALSE;
    }

    bool moveToDefault() override { return reopenDevice(device, nullptr, nullptr) != ALC_FALSE; }

private:
    // On the library's thread.
    static void ALC_APIENTRY event(ALCenum eventType, ALCenum deviceType, ALCdevice*, ALCsizei,
                                   const ALCchar*, void* userParam) {
        // Capture devices send these events too; a changed microphone must not move the sound.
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

// The parameter hides the member and is empty once moved from, so the body has to say
// this->library. A null library is allowed and means nothing is followed.
AudioOutput::AudioOutput(std::unique_ptr<Library> library) : library(std::move(library)) {
    follows = this->library != nullptr && this->library->followsOutput();
    if (follows)
        this->library->report(this);
}

// The library holds a bare pointer to this object, so the reports must stop before the flags and
// the library are destroyed.
AudioOutput::~AudioOutput() {
    if (follows)
        library->report(nullptr);
}

void AudioOutput::changed(Change change) {
    (change == Change::DefaultChanged ? defaultChanged : deviceRemoved).store(true);
}

void AudioOutput::update() {
    // Reading and clearing in one step keeps a change that arrives during the move for the next
    // frame. Several changes of one kind between two frames make a single move.
    const bool newDefault = defaultChanged.exchange(false);
    const bool removed = deviceRemoved.exchange(false);
    if (!follows)
        return;
    // Another device removed leaves the sound where it is.
    if (!newDefault && !(removed && !library->connected()))
        return;
    // The flags are already lowered, so a failed move is not tried again until another change is
    // reported.
    if (!library->moveToDefault())
        std::cerr << "pebblenook: the sound could not move to the system's output device"
                  << std::endl;
}
