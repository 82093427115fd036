#pragma once

#include <juce_graphics/juce_graphics.h>

// The default sans-serif typeface in its bold style at a height, limited to 0.1..10000.
juce::Font boldFont (float height);

// The default sans-serif typeface, plain, at a height.
juce::Font plainFont (float height);

// The default monospaced typeface, plain, at a height.
juce::Font monospacedFont (float height);

// The width of a text in a font, in pixels.
float textWidth (const juce::Font& font, const juce::String& text);

// A number as the user reads it: a decimal comma, the true minus sign (U+2212) and never a
// plus; a value that rounds to zero at this many decimals is shown as zero, without a sign.
juce::String formatDecimal (double value, int decimals);

// Q as the band row shows it: two decimals and a comma, whatever the locale.
juce::String formatQ (double q);
