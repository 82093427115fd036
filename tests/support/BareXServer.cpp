#include "BareXServer.h"

#include <initializer_list>

#if defined(__linux__)
    #include <X11/Xlib.h>
#endif

void createWindowManagerAtoms()
{
#if defined(__linux__)
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    // The ones JUCE looks up without creating them.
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

        // Left open: when its last client goes, an X server starts afresh and forgets its atoms.
#endif
}
