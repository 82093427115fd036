#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a user would see open on the screen: message boxes, call-out boxes and other windows.
namespace openWindows
{
    // The message boxes waiting for an answer, oldest first.
    juce::Array<juce::AlertWindow*> alertWindows();

    // The call-out boxes on screen.
    juce::Array<juce::CallOutBox*> callOutBoxes();

    // A pop-up menu's own window, or its panel inside the window it belongs to, while one is open.
    juce::Component* popupMenu();

    // Chooses the nth selectable entry of the open pop-up menu (0 the first, waiting for the menu
    // to open) with the arrow keys and Return, as a user can, then lets the choice arrive.
    void chooseMenuEntry (int entry);

    // Every window on the desktop.
    int count();

    // Answers every open message box with a button named in it ("OK", "Close"), or leaves it
    // open when it has none of that name; then lets the boxes go away.
    void answerAlertWindows (const juce::String& buttonText);
} // namespace openWindows
