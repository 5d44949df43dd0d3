/*
 * Talks to an X server as a separate client: each function opens its own connection, sends the
 * window a WM_PROTOCOLS client message and closes the connection again. While it does so, a
 * temporary error handler turns X errors into a flag that both functions share, so calls must not
 * overlap. Built without INTRO_HAVE_X11, both functions just return false.
 */
#include "sdl/x_client.h"

#ifdef INTRO_HAVE_X11
#include <X11/Xlib.h>
#include <chrono>
#include <thread>
#endif

namespace testing_support {
#ifdef INTRO_HAVE_X11
namespace {
// Xlib's error handler is process-wide and takes no user data, hence a global, cleared before each
// use.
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
    failed = false;
    XErrorHandler previous = XSetErrorHandler(noteError);
    XSendEvent(x, window, False, NoEventMask, &event);
    // Errors arrive asynchronously; this round trip delivers one for a bad window while noteError
    // is still installed and before the flag is read. True therefore means sent without error, not
    // that the window closed.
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

bool pingAnswered(const std::string& display, unsigned long window, double timeout_s) {
#ifdef INTRO_HAVE_X11
    ::Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) {
        return false;
    }
    failed = false;
    XErrorHandler previous = XSetErrorHandler(noteError);
    const ::Window root = DefaultRootWindow(x);
    // The answer is sent to the root with the redirection mask, which only
    // one client holds (the window manager, when there is one).
    XSelectInput(x, root, SubstructureRedirectMask | SubstructureNotifyMask);
    // If another client already holds the redirection, the BadAccess error arrives here and the
    // wait loop below is skipped.
    XSync(x, False);
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(x, "_NET_WM_PING", False);
    const long stamp = 0x5A5A;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
    bool answered = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (!answered && !failed && std::chrono::steady_clock::now() < end) {
        // XNextEvent blocks on an empty queue, so XPending guards it to keep the deadline.
        while (XPending(x) > 0) {
            XEvent got{};
            XNextEvent(x, &got);
            // Keeps an earlier match when later events in the same batch differ.
            answered =
                answered || (got.type == ClientMessage && got.xclient.message_type == protocols &&
                             static_cast<Atom>(got.xclient.data.l[0]) == ping &&
                             got.xclient.data.l[1] == stamp);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XSelectInput(x, root, NoEventMask);
    XSync(x, False);
    XSetErrorHandler(previous);
    XCloseDisplay(x);
    return answered;
#else
    (void)display;
    (void)window;
    (void)timeout_s;
    return false;
#endif
}

} // namespace testing_support
