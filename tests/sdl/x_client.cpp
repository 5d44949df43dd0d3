/*
 * Posts a close request to a window over its own short-lived X connection and reports whether the
 * server raised an error; builds without X11 always report false.
 */
#include "sdl/x_client.h"

#ifdef INTRO_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace testing_support {
#ifdef INTRO_HAVE_X11
namespace {
bool failed = false;
// Xlib's own handler ends the process; a test should fail instead.
int noteError(::Display*, XErrorEvent*) {
    failed = true;
    return 0;
}
} // namespace
#endif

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
    // The flag outlives each call, so an earlier error would otherwise count against this one.
    failed = false;
    XErrorHandler previous = XSetErrorHandler(noteError);
    XSendEvent(x, window, False, NoEventMask, &event);
    // Xlib buffers requests and errors arrive later; waiting here lets noteError run before the
    // old handler returns and the flag is read.
    XSync(x, False);
    XSetErrorHandler(previous);
    XCloseDisplay(x);
    return !failed;
#else
    (void)display;
    (void)window;
    return false;
#endif
}

} // namespace testing_support
