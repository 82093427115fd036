/*
 * Renders buttons, combo boxes and tips through TurquesaLookAndFeel and compares single pixels
 * with colours worked out from the current palette. The palette is state shared by the whole
 * process: each test sets it before building the look and puts Turquesa back at the end. The
 * parameterised tests run once in Turquesa and once in a light theme, so a colour fixed in the
 * drawing code instead of taken from the palette fails in one of them. The last test writes
 * pictures for the eye.
 */
#include "appearance/Palette.h"
#include "appearance/TipPainter.h"
#include "appearance/TurquesaLookAndFeel.h"
#include "editor/TextHelpers.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

namespace
{
    using juce::Colour;

    using pictures::closestPixelTo;
    using pictures::lightTheme;
    using pictures::render;
    using pictures::sameColour;

    // The parameter picks the theme: true for the light one, false for Turquesa. Expected colours
    // are read through p(), so one test body serves both.
    class LookAndFeelDrawing : public ::testing::TestWithParam<bool>
    {
    protected:
        void SetUp() override
        {
            // The palette comes first, so that the look is built with the tested theme already
            // current.
            previewPalette (GetParam() ? lightTheme() : turquesaPalette);
            lookAndFeel = std::make_unique<ui::TurquesaLookAndFeel>();
        }

        // The palette outlives the fixture, and without this the next test in the process would
        // start in the light theme.
        void TearDown() override { previewPalette (turquesaPalette); }

        // The button refers to the fixture's look without owning it, so it has to be gone before
        // the fixture is. As a local of a test body, it is.
        std::unique_ptr<juce::TextButton> button (const juce::String& text, int width = 120, int height = 30)
        {
            auto made = std::make_unique<juce::TextButton> (text);
            made->setLookAndFeel (lookAndFeel.get());
            made->setSize (width, height);
            return made;
        }

        Palette p() const { return currentPalette(); }

        std::unique_ptr<ui::TurquesaLookAndFeel> lookAndFeel;
    };

    // A button that toggles on click gets a dot; while it is off, the dot is only a lighter shade
    // of the plate.
    TEST_P (LookAndFeelDrawing, AnUnlitToggleHasAPlainPlateAndADimmedDot)
    {
        auto toggle = button ("DIM");
        toggle->setClickingTogglesState (true);
        const auto image = render (*toggle);

        // Column 10 lies left of the centred dot and text, so it shows bare plate. Column 1 is
        // where a lit button has its outline.
        EXPECT_TRUE (sameColour (image.getPixelAt (10, 15), p().placa));
        EXPECT_TRUE (sameColour (image.getPixelAt (1, 15), p().placa)); // no outline

        // The dot sits left of the text, the pair centred.
        const auto textWidth = std::min (::textWidth (boldFont (11.0f), "DIM"), 100.0f);
        // The dot and its gap take 12 pixels before the text. With a text 24 wide the pair is 36,
        // so it starts at 60 - 18 = 42 and the dot is sampled at 45, on the middle row.
        const auto dotLeft = static_cast<int> (60.0f - (textWidth + 12.0f) / 2.0f);
        EXPECT_TRUE (sameColour (image.getPixelAt (dotLeft + 3, 15), p().placa.brighter (0.35f)));

        // An alpha of 204 out of 255 is 80 percent. It is laid over the plate because the rendered
        // pixel is already blended and opaque.
        const auto dimmedText = p().placa.overlaidWith (p().texto.withAlpha (static_cast<juce::uint8> (204)));
        // Glyph edges are mixed with the plate, so no fixed pixel can be trusted to be pure text.
        // The search takes the one nearest the text colour, which lies inside a stroke, and allows
        // it a difference of 6.
        EXPECT_TRUE (
            sameColour (closestPixelTo (image, { dotLeft + 12, 5, 60, 20 }, p().texto), dimmedText, 6));
    }

    TEST_P (LookAndFeelDrawing, ALitToggleHasATintedPlateAnOutlineAndAnAccentDot)
    {
        // A dot comes either from toggling on click or from the "dot" property, for buttons whose
        // state is set by code. Both must look the same when lit.
        for (const bool byProperty : { false, true })
        {
            SCOPED_TRACE (byProperty ? "dot property, state set by code" : "toggles on click");
            auto toggle = button ("MUTE");

            if (byProperty)
                toggle->getProperties().set ("dot", true);
            else
                toggle->setClickingTogglesState (true);

            toggle->setToggleState (true, juce::dontSendNotification);
            const auto image = render (*toggle);
            // One fifth of the way from the plate colour to the accent.
            const auto tinted = p().placa.interpolatedWith (p().acento, 0.2f);

            // The outline is the accent at alpha 102, or 40 percent, over the tinted plate rather
            // than the plain one.
            EXPECT_TRUE (sameColour (image.getPixelAt (10, 15), tinted));
            EXPECT_TRUE (
                sameColour (image.getPixelAt (1, 15),
                            tinted.overlaidWith (p().acento.withAlpha (static_cast<juce::uint8> (102)))));

            // The leading colons are needed: the new variable is already in scope in its own
            // initialiser and hides the function of the same name.
            const auto textWidth = ::textWidth (boldFont (11.0f), "MUTE");
            const auto dotLeft = static_cast<int> (60.0f - (textWidth + 12.0f) / 2.0f);
            EXPECT_TRUE (sameColour (image.getPixelAt (dotLeft + 3, 15), p().acento));
            EXPECT_TRUE (
                sameColour (closestPixelTo (image, { dotLeft + 12, 5, 60, 20 }, p().texto), p().texto, 6));
        }
    }

    TEST_P (LookAndFeelDrawing, AButtonWithoutADotIsNeverTinted)
    {
        // The toggle state is on, yet with neither a dot property nor toggling on click the plate
        // must stay plain and without an outline.
        auto plain = button ("NEUTRAL");
        plain->setToggleState (true, juce::dontSendNotification);
        const auto image = render (*plain);

        EXPECT_TRUE (sameColour (image.getPixelAt (10, 15), p().placa));
        EXPECT_TRUE (sameColour (image.getPixelAt (1, 15), p().placa));

        // Set by hand because no mouse is involved; a pointer over the button lightens the plate
        // by 0.12.
        plain->setState (juce::Button::buttonOver);
        EXPECT_TRUE (sameColour (render (*plain).getPixelAt (10, 15), p().placa.brighter (0.12f)));
    }

    TEST_P (LookAndFeelDrawing, TheColourPropertyGivesATextColourAtAlpha217)
    {
        auto warning = button ("XX");
        // The property holds the colour as hexadecimal text with alpha first. The alpha drawn is
        // 217 all the same, about 85 percent, as on the button without the property.
        warning->getProperties().set ("colour", "ffff2000");
        const auto image = render (*warning);
        const auto expected =
            p().placa.overlaidWith (Colour (0xffff2000).withAlpha (static_cast<juce::uint8> (217)));
        // The search covers columns 40 to 79 of a 120-wide button, around its centre, where a
        // caption without a dot sits.
        EXPECT_TRUE (
            sameColour (closestPixelTo (image, { 40, 5, 40, 20 }, Colour (0xffff2000)), expected, 6));

        // Without the property the text is in the text colour.
        auto normal = button ("XX");
        const auto plainImage = render (*normal);
        const auto plainExpected =
            p().placa.overlaidWith (p().texto.withAlpha (static_cast<juce::uint8> (217)));
        EXPECT_TRUE (
            sameColour (closestPixelTo (plainImage, { 40, 5, 40, 20 }, p().texto), plainExpected, 6));
    }

    TEST_P (LookAndFeelDrawing, ALoneSymbolGetsTheLargerFont)
    {
        // "A" shows that being one character long is not enough for the larger font, and "?!" that
        // starting with a symbol is not enough either.
        const std::pair<const char*, float> cases[] = { { "?", 15.0f },
                                                        { "EN", 11.0f },
                                                        { "A", 11.0f },
                                                        { "?!", 11.0f } };

        for (const auto& [text, height] : cases)
        {
            auto made = button (text);
            EXPECT_FLOAT_EQ (lookAndFeel->getTextButtonFont (*made, 30).getHeight(), height) << text;
            EXPECT_EQ (lookAndFeel->getTextButtonFont (*made, 30).getTypefaceStyle(), "Bold");
        }
    }

    TEST_P (LookAndFeelDrawing, ANarrowButtonWithADotHasNoRoomForText)
    {
        // At 20 pixels wide, the dot leaves nothing usable for the caption, which must vanish
        // instead of leaving scraps of letters.
        auto narrow = button ("LONG TEXT", 20, 24);
        narrow->setClickingTogglesState (true);
        narrow->setToggleState (true, juce::dontSendNotification);
        const auto image = render (*narrow);
        // The button is lit, so what remains right of the dot is the tinted plate. The loop below
        // demands it of every pixel from column 11 to 16 and row 4 to 19.
        const auto tinted = p().placa.interpolatedWith (p().acento, 0.2f);

        // Right of the dot only the plate remains.
        for (int x = 11; x < 17; ++x)
            for (int y = 4; y < 20; ++y)
                ASSERT_TRUE (sameColour (image.getPixelAt (x, y), tinted)) << x << ", " << y;
    }

    TEST_P (LookAndFeelDrawing, AComboBoxHasAPlateAndATriangle)
    {
        juce::ComboBox box;
        box.setLookAndFeel (lookAndFeel.get());
        box.setSize (140, 24);
        const auto image = render (box);
        box.setLookAndFeel (nullptr);

        // The triangle is centred 12 pixels from the right edge and points down: row 11 falls
        // inside it, row 17 already below its tip.
        EXPECT_TRUE (sameColour (image.getPixelAt (70, 3), p().placa));
        EXPECT_TRUE (sameColour (image.getPixelAt (140 - 12, 11), p().rotulos));
        EXPECT_TRUE (sameColour (image.getPixelAt (140 - 12, 17), p().placa));
        EXPECT_FLOAT_EQ (lookAndFeel->getComboBoxFont (box).getHeight(), 12.0f);
        EXPECT_FLOAT_EQ (lookAndFeel->getPopupMenuFont().getHeight(), 13.0f);
    }

    // Long enough for several lines: the plate grows to hold them all at one size.
    TEST_P (LookAndFeelDrawing, ATipIsARingedPlateThatHoldsItsWholeTextAtOneSize)
    {
        const auto longTip =
            juce::String::repeatedString ("Escucha la mezcla en mono para comprobar la compatibilidad. ", 4);
        const juce::Rectangle<int> window (0, 0, 640, 600);
        // The size asked for here is the size drawn below, so measuring and painting have to agree
        // on how the text wraps. If they did not, ink would cross the margins.
        const auto plate = lookAndFeel->getTooltipBounds (longTip, { 100, 100 }, window);
        ASSERT_TRUE (window.contains (plate));
        ASSERT_LE (plate.getWidth(), ui::tipMaximumTextWidth + 2 * ui::tipHorizontalMargin);

        juce::Image image (juce::Image::ARGB, plate.getWidth(), plate.getHeight(), true);
        {
            juce::Graphics g (image);
            lookAndFeel->drawTooltip (g, longTip, plate.getWidth(), plate.getHeight());
        }

        // Two opposite corners in the ring colour show that the ring is square and reaches the
        // plate's full size, not one pixel less.
        EXPECT_TRUE (sameColour (image.getPixelAt (0, 0), p().rotulos));
        EXPECT_TRUE (
            sameColour (image.getPixelAt (plate.getWidth() - 1, plate.getHeight() - 1), p().rotulos));
        EXPECT_TRUE (sameColour (image.getPixelAt (2, 2), p().placa));

        // Four lines at 13 points or more, all within the margins.
        const auto ink = pictures::inkBounds (image, p().texto, image.getBounds().reduced (1));
        // What is left of the height after both margins and the room for descenders, divided by 13
        // and rounded down: 56 gives 4 lines. The ink must then span at least 3 x 13 + 8 = 47
        // pixels, so text drawn smaller or with a line missing fails.
        const int lines = (plate.getHeight() - 2 * ui::tipVerticalMargin - ui::tipDescenderRoom) / 13;
        EXPECT_GE (lines, 4);
        EXPECT_GE (ink.getHeight(), (lines - 1) * 13 + 8);
        EXPECT_TRUE (image.getBounds()
                         .reduced (ui::tipHorizontalMargin - 1, ui::tipVerticalMargin - 1)
                         .contains (ink));
    }

    // Near the window's edges the plate turns back inside it; in a narrow window it wraps more.
    TEST_P (LookAndFeelDrawing, ATipStaysWithinItsWindow)
    {
        const auto tip = juce::String::repeatedString ("Solo el canal izquierdo, por los dos lados. ", 3);

        // Two windows with three mouse positions each. The corners are the hard ones: from the
        // bottom right a plate placed after the pointer would leave the window entirely.
        for (const auto& window :
             { juce::Rectangle<int> (0, 0, 640, 600), juce::Rectangle<int> (0, 0, 200, 300) })
            for (const auto& mouse : { window.getTopLeft(), window.getBottomRight(), window.getCentre() })
                EXPECT_TRUE (window.contains (lookAndFeel->getTooltipBounds (tip, mouse, window)))
                    << window.toString() << " at " << mouse.toString();
    }

    INSTANTIATE_TEST_SUITE_P (Themes,
                              LookAndFeelDrawing,
                              ::testing::Values (false, true),
                              [] (const auto& instance) {
                                  return instance.param ? std::string ("LightTheme")
                                                        : std::string ("Turquesa");
                              });

    // Pictures to look at: a row of controls in Turquesa and in a light theme, written as PNG
    // files into the build folder.
    TEST (LookAndFeelPictures, RendersARowOfControlsInEachTheme)
    {
        // This test has no fixture, so it sets the palette on each pass and has to put Turquesa
        // back itself after the loop.
        for (const auto& [name, palette] :
             { std::pair{ "turquesa", turquesaPalette }, std::pair{ "light", lightTheme() } })
        {
            previewPalette (palette);
            ui::TurquesaLookAndFeel lookAndFeel;
            juce::Image picture (juce::Image::ARGB, 560, 150, true);
            juce::Graphics g (picture);
            g.fillAll (palette.fondo);

            const char* texts[] = { "MONO", "DIM", "MUTE", "NEUTRAL", "?" };

            for (int i = 0; i < 5; ++i)
            {
                juce::TextButton made (texts[i]);
                made.setLookAndFeel (&lookAndFeel);
                // The first three toggle and so carry a dot. MONO and MUTE are lit, DIM is not,
                // and the last two are plain.
                made.setClickingTogglesState (i < 3);
                made.setToggleState (i == 0 || i == 2, juce::dontSendNotification);
                // A step of 110 puts the buttons at 10, 120, 230, 340 and 450, so the narrow last
                // one ends at 480, inside the picture.
                made.setBounds (10 + i * 110, 10, i == 4 ? 30 : 100, 30);
                // Undoes the shifted origin at the end of each pass; without it every button would
                // be moved by the sum of the positions before it.
                const juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (made.getPosition());
                made.paintEntireComponent (g, true);
                made.setLookAndFeel (nullptr);
            }

            juce::ComboBox box;
            box.setLookAndFeel (&lookAndFeel);
            box.addItem ("Sennheiser HD 650", 1);
            box.setSelectedId (1, juce::dontSendNotification);
            box.setBounds (10, 55, 200, 24);
            {
                const juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (box.getPosition());
                box.paintEntireComponent (g, true);
            }
            box.setLookAndFeel (nullptr);

            {
                const juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (230, 55);
                // The clip is relative to the new origin and keeps the tip to its own 300 by 80,
                // as a window of that size would.
                g.reduceClipRegion (0, 0, 300, 80);
                lookAndFeel.drawTooltip (
                    g,
                    juce::String::fromUTF8 ("Escucha la mezcla en mono: comprueba la compatibilidad."),
                    300,
                    80);
            }

            EXPECT_TRUE (pictures::savePicture (picture, juce::String ("look-") + name));
        }

        previewPalette (turquesaPalette);
    }
} // namespace
