/*
 * Asks a window to close as a window manager would, by sending it a WM_DELETE_WINDOW message over
 * a connection of its own; built without X11, it just returns false.
 */
#include "x_client.h"

#ifdef INTRO_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace desktop_test {

bool requestClose(const std::string& display, unsigned long window) {
#ifdef INTRO_HAVE_X11
    ::Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
    // True means the request was issued, not that the window has closed.
    return true;
#else
    (void)display;
    (void)window;
    return false;
#endif
}

} // namespace desktop_test
