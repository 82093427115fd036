/*
 * Draws a button in two layers from a ButtonFace and a Palette: the rounded plate, then the
 * caption, which has to come second because the plate's fill would cover it. Captions with and
 * without a dot are placed differently, but both get their lines from fitText and are put down by
 * drawFittedLines. One sum of dot, gap and margins serves both measuring and painting, so the two
 * agree on the room the text has. Nothing is kept between calls.
 */
#include "appearance/ButtonPainter.h"

#include "editor/TextHelpers.h"

namespace ui
{
    namespace
    {
        constexpr int dotSize = 6;
        constexpr int dotGap = 6;
        // Left of the dot when the caption fills the button, and right of the caption.
        constexpr int dotButtonMargin = 4;

        // A control that cannot be used now is drawn faded, plate and caption.
        constexpr float disabledPlateOpacity = 0.5f;
        constexpr float disabledCaptionOpacity = 0.35f;

        // Multiplies the alpha the colour already has instead of replacing it, so earlier dimming
        // is kept: a text at 204 on a disabled button ends near 71 (204 x 0.35).
        juce::Colour faded (juce::Colour colour, const ButtonFace& face, float opacity)
        {
            return face.isEnabled ? colour : colour.withMultipliedAlpha (opacity);
        }

        // A lone digit counts as a symbol too; an empty caption does not.
        bool isSymbol (const juce::String& text)
        {
            return text.length() == 1 && ! juce::CharacterFunctions::isLetter (text[0]);
        }
    } // namespace

    CaptionLayout
    layoutDotCaption (const juce::Font& font, const juce::String& caption, int width, int height)
    {
        // The dot, gap and margins take 4 + 6 + 6 + 4 = 20, so a button 100 wide leaves the text
        // 80.
        return fitText (font,
                        caption,
                        static_cast<float> (width) - dotButtonWidthFor (0.0f),
                        static_cast<float> (height));
    }

    juce::Font buttonCaptionFont (const juce::String& caption)
    {
        return boldFont (isSymbol (caption) ? 15.0f : 11.0f);
    }

    float dotButtonWidthFor (float captionWidth)
    {
        return captionWidth + static_cast<float> (dotButtonMargin + dotSize + dotGap + dotButtonMargin);
    }

    void paintButtonPlate (juce::Graphics& g,
                           int width,
                           int height,
                           const ButtonFace& face,
                           const Palette& palette)
    {
        const auto w = static_cast<float> (width);
        const auto h = static_cast<float> (height);
        const bool lit = face.isLit();

        // Tinted before it is brightened, so a lit plate still changes when highlighted or
        // pressed. isOn without a dot gives no tint, as isLit needs both.
        auto base = lit ? palette.placa.interpolatedWith (palette.acento, 0.2f) : palette.placa;

        if (face.isHighlighted || face.isDown)
            base = base.brighter (0.12f);

        g.setColour (faded (base, face, disabledPlateOpacity));
        g.fillRoundedRectangle (1.0f,
                                1.0f,
                                std::max (0.0f, w - 2.0f),
                                std::max (0.0f, h - 2.0f),
                                plateCornerRadius);

        if (lit)
        {
            // The cast picks withAlpha's 0 to 255 overload over the float one; 102 of 255 is 0.4.
            g.setColour (palette.acento.withAlpha (static_cast<juce::uint8> (102)));
            g.drawRoundedRectangle (1.5f,
                                    1.5f,
                                    std::max (0.0f, w - 3.0f),
                                    std::max (0.0f, h - 3.0f),
                                    plateCornerRadius,
                                    1.0f);
        }
    }

    void paintButtonCaption (juce::Graphics& g,
                             int width,
                             int height,
                             const ButtonFace& face,
                             const Palette& palette)
    {
        const auto font = buttonCaptionFont (face.caption);
        g.setFont (font);

        if (face.hasDot)
        {
            // The dot, a gap and the text are centred together.
            const auto layout = layoutDotCaption (font, face.caption, width, height);
            const auto widest = static_cast<float> (width) - dotButtonWidthFor (0.0f);
            // layout.width is unsqueezed and can exceed the room, so it is capped here. At width
            // 100 a text 40 wide gives x0 = 50 - (40 + 12) / 2 = 24, with 24 free on both sides;
            // one that fills its 80 gives x0 = 4, the left margin.
            const auto textSpan = std::min (layout.width, widest);
            const auto x0 =
                static_cast<float> (width / 2) - (textSpan + static_cast<float> (dotSize + dotGap)) / 2.0f;

            g.setColour (faded (face.isOn ? palette.acento : palette.placa.brighter (0.35f),
                                face,
                                disabledCaptionOpacity));
            g.fillEllipse (x0,
                           static_cast<float> (height / 2 - dotSize / 2),
                           static_cast<float> (dotSize),
                           static_cast<float> (dotSize));

            g.setColour (faded (! face.isOn && ! face.isHighlighted
                                    ? palette.texto.withAlpha (static_cast<juce::uint8> (204))
                                    : palette.texto,
                                face,
                                disabledCaptionOpacity));
            // On a button too narrow for the dot and its margins, the text area shrinks to nothing
            // instead of going negative: at width 10, textX is 10 and not 16.
            const int textX = std::min (width, static_cast<int> (x0 + static_cast<float> (dotSize + dotGap)));
            drawFittedLines (g,
                             layout,
                             font,
                             { textX, 0, std::max (0, width - textX - dotButtonMargin), height },
                             juce::Justification::left);
            return;
        }

        // captionColour counts only from here on, as the branch with a dot has returned.
        auto colour = face.captionColour.value_or (palette.texto);

        // Replaces whatever alpha captionColour came with; a highlighted caption keeps its own.
        if (! face.isHighlighted)
            colour = colour.withAlpha (static_cast<juce::uint8> (217));

        g.setColour (faded (colour, face, disabledCaptionOpacity));
        const auto room = juce::Rectangle<int> (width, height).reduced (dotButtonMargin, 0);
        drawFittedLines (
            g,
            fitText (font, face.caption, static_cast<float> (room.getWidth()), static_cast<float> (height)),
            font,
            room,
            juce::Justification::horizontallyCentred);
    }
} // namespace ui
