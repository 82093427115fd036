#pragma once

#include "appearance/WindowMessageBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class UserSettings;

// The About box: the product and version, a few words on what it does, and the way to the
// Themes menu. Its result ids: 1 for Themes, 0 for Close or a dismissed box.
juce::MessageBoxOptions aboutBoxOptions (UserSettings& settings);

// What the box's result does: Themes opens the Themes menu at the anchor, while it exists.
std::function<void (int)> aboutBoxHandler (UserSettings& settings,
                                           juce::Component& anchor,
                                           std::function<void()> onThemeChanged,
                                           std::function<void()> onNewTheme);

// The About box: a message box inside the plug-in window.
using AboutBox = ui::WindowMessageBox;

// Shows the About box over the middle of the window and returns it at once; the caller owns it
// and deletes it to close it. onClosed gets the result after a button or Escape closed the box,
// and never once the window is gone.
std::unique_ptr<AboutBox>
showAboutBox (UserSettings& settings, juce::Component& window, std::function<void (int)> onClosed);
