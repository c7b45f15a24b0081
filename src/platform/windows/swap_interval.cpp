/*
 * Makes the window's context current first, since wglGetProcAddress finds nothing without one,
 * then looks for the swap control extension in the driver's list, and only then fetches and calls
 * its setter; a failure at any step returns false.
 */
#include "swap_interval.hpp"

#include <cstring>

#include <windows.h>

namespace {

using SwapIntervalExt = BOOL(WINAPI*)(int);
using ExtensionsExt = const char*(WINAPI*)();
using ExtensionsArb = const char*(WINAPI*)(HDC);

// Matches whole names only: WGL_EXT_swap_control found inside WGL_EXT_swap_control_tear is
// followed by an underscore, not a space or the end, so the search goes on behind it. A null list
// gives false.
bool hasExtension(const char* extensions, const char* name) {
    const std::size_t length = std::strlen(name);
    for (const char* at = extensions; at != nullptr && (at = std::strstr(at, name)) != nullptr;
         at += length)
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

template <class Function> Function function(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

const char* wglExtensions() {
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
    if (!hasExtension(wglExtensions(), "WGL_EXT_swap_control"))
        return false;
    const auto setExt = function<SwapIntervalExt>("wglSwapIntervalEXT");
    return setExt != nullptr && setExt(interval) != FALSE;
}
