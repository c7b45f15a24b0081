/*
 * Turns the window's DPI into a scale factor, where 96 is 1: a DPI of 144 gives 144 / 96 = 1.5.
 */
#include "display/display_scale.hpp"

#include <windows.h>

namespace {

constexpr float kUnscaledDpi = 96.f; // a desktop at 100 %

// GetDpiForWindow is Windows 10's (1607); on older systems, the desktop's one DPI.
UINT dpiOf(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up at run time, because linking to it directly would keep the program from starting
    // on systems that lack it.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    if (dpiForWindow != nullptr)
        return dpiForWindow(window);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

} // namespace

float DisplayScale::of(const sf::Window& window) {
    const UINT dpi = dpiOf(window.getSystemHandle());
    // A DPI of 0 means the query failed, so the window counts as unscaled.
    return dpi > 0 ? static_cast<float>(dpi) / kUnscaledDpi : 1.f;
}
