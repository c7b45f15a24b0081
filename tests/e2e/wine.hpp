#pragma once

// Wine: the prefixes the Windows games play in, and how Windows names things.

#include <string>
#include <vector>

#include <SFML/System/Vector2.hpp>

#include "files.hpp"

// A Wine prefix of one test's own, copied from the one made at the start of the run, so that its
// Wine desktop follows the test's screen and what Windows programs write there stays there.
// Wine's processes for it end with it.
class WinePrefix {
public:
    explicit WinePrefix(const std::string& path);
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // NAME=value pairs a Windows program runs with here: the prefix, and Wine kept quiet.
    std::vector<std::string> environment() const;
    // Runs a Windows program (a Windows path or a Unix one) with its arguments, in `folder`,
    // on `display`, to its end: its exit code, or -1 when it did not end in time.
    int run(const std::vector<std::string>& command, const std::string& display,
            const std::string& folder = "/", double timeoutSeconds = 120.0) const;
    // Waits until every process of the prefix has ended and Wine has written its registry out.
    void waitIdle() const;
    // The folder on Linux that a path on drive C: names (C:\users\... with backslashes).
    std::string onLinux(const std::string& windowsPath) const;

    const std::string path;
};

// The user a Windows program runs as under Wine (the Unix one), whose profile is C:\users\<it>.
std::string userName();
// A Unix path as a Windows program under Wine names it: drive Z: is the Unix root.
std::string windowsPath(const std::string& unixPath);
// Why the Windows build cannot be played here (no build, no Wine prefix to copy); empty when it
// can.
std::string windowsUnavailable();
// A screen on which the platform's window opens at its full 1920 x 1080: Wine puts a frame (a
// caption and borders) around the window, which on a 1920 x 1080 screen would shrink it.
sf::Vector2u fullWindowScreen(Platform platform);
