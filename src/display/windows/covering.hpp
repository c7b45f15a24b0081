#pragma once

// The fullscreen window as the Windows rooms share it: a popup over its whole monitor.
#include <windows.h>

// True while `window` is the game's fullscreen popup.
bool coversItsMonitor(HWND window);

// Sizes and places the popup over the whole monitor it is on, as that monitor is now.
void coverItsMonitor(HWND window);
