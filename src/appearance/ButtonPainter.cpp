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

        bool isSymbol (const juce::String& text)
        {
            return text.length() == 1 && ! juce::CharacterFunctions::isLetter (text[0]);
        }
    } // namespace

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

        auto base = lit ? palette.placa.interpolatedWith (palette.acento, 0.2f) : palette.placa;

        if (face.isHighlighted || face.isDown)
            base = base.brighter (0.12f);

        g.setColour (base);
        g.fillRoundedRectangle (1.0f,
                                1.0f,
                                std::max (0.0f, w - 2.0f),
                                std::max (0.0f, h - 2.0f),
                                plateCornerRadius);

        if (lit)
        {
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
            const auto widest = static_cast<float> (width) - dotButtonWidthFor (0.0f);
            const auto textSpan = std::min (textWidth (font, face.caption), widest);
            const auto x0 =
                static_cast<float> (width / 2) - (textSpan + static_cast<float> (dotSize + dotGap)) / 2.0f;

            g.setColour (face.isOn ? palette.acento : palette.placa.brighter (0.35f));
            g.fillEllipse (x0,
                           static_cast<float> (height / 2 - dotSize / 2),
                           static_cast<float> (dotSize),
                           static_cast<float> (dotSize));

            g.setColour (! face.isOn && ! face.isHighlighted
                             ? palette.texto.withAlpha (static_cast<juce::uint8> (204))
                             : palette.texto);
            const int textX = std::min (width, static_cast<int> (x0 + static_cast<float> (dotSize + dotGap)));
            g.drawFittedText (face.caption,
                              textX,
                              0,
                              std::max (0, width - textX - dotButtonMargin),
                              height,
                              juce::Justification::centredLeft,
                              1,
                              minimumCaptionScale);
            return;
        }

        auto colour = face.captionColour.value_or (palette.texto);

        if (! face.isHighlighted)
            colour = colour.withAlpha (static_cast<juce::uint8> (217));

        g.setColour (colour);
        g.drawText (face.caption, 0, 0, width, height, juce::Justification::centred, false);
    }
} // namespace ui
