#include "work_area.hpp"

#include <SFML/Window/VideoMode.hpp>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// A CARDINAL property of `count` or more 32-bit values, read into `values`.
bool cardinals(Display* display, Window window, const char* name, long* values,
               unsigned long count) {
    const Atom property = XInternAtom(display, name, True);
    if (property == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, property, 0, 1024, False, XA_CARDINAL,
                                         &type, &format, &items, &after, &data) == Success &&
                      type == XA_CARDINAL && format == 32 && items >= count;
    if (read) {
        const long* longs = reinterpret_cast<const long*>(data); // Xlib hands 32-bit items as longs
        for (unsigned long i = 0; i < count; ++i)
            values[i] = longs[i];
    }
    if (data != nullptr)
        XFree(data);
    return read;
}

} // namespace

WorkArea WorkArea::of(const sf::Window& window) {
    const sf::VideoMode screen = sf::VideoMode::getDesktopMode();
    WorkArea work{{0, 0, static_cast<int>(screen.width), static_cast<int>(screen.height)}, {}};
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return work;
    const Window root = DefaultRootWindow(display);

    // A window manager that keeps panels publishes, for each virtual desktop, what they leave.
    long desktop = 0;
    cardinals(display, root, "_NET_CURRENT_DESKTOP", &desktop, 1);
    long areas[4 * 32];
    const unsigned long wanted = 4 * (static_cast<unsigned long>(desktop) + 1);
    if (desktop >= 0 && desktop < 32 && cardinals(display, root, "_NET_WORKAREA", areas, wanted)) {
        const long* a = &areas[4 * desktop];
        const sf::IntRect published(static_cast<int>(a[0]), static_cast<int>(a[1]),
                                    static_cast<int>(a[2]), static_cast<int>(a[3]));
        sf::IntRect onScreen;
        if (published.intersects(work.area, onScreen))
            work.area = onScreen;
    }

    // The window manager's frame, once it has told the window (left, right, top, bottom).
    long extents[4];
    if (cardinals(display, window.getSystemHandle(), "_NET_FRAME_EXTENTS", extents, 4))
        work.frame = {static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                      static_cast<int>(extents[1]), static_cast<int>(extents[3])};
    XCloseDisplay(display);
    return work;
}
