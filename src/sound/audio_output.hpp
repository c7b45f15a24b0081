#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Keeps the game's sound on the system's output device: when the default output changes
// (headphones plugged in) or the device in use goes away (a headset switched off), the audio
// device is moved, live, to the new default, and the music and sounds carry on where they were.
// The audio library reports those changes from a thread of its own; the move is made on a thread
// of the room's, never the frame's: moving a device takes tens to hundreds of milliseconds (a
// Bluetooth headset), which would hold a frame and take that time from the round. A library that
// cannot report them or move a live device leaves everything as it is.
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

    // A removal is reported for any device, and the library may notice that its own device is
    // gone before or after the report; after one, the device in use is looked at this often, for
    // this long, and moved once it reads disconnected.
    static constexpr std::chrono::milliseconds kRemovalLook{20};
    static constexpr std::chrono::milliseconds kRemovalWatch{2000};

    explicit AudioOutput(std::unique_ptr<Library> library = openAl(),
                         std::chrono::milliseconds removalWatch = kRemovalWatch);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Called by the library, from its own thread.
    void changed(Change change);
    bool following() const { return follows; }
    // Returns once every change reported so far has been followed (a removal of another device
    // once its watch is over).
    void waitUntilSettled();

private:
    void follow();
    // After a removal: whether the device in use went, seen within the watch; a change of the
    // default output reported meanwhile ends the watch too.
    bool removalTouchesUs(std::unique_lock<std::mutex>& lock);
    void move();

    std::unique_ptr<Library> library;
    bool follows = false;
    const std::chrono::milliseconds removalWatch;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable settled;
    bool defaultChanged = false;
    bool deviceRemoved = false;
    bool busy = false;
    bool quit = false;
    std::thread thread; // last: starts once everything above is ready
};
