#pragma once

// The end-to-end tests' harness, one header for the tests; each concern has a file of its own:
// files.hpp          the builds, their folders, scratch folders and files
// processes.hpp      programs started and waited for, and the game's process (GameProcess)
// display_and_input.hpp  private X servers, windows, the pointer and buttons
// screen_reading.hpp what a screenshot of the game shows
// play.hpp           waiting for targets and hitting them
// screen_map.hpp     where things are on the game's screen (tests/screen_map.hpp, shared)
// audio.hpp          recordings of the game's sound
// wine.hpp           Wine prefixes and Windows paths
// sanitizer.hpp      the sanitizer build's environment and reports
// xorg.hpp           a real X server with several monitors (Xorg's dummy driver) and their layouts

#include "audio.hpp"
#include "display_and_input.hpp"
#include "files.hpp"
#include "play.hpp"
#include "processes.hpp"
#include "sanitizer.hpp"
#include "screen_map.hpp"
#include "screen_reading.hpp"
#include "wine.hpp"
#include "xorg.hpp"
