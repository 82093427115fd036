#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui
{
    // How far a text that does not fit its box is squeezed across before it is cut.
    constexpr float minimumTextScale = 0.7f;

    // Room kept between two lines of a text, as a fraction of the font's height.
    constexpr float fittedLineSpacing = 0.1f;

    // How a text takes a box: whole on one line when it fits; else on two lines when the height
    // holds them and each fits, broken at a space (or, in a text without spaces, after "_" or
    // "-"); else squeezed across down to the minimum text scale, on one line or two; cut only
    // when nothing else fits.
    struct FittedLines
    {
        juce::StringArray lines;
        float width = 0.0f; // the widest line, unsqueezed
        bool isCut = false;
    };

    FittedLines fitText (const juce::Font& font, const juce::String& text, float width, float height);

    // The height two lines of a font take, their spacing included.
    float twoLinesHeight (const juce::Font& font);

    // The lines centred together in the area's height, each placed across by the justification,
    // squeezed as far as it needs and cut with an ellipsis only past the minimum scale. Draws with
    // nothing but its arguments, on any thread.
    void drawFittedLines (juce::Graphics& g,
                          const FittedLines& fitted,
                          const juce::Font& font,
                          juce::Rectangle<int> area,
                          juce::Justification across);
} // namespace ui
