#pragma once

// A window of another program, as a host's own window or a desktop dialog: while it is open it
// holds the keyboard focus of the display, taken from every window of this program behind
// JUCE's back, as a window manager hands it over when the user turns to another window.
class ForeignWindow
{
public:
    ForeignWindow();
    ~ForeignWindow();

    ForeignWindow (const ForeignWindow&) = delete;
    ForeignWindow& operator= (const ForeignWindow&) = delete;

    // Whether the display's focus is in this window now.
    bool hasFocus() const;

private:
    struct Connection;
    Connection* connection = nullptr;
};

// Lets a window of this program take in what the system has sent it so far, as it does when the
// next event from the system (a key, a move of the mouse) reaches it. Xlib may hold events read
// early, during a query, and JUCE sees them only when more arrive: so a message that means
// nothing is sent to the window, and the message loop runs until it is in.
void letSystemEventsArrive (void* nativeWindowHandle);
