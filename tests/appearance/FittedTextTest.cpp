/*
 * Checks how a name is fitted into a given width and height, and where the result is drawn. The
 * first test compares the lines and the cut flag that fitText returns as room shrinks: whole,
 * broken in two, squeezed, then cut. The second hands such a result to drawFittedLines and
 * measures the ink left in an image, so both halves must use the same font.
 */
#include "appearance/FittedText.h"
#include "editor/TextHelpers.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

namespace
{
    // Made within each test, so that no typeface outlives JUCE.
    juce::Font nameFont()
    {
        return boldFont (12.0f);
    }

    float widthOf (const juce::String& text)
    {
        return textWidth (nameFont(), text);
    }

    // Names, as curve files are named: words joined by underscores and hyphens, no spaces.
    TEST (FittedText, ANameWithoutSpacesBreaksAfterAnUnderscoreOrHyphenAndIsCutLast)
    {
        // This name can break after "over-", "ear__", "Sennheiser_" or "HD_", so the cases can
        // tell a good break from a merely possible one.
        const juce::String name = "over-ear__Sennheiser_HD_650";
        // A little over two font heights: room for two lines but not for three.
        const float twoLines = nameFont().getHeight() * 2.2f;

        struct Case
        {
            const char* what;
            juce::String text;
            float width, height;
            juce::StringArray lines;
            bool isCut;
        };
        // In the second case two breaks fit. After "Sennheiser_" the wider line has 21 characters,
        // after "ear__" it has 17, so the latter is expected. For one line, three quarters of the
        // width is still reached by squeezing and half is not.
        const Case cases[] = {
            { "fits", name, widthOf (name) + 1.0f, twoLines, { name }, false },
            { "two lines, the wider one as narrow as can be",
              name,
              widthOf ("over-ear__Sennheiser_") + 1.0f,
              twoLines,
              { "over-ear__", "Sennheiser_HD_650" },
              false },
            { "a hyphen breaks too",
              "left-right",
              widthOf ("right") + 1.0f,
              twoLines,
              { "left-", "right" },
              false },
            { "spaces win over underscores",
              "my_own curve",
              widthOf ("my_own") + 1.0f,
              twoLines,
              { "my_own", "curve" },
              false },
            { "one line high: squeezed",
              name,
              widthOf (name) * 0.75f,
              nameFont().getHeight(),
              { name },
              false },
            { "one line high and too long: cut",
              name,
              widthOf (name) * 0.5f,
              nameFont().getHeight(),
              { name },
              true },
            // As much as the first line holds squeezed, the rest cut on the second.
            { "too long for two lines: cut on the second",
              name,
              widthOf ("over-ear__") * 0.7f + 1.0f,
              twoLines,
              { "over-ear__", "Sennheiser_HD_650" },
              true },
        };

        // The cut flag is compared apart from the lines, because a cut result still returns the
        // full text of its lines.
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            const auto fitted = ui::fitText (nameFont(), c.text, c.width, c.height);
            EXPECT_EQ (fitted.lines, c.lines);
            EXPECT_EQ (fitted.isCut, c.isCut);
        }
    }

    // The lines are drawn inside the area, centred together in its height.
    TEST (FittedText, DrawsTheLinesInsideTheArea)
    {
        // The area leaves a bare border in the 120 by 32 image, so ink that strays outside it is
        // caught instead of being clipped by the image's edge.
        const juce::Rectangle<int> area (10, 3, 90, 26);
        juce::Image image (juce::Image::ARGB, 120, 32, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            const auto fitted = ui::fitText (nameFont(), "over-ear__Sennheiser_HD_650", 90.0f, 26.0f);
            // With a single line the height check below would fail for a misleading reason, so the
            // test stops here.
            ASSERT_EQ (fitted.lines.size(), 2);
            ui::drawFittedLines (g, fitted, nameFont(), area, juce::Justification::left);
        }

        const auto ink = pictures::inkBounds (image, juce::Colours::white, image.getBounds(), 120);
        // An underscore may reach a pixel or two below the font's height.
        EXPECT_TRUE (area.withHeight (area.getHeight() + 2).contains (ink)) << ink.toString();
        // More than 18 pixels of ink is beyond one line of a 12-point font, so both lines were
        // drawn. The centre may be 2 pixels off, as letters do not fill their line evenly.
        EXPECT_GT (ink.getHeight(), 18);
        EXPECT_LE (std::abs (ink.getCentreY() - area.getCentreY()), 2);
    }
} // namespace
