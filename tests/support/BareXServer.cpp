#include "BareXServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <thread>

#if defined(__linux__)
    #include <X11/Xlib.h>
#endif

#if defined(__linux__)
namespace
{
    int reportXError (Display* display, XErrorEvent* error)
    {
        char description[128] = {};
        XGetErrorText (display, error->error_code, description, sizeof (description));
        std::fprintf (stderr,
                      "X error, as a host would ignore it: %s (request %d)\n",
                      description,
                      static_cast<int> (error->request_code));
        return 0;
    }
} // namespace
#endif

void prepareBareXServer()
{
#if defined(__linux__)
    XSetErrorHandler (reportXError);

    if (std::getenv ("DISPLAY") == nullptr)
        return;

    // A server that is starting afresh turns connections away for a moment.
    auto* display = XOpenDisplay (nullptr);

    for (int attempt = 0; display == nullptr && attempt < 100; ++attempt)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        display = XOpenDisplay (nullptr);
    }

    if (display == nullptr)
    {
        std::fprintf (stderr, "No X server answers at DISPLAY: windows will not open\n");
        return;
    }

    // The ones JUCE looks up without creating them. The connection is left open: when its last
    // client goes, an X server starts afresh and forgets its atoms.
    for (const char* name : { "WM_PROTOCOLS",
                              "WM_TAKE_FOCUS",
                              "WM_DELETE_WINDOW",
                              "_NET_WM_PING",
                              "WM_CHANGE_STATE",
                              "WM_STATE",
                              "_NET_WM_WINDOW_TYPE",
                              "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);

    // Held for the life of the process, where leak checkers see it held.
    static Display* const keptOpen = display;
    static_cast<void> (keptOpen);
#endif
}
