#pragma once

#include <juce_graphics/juce_graphics.h>

// What the X server shows inside a window: its own painting and that of every window inside it,
// windows of other programs and other copies of JUCE included (as a host's window shows a
// plug-in's). An empty image when the window cannot be read.
juce::Image pixelsOnScreen (void* nativeWindowHandle, juce::Rectangle<int> area);
