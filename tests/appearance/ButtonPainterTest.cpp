/*
 * Checks how the caption of a button with a dot is split into lines, and that the painted button
 * shows that many lines. The layout test gives layoutDotCaption widths measured from the caption's
 * own words, so its cases follow the font at hand rather than fixed pixel counts. The painting
 * test goes through the plate and caption painters and counts bands of text colour in the
 * resulting image, so a layout that is right but drawn wrongly still shows.
 */
#include "appearance/ButtonPainter.h"
#include "appearance/Palette.h"
#include "editor/TextHelpers.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

namespace
{
    using ui::layoutDotCaption;

    // The font every word caption has; made within each test, so that no typeface outlives JUCE.
    juce::Font captionFont()
    {
        return ui::buttonCaptionFont ("SMALL SPEAKER");
    }

    // A button just wide enough for this text on one line, plus some pixels.
    int widthFor (const juce::String& text, float extra = 0.0f)
    {
        // Rounded up, because a width cut to whole pixels could fall just short of the text: 70.2
        // must become 71, not 70. The extra pixels are added after the button's own allowance, so
        // they are room for text.
        return static_cast<int> (std::ceil (ui::dotButtonWidthFor (textWidth (captionFont(), text)) + extra));
    }

    TEST (DotCaption, FitsWholeOnOneLineThenOnTwoThenSqueezedAndIsCutOnlyWhenNothingElseFits)
    {
        const auto small = textWidth (captionFont(), "SMALL");
        const auto whole = textWidth (captionFont(), "SMALL SPEAKER");
        const int roomForSpeaker = widthFor ("SPEAKER");
        // With an empty text, the extra is the whole room for the caption: here its width at the
        // smallest permitted scale, plus a pixel against rounding.
        const int roomForSqueezed = widthFor ("", whole * ui::minimumCaptionScale + 1.0f);
        // The two-line cases mean something only if the longer word alone needs less width than
        // the whole caption. A zero width for SMALL would likewise empty the cut cases of meaning.
        ASSERT_LT (roomForSpeaker, widthFor ("SMALL SPEAKER"));
        ASSERT_GT (small, 0.0f);

        struct LayoutCase
        {
            const char* name;
            juce::String caption;
            int width, height;
            juce::StringArray lines;
            bool isCut;
        };

        // A height of 40 has room for two lines, 20 for one. In "A B CDEFGH" the first space would
        // leave "B CDEFGH" as the wider line, the second leaves "CDEFGH", so the second wins. The
        // cut cases give half the width of SMALL, the shorter word, which squeezing cannot reach.
        const LayoutCase cases[] = {
            { "fits on one line",
              "SMALL SPEAKER",
              widthFor ("SMALL SPEAKER"),
              40,
              { "SMALL SPEAKER" },
              false },
            { "breaks at its space", "SMALL SPEAKER", roomForSpeaker, 40, { "SMALL", "SPEAKER" }, false },
            { "breaks where the wider line is narrowest",
              "A B CDEFGH",
              widthFor ("CDEFGH"),
              40,
              { "A B", "CDEFGH" },
              false },
            { "too low for two lines: squeezed",
              "SMALL SPEAKER",
              roomForSqueezed,
              20,
              { "SMALL SPEAKER" },
              false },
            { "no space: squeezed",
              "SMALLSPEAKER",
              widthFor ("", textWidth (captionFont(), "SMALLSPEAKER") * 0.8f),
              40,
              { "SMALLSPEAKER" },
              false },
            { "two lines squeezed",
              "SMALL SPEAKER",
              widthFor ("", textWidth (captionFont(), "SPEAKER") * 0.75f),
              40,
              { "SMALL", "SPEAKER" },
              false },
            { "nothing fits: cut on two lines",
              "SMALL SPEAKER",
              widthFor ("", small * 0.5f),
              40,
              { "SMALL", "SPEAKER" },
              true },
            { "nothing fits, one line high: cut",
              "SMALL SPEAKER",
              widthFor ("", small * 0.5f),
              20,
              { "SMALL SPEAKER" },
              true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto layout = layoutDotCaption (captionFont(), c.caption, c.width, c.height);
            EXPECT_EQ (layout.lines, c.lines);
            EXPECT_EQ (layout.isCut, c.isCut);
        }
    }

    // Rows of the button that carry caption ink, as runs of consecutive rows.
    int runsOfInkedRows (const juce::Image& image, juce::Colour ink)
    {
        // A run begins where an inked row follows a bare one: ink on rows 8 to 15 and 22 to 29
        // gives 2.
        int runs = 0;
        bool inRun = false;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            bool inked = false;

            for (int x = 0; x < image.getWidth() && ! inked; ++x)
                inked = static_cast<bool> (pictures::sameColour (image.getPixelAt (x, y), ink, 60));

            // Tested before inRun takes the new row's value; the other way round no start would be
            // seen and the result would stay 0.
            runs += inked && ! inRun ? 1 : 0;
            inRun = inked;
        }

        return runs;
    }

    TEST (DotCaption, ACaptionOnTwoLinesIsPaintedOnTwoLines)
    {
        const auto palette = turquesaPalette;

        // At 80 by 40 the longer caption has to break, while STEREO is the control that shows one
        // line is not counted as two.
        for (const auto& [caption, lines] : { std::pair{ "SMALL SPEAKER", 2 }, std::pair{ "STEREO", 1 } })
        {
            SCOPED_TRACE (caption);
            juce::Image image (juce::Image::ARGB, 80, 40, true);
            juce::Graphics g (image);
            ui::ButtonFace face;
            face.caption = caption;
            face.hasDot = face.isOn = true;
            // The plate goes first, since painting it after the caption would cover the ink the
            // count looks for.
            ui::paintButtonPlate (g, 80, 40, face, palette);
            ui::paintButtonCaption (g, 80, 40, face, palette);

            // Only the caption is drawn in the text colour.
            EXPECT_EQ (runsOfInkedRows (image, palette.texto), lines);
        }
    }
} // namespace
