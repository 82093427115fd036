#pragma once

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

// A message box drawn inside the window it belongs to, in that window's look. Its buttons and
// Escape end it through JUCE's modal state as any message box's do, but it blocks nothing:
// the window behind it and every other window keep taking the mouse and the keys.
class AboutBox : public juce::AlertWindow
{
public:
    explicit AboutBox (const juce::MessageBoxOptions& options);

    bool canModalEventBeSentToComponent (const juce::Component*) override { return true; }

    // JUCE lays the text out in the look's colours when it is built, before the box is inside
    // its window: laid out again in the window's look, and after that look's colours change,
    // it stays centred where it was.
    void followLook();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutBox)
};

// Shows the About box over the middle of the window and returns it at once; the caller owns it
// and deletes it to close it. onClosed gets the result after a button or Escape closed the box,
// and never once the window is gone.
std::unique_ptr<AboutBox>
showAboutBox (UserSettings& settings, juce::Component& window, std::function<void (int)> onClosed);
