/*
 * Drives the embedded view the way REAPER does, by messages with two pointer-sized parameters, and
 * checks what comes back: return codes, parameter values, layouts and pixels. The fixture asks a
 * plug-in made in-process for the view's interface, then its helpers paint into a fake bitmap or
 * click at a button's centre. Captions and colours depend on language and palette settings outside
 * the view, so tests that need particular ones set them through scoped objects first. The last
 * test goes the longer way round, through the built plug-in and its edit controller, and also
 * checks that references to the host are given back.
 */
#include "host/VigilaEmbed.h"
#include "appearance/Palette.h"
#include "appearance/ThemeFiles.h"
#include "editor/TextHelpers.h"
#include "engine/MonitorMode.h"
#include "settings/UserSettings.h"
#include "support/FakeReaper.h"
#include "support/HostedVst3.h"
#include "support/ParameterTraffic.h"
#include "support/Pictures.h"
#include "support/PluginHost.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
    using Steinberg::TPtrInt;
    using Strings = std::vector<std::string>;

    // Pointers travel as integers, so the view must cast each one back to the type its message
    // implies. In this document parm2 carries the bitmap of a paint and is null otherwise, while
    // parm3 carries the draw info, mouse info or size hints.
    TPtrInt send (reaper::IReaperUIEmbedInterface& ui, int message, void* parm2, void* parm3)
    {
        return ui.embed_message (message,
                                 static_cast<TPtrInt> (reinterpret_cast<std::uintptr_t> (parm2)),
                                 static_cast<TPtrInt> (reinterpret_cast<std::uintptr_t> (parm3)));
    }

    // Holds one plug-in and one counted reference to its embedded view for each test. The helpers
    // use the view through ui, as a host would, while embed reaches the same plug-in's extension
    // object directly for layouts, captions and the state key.
    class VigilaEmbedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Loaded only while the generation is still 0, so a palette already in force in this
            // test process is left alone.
            if (paletteGeneration() == 0)
                loadStoredTheme (UserSettings::shared());

            void* object = nullptr;
            // A fatal failure here leaves SetUp at once and GoogleTest skips the test body, so no
            // test runs with a null ui.
            ASSERT_EQ (embed.queryIEditController (reaper::IReaperUIEmbedInterface_iid, &object),
                       Steinberg::kResultOk);
            ui = static_cast<reaper::IReaperUIEmbedInterface*> (object);
        }

        void TearDown() override
        {
            // TearDown runs even when SetUp failed, hence the null check. The release gives back
            // the reference from queryIEditController while the plugin member is still alive,
            // since members are destroyed after TearDown.
            if (ui != nullptr)
                ui->release();
        }

        // Returns 1 when the view painted and 0 when it found nothing new to draw. The tests
        // expect that 0 only with paintIsOptional; with the default flags they count on a fresh
        // picture.
        TPtrInt paint (fakereaper::Bitmap& bitmap, int flags = 0)
        {
            auto info = fakereaper::drawInfo (bitmap.getWidth(), bitmap.getHeight(), 0, flags);
            return send (*ui, reaper::message::paint, &bitmap, &info);
        }

        // A press and release at a point of a 100 by 300 view: tall, with its three buttons.
        void click (juce::Point<float> at)
        {
            // One info serves both messages, so the release lands exactly where the press did. The
            // size given here must match the one in buttonArea, or the point would be looked up in
            // a different layout.
            auto info = fakereaper::mouseAt (100, 300, at.roundToInt());
            send (*ui, reaper::message::leftButtonDown, nullptr, &info);
            send (*ui, reaper::message::leftButtonUp, nullptr, &info);
        }

        juce::Rectangle<float> buttonArea (int index)
        {
            // The index is not checked: it must be 0 for MUTE, 1 for DIM or 2 for the mode button.
            return embed.computeLayout ({ 100.0f, 300.0f }).buttons[static_cast<size_t> (index)];
        }

        // Must stay declared before embed, which is initialised from it and refers to an object
        // reached through it. The cast to a reference throws std::bad_cast if the extensions are
        // of another type.
        PluginHost plugin;
        VigilaEmbed& embed = dynamic_cast<VigilaEmbed&> (*plugin.processor().getVST3ClientExtensions());
        reaper::IReaperUIEmbedInterface* ui = nullptr;
    };

    TEST_F (VigilaEmbedTest, TheKnobDrivesTheVolumeAndTheButtonsAreMuteDimAndMode)
    {
        EXPECT_EQ (embed.knobParameter(), plugin.processor().volumeParam);
        EXPECT_FLOAT_EQ (embed.wheelStep (false), 0.5f);
        EXPECT_FLOAT_EQ (embed.wheelStep (true), 0.1f);

        const auto options = embed.layoutOptions();
        EXPECT_TRUE (options.circularKnob);
        EXPECT_TRUE (options.mainClickable);
        EXPECT_EQ (options.buttonCount, 3);
        EXPECT_FALSE (options.extraRow);
        EXPECT_FLOAT_EQ (options.minButtonWidth, 0.0f);

        EXPECT_EQ (embed.buttonLabel (0), "MUTE");
        EXPECT_EQ (embed.buttonLabel (1), "DIM");
        // Indices just past either end of the three buttons give an empty caption. Index 2 is left
        // out here because its caption follows the mode, which the next test covers.
        EXPECT_EQ (embed.buttonLabel (3), "");
        EXPECT_EQ (embed.buttonLabel (-1), "");
    }

    TEST_F (VigilaEmbedTest, TheModeButtonOffersMonoOrShowsTheModeInUse)
    {
        struct LabelCase
        {
            int mode;
            const char* spanish;
            const char* english;
        };

        // Modes 0 and 1 share a caption for different reasons: in stereo the button offers MONO,
        // in mono it names the mode in use. From 2 on it names the current mode.
        const LabelCase cases[] = {
            { 0, "MONO", "MONO" },    { 1, "MONO", "MONO" },
            { 2, "SIDE", "SIDE" },    { 3, "INVERTIR L/R", "SWAP L/R" },
            { 6, "GRAVES", "LOWS" },  { 7, "UNA VÍA", "SMALL SPEAKER" },
            { 9, "AGUDOS", "HIGHS" },
        };

        for (const auto& c : cases)
        {
            plugin.setParameter ("mode", static_cast<float> (c.mode));

            for (const bool english : { false, true })
            {
                SCOPED_TRACE (juce::String (c.mode) + (english ? " en" : " es"));
                const ScopedLanguage language (english);
                // The Spanish captions hold accented letters, as in VÍA, so the bytes have to be
                // read as UTF-8 for the comparison to hold.
                EXPECT_EQ (embed.buttonLabel (2), juce::String::fromUTF8 (english ? c.english : c.spanish));
            }
        }
    }

    // The mode button is the one sign in the panel that the mode is not STEREO: it keeps its
    // place whatever the mode shows, and a wide view of REAPER's 3:1 has room for it.
    TEST_F (VigilaEmbedTest, WhichButtonsShowDependsOnTheViewsSizeAloneNotOnTheMode)
    {
        struct ShownCase
        {
            int width, height;
            const char* shown;
        };

        // Only 150 by 60 loses a button, and it is the mode button that gives way while MUTE and
        // DIM stay.
        const ShownCase cases[] = {
            { 300, 100, "MUTE DIM MODE" }, { 400, 200, "MUTE DIM MODE" }, { 240, 80, "MUTE DIM MODE" },
            { 400, 30, "MUTE DIM MODE" },  { 100, 300, "MUTE DIM MODE" }, { 150, 60, "MUTE DIM" },
        };

        const ScopedLanguage english (true);

        // Stereo and mono both caption the button MONO, small speaker captions it SMALL SPEAKER.
        // The same table must hold for the short and the long text.
        for (const auto mode : { MonitorMode::stereo, MonitorMode::mono, MonitorMode::smallSpeaker })
        {
            plugin.setParameter ("mode", static_cast<float> (mode));

            for (const auto& c : cases)
            {
                SCOPED_TRACE (modeName (static_cast<int> (mode)) + " " + juce::String (c.width) + " x "
                              + juce::String (c.height));
                const auto layout =
                    embed.computeLayout ({ static_cast<float> (c.width), static_cast<float> (c.height) });
                juce::StringArray shown;
                const char* names[] = { "MUTE", "DIM", "MODE" };

                // A hidden button is one with an empty rectangle. Names are added in index order,
                // so the joined text can be compared with the table as it stands.
                for (int i = 0; i < 3; ++i)
                    if (! layout.buttons[static_cast<size_t> (i)].isEmpty())
                        shown.add (names[i]);

                EXPECT_EQ (shown.joinIntoString (" "), c.shown);
            }
        }
    }

    // In a 300 by 100 view the mode button's caption is squeezed rather than cut, as far as
    // captions may be; only then is it cut.
    TEST_F (VigilaEmbedTest, PicturesOfTheModeButtonInEveryMode)
    {
        // The test itself checks only that painting and saving succeed; how the captions look is
        // for whoever opens the pictures.
        const ScopedLanguage english (true);
        // Reused for all ten modes, so a paint that failed to cover its background would leave
        // traces of the previous caption in the next picture.
        fakereaper::Bitmap bitmap (300, 100);

        for (int mode = 0; mode < 10; ++mode)
        {
            plugin.setParameter ("mode", static_cast<float> (mode));
            ASSERT_EQ (paint (bitmap), 1u);
            EXPECT_TRUE (pictures::savePicture (bitmap.toImage(), "reaper_mode_" + juce::String (mode)));
        }
    }

    TEST_F (VigilaEmbedTest, ButtonsActOnTheParametersAsOneGestureEach)
    {
        fakereaper::Bitmap bitmap (100, 300);
        ASSERT_EQ (paint (bitmap), 1u);
        ParameterTraffic traffic (plugin.processor());

        struct ClickCase
        {
            int button;
            const char* parameter;
            float before, after;
        };

        // From any mode but stereo the button goes to 0, and from stereo to 1: 6 and 9 both give
        // 0, not the mode before. MUTE and DIM simply toggle.
        const ClickCase cases[] = {
            { 0, "mute", 0.0f, 1.0f }, { 0, "mute", 1.0f, 0.0f }, { 1, "dim", 0.0f, 1.0f },
            { 1, "dim", 1.0f, 0.0f },  { 2, "mode", 6.0f, 0.0f }, { 2, "mode", 0.0f, 1.0f },
            { 2, "mode", 1.0f, 0.0f }, { 2, "mode", 9.0f, 0.0f },
        };

        // Parameter positions in the processor, which is how the traffic log names them: a click
        // on MUTE must log "begin 2", "set 2", "end 2".
        const std::map<std::string, int> indices{ { "mode", 0 }, { "dim", 1 }, { "mute", 2 } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.parameter) + " from " + juce::String (c.before));
            plugin.setParameter (c.parameter, c.before);
            // Setting the starting value may itself leave events, so the log is emptied after it
            // and before the click.
            traffic.clear();
            click (buttonArea (c.button).getCentre());
            EXPECT_EQ (plugin.parameterValue (c.parameter), c.after);

            const auto index = std::to_string (indices.at (c.parameter));
            EXPECT_EQ (traffic.events(), (Strings{ "begin " + index, "set " + index, "end " + index }));
        }
    }

    TEST_F (VigilaEmbedTest, FromLowsTheModeButtonReturnsToStereoAndThenOffersMono)
    {
        const ScopedLanguage english (true);
        plugin.setParameter ("mode", 6.0f);
        fakereaper::Bitmap bitmap (100, 300);
        ASSERT_EQ (paint (bitmap), 1u);

        // Lit: its dot is in the accent colour.
        const auto button = buttonArea (2).toNearestInt();
        // Takes a new image from the bitmap at each call, so the same lambda counts before and
        // after the repaint. The button's area can be fixed beforehand because the layout does not
        // depend on the mode.
        const auto accentPixels = [&]
        { return pictures::countPixelsNear (bitmap.toImage(), button, currentPalette().acento, 20); };

        EXPECT_EQ (embed.buttonLabel (2), "LOWS");
        EXPECT_GT (accentPixels(), 10);

        click (buttonArea (2).getCentre());
        EXPECT_EQ (plugin.parameterValue ("mode"), 0.0f);
        EXPECT_EQ (embed.buttonLabel (2), "MONO");
        // The click changed the mode, so even an optional paint must draw. Were it skipped, the
        // count below would still see the lit dot of the old picture.
        ASSERT_EQ (paint (bitmap, reaper::paintIsOptional), 1u);
        EXPECT_EQ (accentPixels(), 0);
    }

    TEST_F (VigilaEmbedTest, EveryShownValueChangesTheStateKey)
    {
        fakereaper::Bitmap bitmap (300, 100);
        ASSERT_EQ (paint (bitmap), 1u);

        struct Change
        {
            const char* parameter;
            float value;
        };

        // Changes pile up, each starting from what the last one left. The two volumes differ only
        // in sign, and DIM and the modes must still change the key while MUTE is on.
        const Change changes[] = { { "volume", 0.1f }, { "volume", -0.1f }, { "mute", 1.0f },
                                   { "dim", 1.0f },    { "mode", 1.0f },    { "mode", 2.0f } };

        for (const auto& c : changes)
        {
            SCOPED_TRACE (juce::String (c.parameter) + " " + juce::String (c.value));
            const auto before = embed.stateKey();
            plugin.setParameter (c.parameter, c.value);
            EXPECT_NE (embed.stateKey(), before);
            // The first optional paint draws the change, and the second finds the same state
            // already drawn and returns 0.
            EXPECT_EQ (paint (bitmap, reaper::paintIsOptional), 1u);
            EXPECT_EQ (paint (bitmap, reaper::paintIsOptional), 0u);
        }

        // What is not shown does not paint again.
        plugin.setParameter ("headphones", 1.0f);
        EXPECT_EQ (paint (bitmap, reaper::paintIsOptional), 0u);
    }

    TEST_F (VigilaEmbedTest, TheValueIsDrawnInTheLabelColourWhileMuted)
    {
        // Has to come before currentPalette() is read below, so that the expected colours and the
        // painted ones are from the same theme.
        const pictures::ScopedPalette light (pictures::lightTheme());
        const auto value = embed.computeLayout ({ 300.0f, 100.0f }).value.toNearestInt();
        const auto palette = currentPalette();
        fakereaper::Bitmap bitmap (300, 100);

        // The darkest ink of the text is the one it is written in.
        ASSERT_EQ (paint (bitmap), 1u);
        EXPECT_TRUE (pictures::sameColour (pictures::closestPixelTo (bitmap.toImage(), value, palette.texto),
                                           palette.texto,
                                           6));

        plugin.setParameter ("mute", 1.0f);
        ASSERT_EQ (paint (bitmap), 1u);
        // Still searches for the pixel nearest to texto, though rotulos is expected: had any of
        // the value been written in texto, that pixel would be found instead and the comparison
        // would fail.
        EXPECT_TRUE (pictures::sameColour (pictures::closestPixelTo (bitmap.toImage(), value, palette.texto),
                                           palette.rotulos,
                                           6));
    }

    TEST_F (VigilaEmbedTest, TheKnobShowsTheVolumeFromTheZeroDecibelMark)
    {
        const auto knob = embed.computeLayout ({ 300.0f, 100.0f }).knob.toNearestInt();
        const auto upperLeft = knob.withSize (knob.getWidth() / 2, knob.getHeight() / 2);
        // Same size as the upper-left quarter, but starting one pixel past the centre both ways,
        // so the two areas share no pixels.
        const auto lowerRight = upperLeft.withPosition (knob.getCentre().translated (1, 1));
        const auto highlight = currentPalette().destacado;
        fakereaper::Bitmap bitmap (300, 100);

        struct KnobCase
        {
            float volumeDb;
            bool arcUpperLeft, arcLowerRight;
        };

        // The mark at 0 dB sits at three o'clock: −30 dB draws the arc back to just left of the
        // top, +12 dB on to the lower-right end.
        const KnobCase cases[] = { { 0.0f, false, false }, { -30.0f, true, false }, { 12.0f, false, true } };

        // Each case checks both quarters, so an arc drawn to the wrong side fails as well as a
        // missing one. At 0 dB neither may hold more than 20 highlight pixels.
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.volumeDb);
            plugin.setParameter ("volume", c.volumeDb);
            ASSERT_EQ (paint (bitmap), 1u);
            const auto image = bitmap.toImage();
            EXPECT_EQ (pictures::countPixelsNear (image, upperLeft, highlight) > 20, c.arcUpperLeft);
            EXPECT_EQ (pictures::countPixelsNear (image, lowerRight, highlight) > 20, c.arcLowerRight);
        }
    }

    // What a user sees in REAPER's panels, at each shape, in both themes and languages.
    TEST_F (VigilaEmbedTest, PicturesOfEveryShape)
    {
        struct Shape
        {
            const char* name;
            int width, height;
            std::intptr_t scale;
        };

        // The strip_scaled case is the 300 by 30 strip with both sides doubled and the only one
        // with a scale other than 0; the zoomed ones are merely larger.
        const Shape shapes[] = {
            { "strip", 300, 30, 0 }, { "strip_narrow", 120, 30, 0 }, { "strip_scaled", 600, 60, 512 },
            { "wide", 300, 100, 0 }, { "wide_low", 200, 48, 0 },     { "wide_zoomed", 400, 200, 0 },
            { "tall", 100, 300, 0 }, { "tall_short", 100, 120, 0 },  { "tall_zoomed", 200, 300, 0 },
        };

        plugin.setParameter ("volume", -14.3f);
        plugin.setParameter ("mode", 6.0f);
        plugin.setParameter ("dim", 1.0f);

        for (const bool light : { false, true })
        {
            const pictures::ScopedPalette theme (light ? pictures::lightTheme() : turquesaPalette);
            // Language is tied to theme: light goes with Spanish, turquesa with English. That
            // makes 2 times 9 pictures, not every combination.
            const ScopedLanguage language (! light);

            for (const auto& shape : shapes)
            {
                SCOPED_TRACE (shape.name);
                // Rows are three pixels longer than the picture, so painting that takes the width
                // for the row length would spoil the padding checked below.
                fakereaper::Bitmap bitmap (shape.width, shape.height, shape.width + 3, light, shape.scale);
                ASSERT_EQ (paint (bitmap), 1u);
                EXPECT_TRUE (bitmap.paddingUntouched());
                EXPECT_TRUE (pictures::savePicture (bitmap.toImage(),
                                                    juce::String ("reaper_") + shape.name
                                                        + (light ? "_light_es" : "_turquesa_en")));
            }
        }
    }

    //==============================================================================
    // The built plug-in, hosted by JUCE: the edit controller a host makes hands out the view,
    // which speaks to REAPER's host object given to that controller.
    TEST (VigilaEmbedHosted, TheEditControllerHandsOutTheEmbeddedView)
    {
        // Track and host are declared outside the inner block so that they outlive the controller
        // and the plug-in, and the reference count can be read once both are gone.
        fakereaper::Track track;
        fakereaper::Host reaperHost (&track);
        track.fx = { { "/home/user/.vst3/VIGILA.vst3", {} } };

        {
            HostedVst3 hosted;
            ConnectedController controller (hosted, reaperHost.context());

            void* object = nullptr;
            ASSERT_EQ (controller.queryInterface (reaper::IReaperUIEmbedInterface_iid, &object),
                       Steinberg::kResultOk);
            ASSERT_NE (object, nullptr);
            auto& ui = *static_cast<reaper::IReaperUIEmbedInterface*> (object);

            EXPECT_EQ (send (ui, reaper::message::isSupported, nullptr, nullptr), 1u);

            fakereaper::SizeHints hints;
            EXPECT_EQ (send (ui, reaper::message::sizeHints, nullptr, &hints), 1u);
            // The ratio is in 16.16 fixed point: 3 times 65536 is 0x30000, a view three times as
            // wide as it is high, like the 300 by 100 bitmap below.
            EXPECT_EQ (hints.field[fakereaper::SizeHints::preferredRatio], 0x30000);

            fakereaper::Bitmap bitmap (300, 100, 301, true);
            auto info = fakereaper::drawInfo (300, 100);
            EXPECT_EQ (send (ui, reaper::message::paint, &bitmap, &info), 1u);
            // The top byte is alpha: the middle of the view must be fully opaque.
            EXPECT_EQ (bitmap.shownPixel (150, 50) >> 24, 0xffu);
            EXPECT_TRUE (bitmap.paddingUntouched());

            // A click beside the knob opens the plug-in's window through REAPER's API.
            auto at = fakereaper::mouseAt (300, 100, { 296, 4 });
            EXPECT_EQ (send (ui, reaper::message::leftButtonDown, nullptr, &at), 0x1000001u);
            // Compares the whole list, so a click that asked for the window twice would fail too.
            EXPECT_EQ (track.shown, (std::vector<std::pair<int, int>>{ { 0, 3 } }));

            // Gives back the reference from queryInterface while the controller still exists. One
            // reference remains, so this release does not destroy the view.
            EXPECT_EQ (ui.release(), 1u);
        }

        // Everything that held REAPER's host object has let go of it.
        EXPECT_EQ (reaperHost.heldReferences(), 0);
    }
} // namespace
