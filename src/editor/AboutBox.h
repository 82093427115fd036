#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class UserSettings;

// The About box: the product and version, a few words on what it does, and the way to the
// Themes menu. Its result ids: 1 for Themes, 0 for Close or a dismissed box.
juce::MessageBoxOptions aboutBoxOptions (UserSettings& settings);

// What the box's result does: Themes opens the Themes menu at the anchor, while it exists.
std::function<void (int)> aboutBoxHandler (UserSettings& settings,
                                           juce::Component& anchor,
                                           std::function<void()> onThemeChanged,
                                           std::function<void()> onNewTheme);

// Shows the box and returns at once. The box holds only a safe pointer to the anchor and
// copies of the actions, so it may outlive the window it came from.
void showAbout (UserSettings& settings,
                juce::Component& anchor,
                std::function<void()> onThemeChanged,
                std::function<void()> onNewTheme);
