#pragma once

#include <atomic>
#include <memory>

// Keeps the game's sound on the system's output device: when the default output changes
// (headphones plugged in) or the device in use goes away (a headset switched off), the audio
// device is moved, live, to the new default, and the music and sounds carry on where they were.
// The audio library reports those changes from a thread of its own; they are carried out on the
// game's thread, at its next update(). A library that cannot report them or move a live device
// leaves everything as it is.
class AudioOutput {
public:
    enum class Change { DefaultChanged, DeviceRemoved };

    // What the audio library offers. The game's is OpenAL Soft's current device, with its
    // extensions ALC_SOFT_system_events and ALC_SOFT_reopen_device.
    class Library {
    public:
        virtual ~Library() = default;
        // True when the library both reports output changes and moves a live device.
        virtual bool followsOutput() = 0;
        // From now on the library calls output.changed() for each change, from any thread;
        // nullptr stops the calls, and once that returns none is under way.
        virtual void report(AudioOutput* output) = 0;
        // Whether the device in use still reaches an output.
        virtual bool connected() = 0;
        // Moves the device, with everything playing on it, to the system's default output.
        virtual bool moveToDefault() = 0;
    };

    // The library of the current OpenAL context (none: nothing to follow).
    static std::unique_ptr<Library> openAl();

    explicit AudioOutput(std::unique_ptr<Library> library = openAl());
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Called by the library, from its own thread.
    void changed(Change change);
    // On the game's thread, once a frame: follows the changes reported since the last call.
    void update();
    bool following() const { return follows; }

private:
    std::unique_ptr<Library> library;
    bool follows = false;
    std::atomic<bool> defaultChanged{false};
    std::atomic<bool> deviceRemoved{false};
};
