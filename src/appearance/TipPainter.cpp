#include "appearance/TipPainter.h"

#include "editor/TextHelpers.h"

#include <cmath>

namespace ui
{
    namespace
    {
        juce::TextLayout layoutTip (const juce::String& text, float width, juce::Colour colour)
        {
            juce::AttributedString attributed;
            attributed.setWordWrap (juce::AttributedString::byWord);
            attributed.setJustification (juce::Justification::topLeft);
            attributed.append (text, plainFont (tipFontHeight), colour);

            juce::TextLayout layout;
            layout.createLayout (attributed, width);
            return layout;
        }
    } // namespace

    juce::Point<int> tipSize (const juce::String& text, int maximumTextWidth)
    {
        const auto width = static_cast<float> (std::max (maximumTextWidth, static_cast<int> (tipFontHeight)));
        const auto layout = layoutTip (text, width, juce::Colours::black);
        return { static_cast<int> (std::ceil (layout.getWidth())) + 2 * tipHorizontalMargin,
                 static_cast<int> (std::ceil (layout.getHeight())) + 2 * tipVerticalMargin };
    }

    void paintTip (juce::Graphics& g, const juce::String& text, int width, int height, const Palette& palette)
    {
        const auto bounds = juce::Rectangle<int> (width, height).toFloat();
        g.setColour (palette.placa);
        g.fillRect (bounds);
        g.setColour (palette.rotulos);
        g.drawRect (bounds, 1.0f);

        // Laid out at the plate's inner width plus a pixel, so that the rounding of the plate's
        // size never breaks a line where tipSize did not.
        const auto inner =
            bounds.reduced (static_cast<float> (tipHorizontalMargin), static_cast<float> (tipVerticalMargin));
        layoutTip (text, inner.getWidth() + 1.0f, palette.texto)
            .draw (g, inner.withWidth (inner.getWidth() + 1.0f));
    }
} // namespace ui
