#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window a host gives the plug-in's window to live in, as LV2 and VST3 hosts embed it on
// X11. A host that sizes its own window after the plug-in's learns that size from the window
// system's notes about changes to the plug-in's window; notes that came while the host was
// busy may never be read (JUCE's own LV2 host, 7.0.5, reads them only when more arrive), and
// its window then stays at the 1 x 1 it began with, hiding the plug-in's.
namespace ui::hostWindow
{
    // Whether the window that holds this top-level component's window is smaller than it. False
    // where there is no such window, or no X11, or the window system cannot tell.
    bool isSmallerThan (juce::Component& topLevel);

    // Moves the window one pixel down and back, so that its host hears from it again.
    void remindOfSize (juce::Component& topLevel);
} // namespace ui::hostWindow
