#include "appearance/ButtonPainter.h"

#include "editor/TextHelpers.h"

#include <limits>

namespace ui
{
    namespace
    {
        constexpr int dotSize = 6;
        constexpr int dotGap = 6;
        // Left of the dot when the caption fills the button, and right of the caption.
        constexpr int dotButtonMargin = 4;

        // Room kept between two lines of a caption, as a fraction of the font's height.
        constexpr float lineSpacing = 0.1f;

        bool isSymbol (const juce::String& text)
        {
            return text.length() == 1 && ! juce::CharacterFunctions::isLetter (text[0]);
        }

        float widerLine (const juce::Font& font, const juce::StringArray& lines)
        {
            float widest = 0.0f;

            for (const auto& line : lines)
                widest = std::max (widest, textWidth (font, line));

            return widest;
        }

        // The break at a space that leaves the narrower wider line.
        juce::StringArray twoLinesOf (const juce::Font& font, const juce::String& caption)
        {
            juce::StringArray best;
            float bestWidth = std::numeric_limits<float>::max();

            for (int space = caption.indexOfChar (' '); space > 0; space = caption.indexOfChar (space + 1, ' '))
            {
                const juce::StringArray lines { caption.substring (0, space).trimEnd(),
                                                caption.substring (space + 1).trimStart() };

                if (lines[0].isEmpty() || lines[1].isEmpty())
                    continue;

                if (const auto width = widerLine (font, lines); width < bestWidth)
                {
                    best = lines;
                    bestWidth = width;
                }
            }

            return best;
        }

        float twoLinesHeight (const juce::Font& font)
        {
            return font.getHeight() * (2.0f + lineSpacing);
        }
    } // namespace

    CaptionLayout layoutDotCaption (const juce::Font& font, const juce::String& caption, int width, int height)
    {
        const auto room = static_cast<float> (width) - dotButtonWidthFor (0.0f);
        const auto oneLine = textWidth (font, caption);

        if (oneLine <= room)
            return { juce::StringArray (caption), oneLine, false };

        const auto twoLines = twoLinesHeight (font) <= static_cast<float> (height) ? twoLinesOf (font, caption)
                                                                                 : juce::StringArray();
        const auto twoLinesWidth = widerLine (font, twoLines);

        if (! twoLines.isEmpty() && twoLinesWidth <= room)
            return { twoLines, twoLinesWidth, false };

        if (oneLine * minimumCaptionScale <= room)
            return { juce::StringArray (caption), oneLine, false };

        if (! twoLines.isEmpty() && twoLinesWidth * minimumCaptionScale <= room)
            return { twoLines, twoLinesWidth, false };

        return { juce::StringArray (caption), oneLine, true };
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
            const auto layout = layoutDotCaption (font, face.caption, width, height);
            const auto widest = static_cast<float> (width) - dotButtonWidthFor (0.0f);
            const auto textSpan = std::min (layout.width, widest);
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
            const int textWidthLeft = std::max (0, width - textX - dotButtonMargin);

            if (layout.lines.size() == 1)
            {
                g.drawFittedText (face.caption,
                                  textX,
                                  0,
                                  textWidthLeft,
                                  height,
                                  juce::Justification::centredLeft,
                                  1,
                                  minimumCaptionScale);
                return;
            }

            const auto lineHeight = font.getHeight() * (1.0f + lineSpacing);
            auto top = (static_cast<float> (height) - twoLinesHeight (font)) / 2.0f;

            for (const auto& line : layout.lines)
            {
                g.drawFittedText (line,
                                  textX,
                                  juce::roundToInt (top),
                                  textWidthLeft,
                                  juce::roundToInt (font.getHeight()),
                                  juce::Justification::centredLeft,
                                  1,
                                  minimumCaptionScale);
                top += lineHeight;
            }

            return;
        }

        auto colour = face.captionColour.value_or (palette.texto);

        if (! face.isHighlighted)
            colour = colour.withAlpha (static_cast<juce::uint8> (217));

        g.setColour (colour);
        g.drawText (face.caption, 0, 0, width, height, juce::Justification::centred, false);
    }
} // namespace ui
