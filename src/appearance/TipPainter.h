#pragma once

#include "appearance/Palette.h"

#include <juce_graphics/juce_graphics.h>

namespace ui
{
    // A tip is read at one size, whatever its length: plain 13 on a plate sized to its text,
    // wrapped at spaces when a line would grow wider than the tip may be.
    constexpr float tipFontHeight = 13.0f;
    constexpr int tipMaximumTextWidth = 360;
    constexpr int tipHorizontalMargin = 8;
    constexpr int tipVerticalMargin = 4;
    // Below the lines' height: some font renderers (JUCE 8's) draw descenders past it.
    constexpr int tipDescenderRoom = 3;

    // The plate a tip needs: its text laid out no wider than maximumTextWidth (at least the
    // width of one character), plus the margins.
    juce::Point<int> tipSize (const juce::String& text, int maximumTextWidth = tipMaximumTextWidth);

    // The plate, ringed so that it stands apart from the buttons under it, and the text laid out
    // within the margins. Draws with nothing but its arguments, on any thread.
    void
    paintTip (juce::Graphics& g, const juce::String& text, int width, int height, const Palette& palette);
} // namespace ui
