/*
 * Returns a sentence for the first obstacle to drawing with OpenGL on the X server, or an empty
 * string when none is met. The tests build on one another: the display opens, its server has GLX,
 * and a visual at the default screen's depth fits. The connection lasts only for the call.
 */
#include "display/display_check.hpp"

#include <GL/glx.h>
#include <X11/Xutil.h>

#include "display/x11/x_display.hpp"

namespace {

std::string displayName() {
    // Given null, Xlib names the display that XOpenDisplay(nullptr) would try, so the message
    // tells which server was asked.
    const char* name = XDisplayName(nullptr);
    return name != nullptr && *name != '\0' ? name : "(unset)";
}

// A visual of the screen's own depth that OpenGL can draw into, in colour and double-buffered,
// as SFML's window needs.
bool openGlVisualAtDepth(Display* display, int screen, int depth) {
    XVisualInfo wanted{};
    wanted.screen = screen;
    wanted.depth = depth;
    int count = 0;
    XVisualInfo* visuals =
        XGetVisualInfo(display, VisualScreenMask | VisualDepthMask, &wanted, &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        int useGl = 0, rgba = 0, doubleBuffer = 0;
        // glXGetConfig returns 0 on success, so a value counts only after its query has succeeded;
        // a single visual has to pass all three.
        found = glXGetConfig(display, &visuals[i], GLX_USE_GL, &useGl) == 0 && useGl &&
                glXGetConfig(display, &visuals[i], GLX_RGBA, &rgba) == 0 && rgba &&
                glXGetConfig(display, &visuals[i], GLX_DOUBLEBUFFER, &doubleBuffer) == 0 &&
                doubleBuffer;
    }
    if (visuals != nullptr)
        XFree(visuals);
    return found;
}

} // namespace

std::string DisplayCheck::problem() {
    const XDisplay display;
    if (!display)
        return "pebblenook: cannot open a display; set DISPLAY to a running X server";
    std::string problem;
    int errorBase = 0, eventBase = 0;
    const int screen = display.screen();
    const int depth = DefaultDepth(static_cast<Display*>(display), screen);
    if (!glXQueryExtension(display, &errorBase, &eventBase))
        problem = "pebblenook: the display " + displayName() +
                  " offers no OpenGL: its X server has no GLX extension";
    else if (!openGlVisualAtDepth(display, screen, depth))
        problem = "pebblenook: the display " + displayName() +
                  " offers no OpenGL at its colour depth of " + std::to_string(depth) +
                  " bits; set the screen to 24 bits";
    return problem;
}
