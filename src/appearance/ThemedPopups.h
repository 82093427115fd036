#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
    // The outermost component around this one that draws in the same look: the plug-in window,
    // for anything inside it.
    juce::Component& lookAndFeelRoot (juce::Component& component);

    // A pop-up menu at a component, shown inside the window that component draws in, so that
    // the menu takes its look and goes when the window goes.
    juce::PopupMenu::Options themedMenuOptions (juce::Component& target);

    // Shows a menu with those options in its target's look. The look is set on the menu itself,
    // as JUCE 7 would otherwise build the menu in the default look before placing it; so the
    // window that owns the look takes it back from open menus before it goes (releaseLookAndFeel).
    void showThemedMenu (juce::PopupMenu menu,
                         const juce::PopupMenu::Options& options,
                         std::function<void (int)> onResult);

    // Takes a look back from what JUCE placed inside a window with that look set on it (open
    // menus), so that none of them outlives it.
    void releaseLookAndFeel (juce::Component& window);
} // namespace ui
