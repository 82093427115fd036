/*
 * Decides how a text fills a box, then draws it. fitText only measures: it tries the layouts from
 * the least to the most damaging and returns the first that fits, with its unsqueezed width. The
 * squeezing itself happens in drawFittedLines, under the same minimum scale the decision assumed,
 * so both need the same font and a matching width for the result to hold.
 */
#include "appearance/FittedText.h"

#include "editor/TextHelpers.h"

#include <limits>

namespace ui
{
    namespace
    {
        // Gives 0 for an empty list, so callers must check for emptiness before they take the
        // result as a fit.
        float widerLine (const juce::Font& font, const juce::StringArray& lines)
        {
            float widest = 0.0f;

            for (const auto& line : lines)
                widest = std::max (widest, textWidth (font, line));

            return widest;
        }

        // Where a text may be broken: at its spaces, which are dropped; a name without spaces
        // after its underscores and hyphens, which stay at the end of the first line.
        juce::Array<juce::StringArray> breaksOf (const juce::String& text)
        {
            // Ordered by growing first line, which fitText relies on. A space at either end of the
            // text can give a pair with an empty line, which callers must skip.
            juce::Array<juce::StringArray> breaks;
            // Trimmed first, so a space at either end does not stop a name from breaking at its
            // underscores and hyphens.
            const bool hasSpaces = text.trim().containsChar (' ');

            for (int i = 1; i < text.length(); ++i)
            {
                const auto c = text[i];

                if (hasSpaces && c == ' ')
                    breaks.add ({ text.substring (0, i).trimEnd(), text.substring (i + 1).trimStart() });
                else if (! hasSpaces && (c == '_' || c == '-') && i + 1 < text.length())
                    breaks.add ({ text.substring (0, i + 1), text.substring (i + 1) });
            }

            return breaks;
        }

        // The break that leaves the narrower wider line.
        juce::StringArray twoLinesOf (const juce::Font& font, const juce::String& text)
        {
            juce::StringArray best;
            float bestWidth = std::numeric_limits<float>::max();

            for (const auto& lines : breaksOf (text))
            {
                if (lines[0].isEmpty() || lines[1].isEmpty())
                    continue;

                // Strictly less, so of two equal breaks the earlier wins. Without any usable break
                // the result stays empty.
                if (const auto width = widerLine (font, lines); width < bestWidth)
                {
                    best = lines;
                    bestWidth = width;
                }
            }

            return best;
        }
    } // namespace

    float twoLinesHeight (const juce::Font& font)
    {
        return font.getHeight() * (2.0f + fittedLineSpacing);
    }

    FittedLines fitText (const juce::Font& font, const juce::String& text, float width, float height)
    {
        const auto oneLine = textWidth (font, text);

        if (oneLine <= width)
            return { juce::StringArray (text), oneLine, false };

        // A font 10 high needs 10 x 2.1 = 21 for two lines.
        const bool holdsTwoLines = twoLinesHeight (font) <= height;
        const auto twoLines = holdsTwoLines ? twoLinesOf (font, text) : juce::StringArray();
        const auto twoLinesWidth = widerLine (font, twoLines);

        if (! twoLines.isEmpty() && twoLinesWidth <= width)
            return { twoLines, twoLinesWidth, false };

        // Squeezing is tried only after two full-size lines have failed. With a width of 70, a
        // line of 100 just passes (100 x 0.7); the width returned is still 100.
        if (oneLine * minimumTextScale <= width)
            return { juce::StringArray (text), oneLine, false };

        if (! twoLines.isEmpty() && twoLinesWidth * minimumTextScale <= width)
            return { twoLines, twoLinesWidth, false };

        // Too long for two lines: as much as the first line holds, and the rest cut on the second.
        if (holdsTwoLines)
        {
            juce::StringArray longestFirst;

            // The last first line that fits when squeezed wins. With a width of 70 and first lines
            // of 40, 90 and 120, the second is kept: 90 x 0.7 = 63 fits, 120 x 0.7 = 84 does not.
            // The first break is taken even if too wide, so that there is something to cut.
            for (const auto& lines : breaksOf (text))
                if (! lines[1].isEmpty()
                    && (longestFirst.isEmpty() || textWidth (font, lines[0]) * minimumTextScale <= width))
                    longestFirst = lines;

            if (! longestFirst.isEmpty())
                return { longestFirst, widerLine (font, longestFirst), true };
        }

        return { juce::StringArray (text), oneLine, true };
    }

    void drawFittedLines (juce::Graphics& g,
                          const FittedLines& fitted,
                          const juce::Font& font,
                          juce::Rectangle<int> area,
                          juce::Justification across)
    {
        g.setFont (font);
        const auto lineHeight = font.getHeight() * (1.0f + fittedLineSpacing);
        // Agrees with twoLinesHeight: two lines of a font 10 high take 10 + 11 = 21, so in an area
        // 30 high the first starts at 4.5.
        const auto linesHeight = font.getHeight() + lineHeight * static_cast<float> (fitted.lines.size() - 1);
        auto top =
            static_cast<float> (area.getY()) + (static_cast<float> (area.getHeight()) - linesHeight) / 2.0f;
        const auto placement =
            juce::Justification (across.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);

        for (const auto& line : fitted.lines)
        {
            // The limit of one line stops JUCE from wrapping the text again, as the breaks are
            // already chosen.
            g.drawFittedText (line,
                              area.getX(),
                              juce::roundToInt (top),
                              area.getWidth(),
                              juce::roundToInt (font.getHeight()),
                              placement,
                              1,
                              minimumTextScale);
            // Kept as a fraction and rounded only when drawn, so rounding does not add up from
            // line to line.
            top += lineHeight;
        }
    }
} // namespace ui
