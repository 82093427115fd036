#include "ForeignWindow.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool) would spoil the headers above.
#include <X11/Xlib.h>

struct ForeignWindow::Connection
{
    Display* display = nullptr;
    Window window = 0;
};

ForeignWindow::ForeignWindow()
    : connection (new Connection())
{
    // A connection of its own: to JUCE this is another program.
    auto* display = connection->display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        ADD_FAILURE() << "no X display";
        return;
    }

    // In the screen's far corner, over nothing the tests click.
    const auto root = DefaultRootWindow (display);
    connection->window = XCreateSimpleWindow (display, root, 1180, 924, 100, 100, 0, 0, 0);
    XMapWindow (display, connection->window);
    XSync (display, False);

    const bool focused = runMessagesUntil (
        [this]
        {
            XWindowAttributes attributes{};
            XGetWindowAttributes (connection->display, connection->window, &attributes);

            if (attributes.map_state == IsViewable && ! hasFocus())
                XSetInputFocus (connection->display, connection->window, RevertToParent, CurrentTime);

            XSync (connection->display, False);
            return hasFocus();
        });

    EXPECT_TRUE (focused) << "the other program's window did not take the focus";
    runMessagesFor (50); // this program hears that its windows lost the focus
}

ForeignWindow::~ForeignWindow()
{
    if (connection->display != nullptr)
    {
        XDestroyWindow (connection->display, connection->window);
        XCloseDisplay (connection->display);
    }

    delete connection;
}

bool ForeignWindow::hasFocus() const
{
    Window focused = 0;
    int revertTo = 0;
    XGetInputFocus (connection->display, &focused, &revertTo);
    return focused == connection->window;
}

void letSystemEventsArrive (void* nativeWindowHandle)
{
    // One connection for the whole test program, opened on first use.
    static Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr || nativeWindowHandle == nullptr)
        return;

    XEvent nothing{};
    nothing.xclient.type = ClientMessage;
    nothing.xclient.window = reinterpret_cast<Window> (nativeWindowHandle);
    nothing.xclient.message_type = XInternAtom (display, "VIGILA_TESTS_NOTHING", False);
    nothing.xclient.format = 32;
    XSendEvent (display, nothing.xclient.window, False, NoEventMask, &nothing);
    XSync (display, False);
    runMessagesFor (10);
}
