/*
 * Sets the swap interval through the driver's WGL extension, looked up afresh on each call. The
 * context must be current before any lookup, since wglGetProcAddress finds nothing without one.
 */
#include "display/swap_interval.hpp"

#include <windows.h>

namespace {

using SwapIntervalExt = BOOL(WINAPI*)(int);
using ExtensionsExt = const char*(WINAPI*)();
using ExtensionsArb = const char*(WINAPI*)(HDC);

template <class Function> Function function(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

const char* wglExtensions() {
    // The ARB form takes a device context, the EXT form none; with neither, the null result makes
    // `listed` answer false.
    if (const auto arb = function<ExtensionsArb>("wglGetExtensionsStringARB"))
        return arb(wglGetCurrentDC());
    if (const auto ext = function<ExtensionsExt>("wglGetExtensionsStringEXT"))
        return ext();
    return nullptr;
}

} // namespace

// WGL_EXT_swap_control on the window's current context, as SFML does for interval 1.
bool SwapInterval::set(sf::Window& window, int interval) {
    if (!window.setActive(true) || wglGetCurrentContext() == nullptr)
        return false;
    if (!SwapInterval::listed(wglExtensions(), "WGL_EXT_swap_control"))
        return false;
    const auto setExt = function<SwapIntervalExt>("wglSwapIntervalEXT");
    // The driver may still refuse the interval, which also gives false.
    return setExt != nullptr && setExt(interval) != FALSE;
}
