#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ui
{
    // A message box drawn inside the window it belongs to, in that window's look. Its buttons and
    // Escape end it through JUCE's modal state as any message box's do, but it blocks nothing:
    // the window behind it and every other window keep taking the mouse and the keys. Its
    // buttons answer as JUCE numbers them: 1, 2, ... in order, the last 0, as Escape does.
    class WindowMessageBox : public juce::AlertWindow
    {
    public:
        explicit WindowMessageBox (const juce::MessageBoxOptions& options);

        bool canModalEventBeSentToComponent (const juce::Component*) override { return true; }

        // JUCE lays the text out in the look's colours when it is built, before the box is inside
        // its window: laid out again in the window's look, and after that look's colours change,
        // it stays centred where it was.
        void followLook();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowMessageBox)
    };

    // Shows a box over the middle of the window and returns it at once; the caller owns it and
    // deletes it to close it. onClosed gets the result after a button or Escape closed the box,
    // and never once the window is gone.
    std::unique_ptr<WindowMessageBox> showInWindow (const juce::MessageBoxOptions& options,
                                                    juce::Component& window,
                                                    std::function<void (int)> onClosed);
} // namespace ui
