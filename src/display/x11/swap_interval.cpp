#include "display/swap_interval.hpp"

// After SFML's headers: Xlib defines macros (None, Status) that clash with SFML names.
#include <GL/glx.h>

namespace {

using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMesa = int (*)(unsigned);
using SwapIntervalSgi = int (*)(int);

template <class Function> Function function(const char* name) {
    return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

} // namespace

// As SFML does for interval 1: the EXT extension on the window's drawable, else MESA's or
// SGI's on the current context's.
bool SwapInterval::set(sf::Window& window, int interval) {
    if (!window.setActive(true))
        return false;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0)
        return false;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (SwapInterval::listed(extensions, "GLX_EXT_swap_control")) {
        if (const auto setExt = function<SwapIntervalExt>("glXSwapIntervalEXT")) {
            setExt(display, drawable, interval);
            return true;
        }
    }
    if (SwapInterval::listed(extensions, "GLX_MESA_swap_control")) {
        if (const auto setMesa = function<SwapIntervalMesa>("glXSwapIntervalMESA"))
            return setMesa(static_cast<unsigned>(interval)) == 0;
    }
    if (SwapInterval::listed(extensions, "GLX_SGI_swap_control")) {
        // SGI's takes no 0: sync off is its default, and a window starts with it.
        if (const auto setSgi = function<SwapIntervalSgi>("glXSwapIntervalSGI"))
            return interval == 0 || setSgi(interval) == 0;
    }
    return false;
}
