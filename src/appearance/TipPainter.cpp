#include "appearance/TipPainter.h"

#include "editor/TextHelpers.h"

#include <cmath>

namespace ui
{
    namespace
    {
        constexpr float layoutSlack = 4.0f;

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
        return { static_cast<int> (std::ceil (layout.getWidth() + layoutSlack)) + 2 * tipHorizontalMargin,
                 static_cast<int> (std::ceil (layout.getHeight())) + 2 * tipVerticalMargin
                     + tipDescenderRoom };
    }

    void paintTip (juce::Graphics& g, const juce::String& text, int width, int height, const Palette& palette)
    {
        const auto bounds = juce::Rectangle<int> (width, height).toFloat();
        g.setColour (palette.placa);
        g.fillRect (bounds);
        g.setColour (palette.rotulos);
        g.drawRect (bounds, 1.0f);

        // The plate holds its text's width and a little more: the last glyph of a line may reach
        // past the width JUCE 8 measures, and no word is as narrow as that slack, so the lines
        // break where tipSize broke them.
        // Placed in the middle of the plate's height, the descender room shared above and below.
        const auto inner =
            bounds.reduced (static_cast<float> (tipHorizontalMargin), static_cast<float> (tipVerticalMargin));
        const auto layoutWidth = inner.getWidth();
        const auto layout = layoutTip (text, layoutWidth, palette.texto);
        layout.draw (g,
                     { inner.getX(),
                       inner.getCentreY() - layout.getHeight() / 2.0f,
                       layoutWidth,
                       layout.getHeight() });
    }
} // namespace ui
