#pragma once

// A mark, visible to other programs, that the game is running: on Windows the named mutex that
// the setup and the uninstaller look for before they touch the game's files. It is made first
// thing in main and kept until the process has ended, so it also covers a game still starting
// (no window yet) or still closing (its window gone, its files still in use).
class RunningMarker {
public:
    // The name the installer looks for.
    static constexpr const char* kName = "PebblenookRunning";

    // Makes the mark for the rest of the process's life (the system takes it away at its end).
    static void hold();
};
