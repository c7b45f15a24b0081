#pragma once

#include <filesystem>

// What the process sets up before anything else runs: standard descriptors that can be written
// safely, and the folder the game reads its files from.
class StartUp {
public:
    // Opens each of the standard descriptors that is closed on the null device. Otherwise the
    // next file or connection opened takes its number, and a message meant for the console lands
    // in it (the X connection, where it hangs the game). Call first, before anything opens a file.
    static void openStandardDescriptors();

    // True when `folder` holds all three of the game's data folders.
    static bool holdsGameData(const std::filesystem::path& folder);

    // The game reads ./assets, ./sounds and ./shaders. Started from a folder that lacks any of
    // them (the repository's root holds the shader sources alone, a shortcut may start it in the
    // user's home), it moves to the executable's own folder when that one holds all three;
    // otherwise it stays where it was started.
    static void chooseWorkingFolder();
    // The folder of the running executable; empty when the system cannot tell.
    static std::filesystem::path executableFolder();

    // The software renderer allocates and frees megabytes in every frame. By default the C
    // library hands large blocks back to the system as soon as they are freed and faults them
    // in again in the next frame, which costs a playing frame milliseconds at random; this keeps
    // them in the process instead. It only holds on to memory the game has already used.
    static void keepFreedMemory();

    // The software renderer draws with one thread per core. The scheduler now and then leaves
    // two of them on one core while another core idles, and the background then takes up to
    // twice as long; with one thread more than there are cores, every core has drawing to do.
    // Call before the window opens. A count the player has chosen (LP_NUM_THREADS) is kept; a
    // graphics card's driver ignores it.
    static void spreadSoftwareDrawing();
    // The renderer's thread count for `cores` usable cores; 0 leaves the renderer's own choice
    // (a single core draws on the game's thread alone).
    static int softwareDrawingThreads(int cores);
};
