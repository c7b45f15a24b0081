#include "display/window_shape.hpp"

#include <X11/Xutil.h>

#include "display/x11/x_display.hpp"

namespace {

// Below this a window shows nothing anyone could play; a window manager keeps it larger.
constexpr int kSmallestWidth = 320; // pixels, 16:9 like the field
constexpr int kSmallestHeight = 180;

} // namespace

// The window manager reads the proportions from the window's normal size hints (ICCCM), which
// SFML leaves unset for a resizable window; what it did set there is kept.
void WindowShape::keep(sf::Window& window, const sf::Vector2u& shape) {
    const XDisplay display;
    if (!display)
        return;
    const ::Window handle = window.getSystemHandle();
    XSizeHints* hints = XAllocSizeHints();
    if (hints != nullptr) {
        long supplied = 0;
        XGetWMNormalHints(display, handle, hints, &supplied);
        hints->flags |= PAspect | PMinSize | PBaseSize;
        hints->min_aspect.x = hints->max_aspect.x = static_cast<int>(shape.x);
        hints->min_aspect.y = hints->max_aspect.y = static_cast<int>(shape.y);
        hints->min_width = kSmallestWidth;
        hints->min_height = kSmallestHeight;
        // No base size: the proportions hold for the whole client area.
        hints->base_width = hints->base_height = 0;
        XSetWMNormalHints(display, handle, hints);
        XFree(hints);
    }
}
