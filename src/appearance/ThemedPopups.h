#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
    // The outermost component around this one that draws in the same look: the plug-in window,
    // for anything inside it.
    juce::Component& lookAndFeelRoot (juce::Component& component);

    // A pop-up menu at a component, shown inside the window that component draws in, so that
    // the menu takes its look and goes when the window goes.
    juce::PopupMenu::Options themedMenuOptions (juce::Component& target);
} // namespace ui
