#include "host/ReaperVista.h"
#include "appearance/Palette.h"
#include "appearance/ThemeFiles.h"
#include "editor/TextHelpers.h"
#include "settings/UserSettings.h"
#include "support/FakeReaper.h"
#include "support/ParameterTraffic.h"
#include "support/Pictures.h"
#include "support/PluginHost.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    using Steinberg::TPtrInt;
    using Strings = std::vector<std::string>;

    // What a mouse message answers when the view took it and has to be drawn again. Tests compare
    // the whole value, so the plain 1 that a paint answers would not pass for it.
    constexpr TPtrInt handledAndRedrawn = 0x1000001;
    constexpr int volumeIndex = 3;

    // A view over a VIGILA processor whose knob drives the volume, with VIGILA's captions. It
    // paints the top half of its area in the accent colour, so that rows can be told apart.
    class Probe : public gratis::ReaperVista
    {
    public:
        // The view is a knob with three buttons unless a test changes the options. The volume
        // parameter belongs to the processor, which therefore has to outlive the probe.
        explicit Probe (VigilaAudioProcessor& processorToShow)
            : gratis::ReaperVista (processorToShow, UserSettings::shared(), "VIGILA")
            , volume (processorToShow.volumeParam)
        {
            options.circularKnob = true;
            options.mainClickable = true;
            options.buttonCount = 3;
        }

        // Hands out the options as they are now, so that a change a test makes to them counts from
        // the next layout on.
        gratis::EmbedOptions layoutOptions() const override { return options; }

        // Records the logical area it was given, from which tests work out the scale, and counts
        // the calls, which shows whether a paint message really led to drawing.
        void paintContent (juce::Graphics& g, juce::Rectangle<float> bounds, const Palette& palette) override
        {
            paintedBounds = bounds;
            ++paints;
            g.setColour (palette.acento);
            g.fillRect (bounds.withHeight (bounds.getHeight() / 2.0f));
        }

        // Part of what the view compares for an optional paint: a test changes this string to
        // stand for any change in what is shown.
        juce::String stateKey() const override { return state; }
        bool isShiftHeld() const override { return shift; }
        // With hasKnob off the main control has no parameter, so a press on it cannot start a drag
        // and may act as a button instead.
        juce::RangedAudioParameter* knobParameter() const override { return hasKnob ? volume : nullptr; }
        // Keeps the order of the clicks. The index is the button's, from 0, or -1 for the main
        // control.
        void buttonClicked (int index) override { clicks.push_back (index); }

        // Answers an empty caption outside 0 to 2, so an index beyond the three captions does not
        // read past the array.
        juce::String buttonLabel (int index) const override
        {
            const char* captions[] = { "MUTE", "DIM", "MONO" };
            return index >= 0 && index < 3 ? captions[index] : "";
        }

        // Fetches the interface by the same query REAPER makes. The returned reference is
        // borrowed: it is good for as long as the probe lives, and the caller must not release it.
        reaper::IReaperUIEmbedInterface& ui()
        {
            void* object = nullptr;

            if (queryIEditController (reaper::IReaperUIEmbedInterface_iid, &object) != Steinberg::kResultOk)
                throw std::logic_error ("no embedded interface");

            auto* found = static_cast<reaper::IReaperUIEmbedInterface*> (object);
            // The query added a reference for the caller. Giving it back at once keeps the count
            // unchanged however many messages a test sends, and the view's own reference keeps the
            // object alive.
            found->release();
            return *found;
        }

        // Both parameters travel as integers of pointer size, so a null pointer arrives as 0. The
        // tests use that for messages that lack their bitmap or their record.
        TPtrInt send (int message, void* parm2, void* parm3)
        {
            return ui().embed_message (message,
                                       static_cast<TPtrInt> (reinterpret_cast<std::uintptr_t> (parm2)),
                                       static_cast<TPtrInt> (reinterpret_cast<std::uintptr_t> (parm3)));
        }

        // The record repeats the bitmap's own size, so the two agree. A dpi of 0 gives no scale,
        // and flags of 0 ask for a paint that must be carried out.
        TPtrInt paint (fakereaper::Bitmap& bitmap, int dpi = 0, int flags = 0)
        {
            auto info = fakereaper::drawInfo (bitmap.getWidth(), bitmap.getHeight(), dpi, flags);
            return send (reaper::message::paint, &bitmap, &info);
        }

        // A mouse message at a point of the view in logical units, as REAPER sends it in pixels;
        // moves come with the left button held.
        TPtrInt mouse (int message,
                       juce::Point<float> at,
                       juce::Point<int> size,
                       float viewScale = 1.0f,
                       int wheel = 0)
        {
            const auto flags = message == reaper::message::mouseMove ? fakereaper::leftButtonCaptured : 0;
            // The size is in pixels already, while the point is scaled here and rounded to whole
            // pixels: (50.2, 30) at a scale of 2 is sent as (100, 60). Tests aim at centres, so
            // that the rounding does not move a point off its target.
            auto info = fakereaper::mouseAt (size.x, size.y, (at * viewScale).roundToInt(), wheel, flags);
            return send (message, nullptr, &info);
        }

        gratis::EmbedOptions options;
        juce::AudioParameterFloat* volume;
        bool hasKnob = true;
        bool shift = false;
        juce::String state = "a";
        std::vector<int> clicks;
        juce::Rectangle<float> paintedBounds;
        int paints = 0;
    };

    juce::Rectangle<float> viewArea (float width, float height)
    {
        return { width, height };
    }

    // What a caption needs at a font height of 9: its width in the buttons' 11-point font, plus
    // the padding of 30, scaled from 11 to 9.
    float captionMeasure (const juce::String& caption)
    {
        // With a text width of 25 this gives (25 + 30) x 9 / 11 = 45. It is measured rather than
        // written down, because the width depends on the font the machine has.
        return (textWidth (boldFont (11.0f), caption) + 30.0f) * 9.0f / 11.0f;
    }

    ::testing::AssertionResult
    near (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance = 0.01f)
    {
        // Each of the four numbers has to be within the tolerance by itself. The result carries
        // both rectangles, so a failed expectation prints them.
        const bool close = std::abs (actual.getX() - expected.getX()) <= tolerance
                           && std::abs (actual.getY() - expected.getY()) <= tolerance
                           && std::abs (actual.getWidth() - expected.getWidth()) <= tolerance
                           && std::abs (actual.getHeight() - expected.getHeight()) <= tolerance;

        if (close)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << actual.toString() << " instead of " << expected.toString();
    }

    class ReaperVistaTest : public ::testing::Test
    {
    protected:
        // Generation 0 means that no theme was loaded in this process. Loading it here keeps the
        // first paint of a test from changing the palette the test compares with.
        void SetUp() override
        {
            // Theme loading at the first paint is a test of its own.
            if (paletteGeneration() == 0)
                loadStoredTheme (UserSettings::shared());
        }

        // Declared before the probe, which is built from its processor and is destroyed before it.
        PluginHost plugin;
        Probe probe{ plugin.processor() };

        float volumeDb() const { return plugin.parameterValue ("volume"); }
    };

    //==============================================================================
    TEST_F (ReaperVistaTest, TheInterfacesHaveReapersIdentifiersInThePlatformsByteOrder)
    {
        // Compares the raw 16 bytes with a separate copy of each identifier, because an interface
        // is found by its bytes and not by its name.
        EXPECT_EQ (std::memcmp (reaper::IReaperUIEmbedInterface_iid, fakereaper::embedInterfaceId.data(), 16),
                   0);
        EXPECT_EQ (std::memcmp (reaper::IReaperHostApplication_iid, fakereaper::hostApplicationId.data(), 16),
                   0);
    }

    TEST_F (ReaperVistaTest, QueryAnswersTheEmbedInterfaceWithAReferenceAdded)
    {
        // Follows the reference count through the answers of addRef and release. The query leaves
        // two references, the view's and the caller's, and each step below returns to the view's
        // one, so the object is not destroyed while the probe still uses it.
        void* object = nullptr;
        ASSERT_EQ (probe.queryIEditController (reaper::IReaperUIEmbedInterface_iid, &object),
                   Steinberg::kResultOk);
        ASSERT_NE (object, nullptr);

        auto* ui = static_cast<reaper::IReaperUIEmbedInterface*> (object);
        EXPECT_EQ (ui->embed_message (reaper::message::isSupported, 0, 0), 1u);

        // The caller owns one reference on top of the view's own: releasing it leaves one.
        EXPECT_EQ (ui->release(), 1u);
        EXPECT_EQ (ui->addRef(), 2u);
        EXPECT_EQ (ui->release(), 1u);

        // REAPER may ask the object itself again.
        void* again = nullptr;
        // A query on the object gives the same pointer and adds a reference again, which the
        // release below takes back from 2 to 1.
        EXPECT_EQ (ui->queryInterface (reaper::IReaperUIEmbedInterface_iid, &again), Steinberg::kResultOk);
        EXPECT_EQ (again, object);
        EXPECT_EQ (ui->release(), 1u);
    }

    TEST_F (ReaperVistaTest, QueryForAnyOtherInterfaceAnswersNoInterface)
    {
        Steinberg::TUID oneByteOff;
        std::memcpy (oneByteOff, reaper::IReaperUIEmbedInterface_iid, sizeof (oneByteOff));
        // Flips the lowest bit of the last byte, so a comparison that stopped before the sixteenth
        // byte would take this identifier for the real one.
        oneByteOff[15] = static_cast<char> (oneByteOff[15] ^ 1);
        const Steinberg::TUID zeros = {};

        // Even FUnknown is refused, though interfaces of this kind derive from it: the view
        // answers to its own identifier and leaves the rest to others.
        const Steinberg::int8* others[] = { Steinberg::FUnknown_iid,
                                            reaper::IReaperHostApplication_iid,
                                            oneByteOff,
                                            zeros };

        for (const auto* other : others)
        {
            // Starts as a pointer that is not null, so that the null expected below proves the
            // query wrote to it.
            void* object = &probe;
            EXPECT_EQ (probe.queryIEditController (other, &object), Steinberg::kNoInterface);
            EXPECT_EQ (object, nullptr);

            object = &probe;
            EXPECT_EQ (probe.ui().queryInterface (other, &object), Steinberg::kNoInterface);
            EXPECT_EQ (object, nullptr);
        }

        void* object = &probe;
        // The interface belongs to the edit controller. The same identifier asked of the audio
        // processor side gets -1 and a null pointer.
        EXPECT_EQ (probe.queryIAudioProcessor (reaper::IReaperUIEmbedInterface_iid, &object), -1);
        EXPECT_EQ (object, nullptr);
    }

    TEST_F (ReaperVistaTest, KeepsReapersHostInterfaceAndReleasesItAgain)
    {
        fakereaper::Track track;
        fakereaper::Host host (&track);

        {
            // A view of its own in an inner block, as its destructor is tested too: the count read
            // after the block shows whether the last reference was given back. The host is
            // declared outside, so it is still there at that moment.
            Probe view (plugin.processor());
            view.setIHostApplication (host.context());
            EXPECT_EQ (host.heldReferences(), 1);

            // Setting the same host again must not add up: the count stays at 1, so a single
            // release is enough later.
            view.setIHostApplication (host.context());
            EXPECT_EQ (host.heldReferences(), 1);

            view.setIHostApplication (nullptr);
            EXPECT_EQ (host.heldReferences(), 0);

            fakereaper::OtherHost other;
            view.setIHostApplication (host.context());
            // A host that is not REAPER takes the place of the one before, whose reference has to
            // be released although nothing new is kept from it.
            view.setIHostApplication (other.context());
            EXPECT_EQ (host.heldReferences(), 0);

            // Set once more so that the destructor has a reference to release. It also lets go of
            // the other host, which was declared after the view and is destroyed before it.
            view.setIHostApplication (host.context());
        }

        EXPECT_EQ (host.heldReferences(), 0);
    }

    TEST_F (ReaperVistaTest, AnswersTheMessagesItKnowsAndZeroToOthers)
    {
        EXPECT_EQ (probe.send (reaper::message::isSupported, nullptr, nullptr), 1u);

        for (const int message : { reaper::message::create,
                                   reaper::message::destroy,
                                   reaper::message::setCursor,
                                   reaper::message::rightButtonDown,
                                   reaper::message::rightButtonUp,
                                   reaper::message::rightDoubleClick,
                                   999 })
        {
            // Sends a valid record with each message, so that the answer of 0 is due to the
            // message and not to a missing record.
            auto info = fakereaper::mouseAt (300, 100, { 40, 50 });
            EXPECT_EQ (probe.send (message, nullptr, &info), 0u) << message;
        }

        // A mouse message without its record is not handled.
        EXPECT_EQ (probe.send (reaper::message::leftButtonDown, nullptr, nullptr), 0u);
        EXPECT_EQ (probe.send (reaper::message::mouseWheel, nullptr, nullptr), 0u);
    }

    TEST_F (ReaperVistaTest, FillsTheSizeHints)
    {
        using Hints = fakereaper::SizeHints;
        Hints hints;
        // Fills the fields that belong to the host with values the view would not write by itself,
        // so that the checks at the end notice if one is overwritten or cleared.
        hints.field[Hints::flags] = 7;
        hints.field[Hints::dpi] = 384;
        hints.field[Hints::reserved1] = hints.field[Hints::reserved2] = 11;

        ASSERT_EQ (probe.send (reaper::message::sizeHints, nullptr, &hints), 1u);
        // The ratios are in 16.16 fixed point, where 65536 is 1: 3 << 16 stands for a width of
        // three times the height, and 1 << 15 for half of it.
        EXPECT_EQ (hints.field[Hints::preferredRatio], 3 << 16);
        EXPECT_EQ (hints.field[Hints::minimumRatio], 1 << 15);
        EXPECT_EQ (hints.field[Hints::minimumWidth], 40);
        EXPECT_EQ (hints.field[Hints::minimumHeight], 20);
        EXPECT_EQ (hints.field[Hints::maximumWidth], 400);
        EXPECT_EQ (hints.field[Hints::maximumHeight], 200);

        // What the host set stays.
        EXPECT_EQ (hints.field[Hints::flags], 7);
        EXPECT_EQ (hints.field[Hints::dpi], 384);
        EXPECT_EQ (hints.field[Hints::reserved1], 11);
        EXPECT_EQ (hints.field[Hints::reserved2], 11);

        EXPECT_EQ (probe.send (reaper::message::sizeHints, nullptr, nullptr), 0u);
    }

    //==============================================================================
    TEST_F (ReaperVistaTest, TheShapeFollowsTheProportions)
    {
        // Rows lie on both sides of each limit. A height of 39 is still a strip while 40 is not;
        // from there a width of 1.5 times the height (60 by 40) is wide and 59 by 40, at 1.475, is
        // tall.
        struct ShapeCase
        {
            float width, height;
            int shape;
            float zoom;
        };

        // The zoom is the size inside the one-unit border over the design size, and does not fall
        // below 1. For 300 by 100 that is the smaller of 298 / 240 = 1.24 and 98 / 64 = 1.53; for
        // 60 by 40, 58 / 240 would be under 1, so it stays 1.
        const ShapeCase cases[] = {
            { 300.0f, 30.0f, gratis::EmbedLayout::strip, 1.0f },
            { 400.0f, 39.0f, gratis::EmbedLayout::strip, 1.0f },
            { 60.0f, 40.0f, gratis::EmbedLayout::wide, 1.0f },
            { 59.0f, 40.0f, gratis::EmbedLayout::tall, 1.0f },
            { 300.0f, 100.0f, gratis::EmbedLayout::wide, std::min (298.0f / 240.0f, 98.0f / 64.0f) },
            { 400.0f, 200.0f, gratis::EmbedLayout::wide, 398.0f / 240.0f },
            { 100.0f, 300.0f, gratis::EmbedLayout::tall, 1.0f },
            { 200.0f, 300.0f, gratis::EmbedLayout::tall, 198.0f / 110.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
            const auto layout = probe.computeLayout (viewArea (c.width, c.height));
            EXPECT_EQ (layout.shape, c.shape);
            EXPECT_NEAR (layout.zoom, c.zoom, 1e-5f);
        }
    }

    TEST_F (ReaperVistaTest, ATallViewStacksLabelKnobValueAndButtons)
    {
        const auto layout = probe.computeLayout (viewArea (100.0f, 300.0f));

        // Inside the border and a margin of 4: x 5..95, y 5..295.
        EXPECT_FALSE (layout.compact);
        // The label ends at 19, where the knob starts. The width of 90 limits the knob, since the
        // height leaves 290 - 14 - 16 - 3 x 21 = 197.
        EXPECT_TRUE (near (layout.label, { 5.0f, 5.0f, 90.0f, 14.0f }));
        // The knob takes what the value and three buttons of 18 leave, up to the width.
        EXPECT_TRUE (near (layout.knob, { 5.0f, 19.0f, 90.0f, 90.0f }));
        EXPECT_TRUE (layout.largeKnob);
        EXPECT_TRUE (near (layout.value, { 5.0f, 109.0f, 90.0f, 16.0f }));
        // The value ends at 125 and each button follows after a gap of 3, so the tops are 128, 149
        // and 170. A width of 70 centred in 90 starts at 5 + 10 = 15.
        EXPECT_TRUE (near (layout.buttons[0], { 15.0f, 128.0f, 70.0f, 18.0f }));
        EXPECT_TRUE (near (layout.buttons[1], { 15.0f, 149.0f, 70.0f, 18.0f }));
        EXPECT_TRUE (near (layout.buttons[2], { 15.0f, 170.0f, 70.0f, 18.0f }));
        EXPECT_TRUE (layout.extra.isEmpty());
    }

    TEST_F (ReaperVistaTest, ATallViewTooShortShowsOnlyTheFirstButton)
    {
        // Heights below the limit for the full column. The width stays 100, so all of them are
        // still tall and what changes is the compact form.
        for (const float height : { 70.0f, 100.0f, 129.0f })
        {
            SCOPED_TRACE (height);
            const auto layout = probe.computeLayout (viewArea (100.0f, height));
            ASSERT_EQ (layout.shape, gratis::EmbedLayout::tall);
            EXPECT_TRUE (layout.compact);
            EXPECT_FALSE (layout.buttons[0].isEmpty());
            EXPECT_TRUE (layout.buttons[1].isEmpty());
            EXPECT_TRUE (layout.buttons[2].isEmpty());
        }

        // At 131 the inner height is 121, and label, value and three buttons with their gaps take
        // 14 + 16 + 63 = 93, which leaves 28 for the knob. At 129 it would be 26, and the column
        // has already turned compact.
        const auto layout = probe.computeLayout (viewArea (100.0f, 131.0f));
        EXPECT_FALSE (layout.compact);
        EXPECT_FALSE (layout.buttons[2].isEmpty());

        // The compact column: label 11, value 13, one button of 14.
        const auto compact = probe.computeLayout (viewArea (100.0f, 120.0f));
        // 110 - 11 - 17 - 13 = 69. The knob then spans 16 to 85, the value 85 to 98 and the button
        // 101 to 115, which is exactly the bottom margin.
        const auto knobSide = 110.0f - 11.0f - (14.0f + 3.0f) - 13.0f;
        EXPECT_TRUE (near (compact.label, { 5.0f, 5.0f, 90.0f, 11.0f }));
        EXPECT_TRUE (near (compact.knob, { 5.0f + (90.0f - knobSide) / 2.0f, 16.0f, knobSide, knobSide }));
        EXPECT_TRUE (near (compact.value, { 5.0f, 16.0f + knobSide, 90.0f, 13.0f }));
        EXPECT_TRUE (near (compact.buttons[0], { 15.0f, 16.0f + knobSide + 16.0f, 70.0f, 14.0f }));
    }

    TEST_F (ReaperVistaTest, AWideViewPutsTheKnobLeftAndTheRestBeside)
    {
        const auto zoom = std::min (298.0f / 240.0f, 98.0f / 64.0f);
        const auto layout = probe.computeLayout (viewArea (300.0f, 100.0f));
        ASSERT_NEAR (layout.zoom, zoom, 1e-5f);

        // The design is laid out 240 wide and drawn zoomed: the knob fills the height less
        // the margins of 3.
        const auto knobSide = (98.0f / zoom - 6.0f) * zoom;
        // With a zoom of 1.2417 the side is 98 - 6 x 1.2417 = 90.55, at x 5.97 and y 4.73. The
        // tolerance is wider than elsewhere because errors in design units grow with the zoom.
        EXPECT_TRUE (
            near (layout.knob, { 1.0f + 4.0f * zoom, 1.0f + 3.0f * zoom, knobSide, knobSide }, 0.02f));
        EXPECT_TRUE (layout.largeKnob);

        // Label, value and the button row are one block, centred beside the knob.
        const auto right = layout.knob.getRight() + 6.0f * zoom;
        EXPECT_NEAR (layout.label.getX(), right, 0.02f);
        EXPECT_NEAR (layout.label.getHeight(), 12.0f * zoom, 0.02f);
        EXPECT_NEAR (layout.value.getY(), layout.label.getBottom(), 0.02f);
        EXPECT_NEAR (layout.value.getHeight(), 20.0f * zoom, 0.02f);
        const auto designHeight = 98.0f / zoom - 6.0f;
        // The block is 56 design units high. Of the 72.93 available 16.93 are left over, half of
        // it above the label, so the label starts at 1 + 1.2417 x (3 + 8.46), about 15.2.
        EXPECT_NEAR (layout.label.getY(), 1.0f + zoom * (3.0f + (designHeight - 56.0f) / 2.0f), 0.02f);

        // The three buttons side by side under the value, each in a slot of at most 64: the
        // captions fit it, squeezed if need be.
        const auto rowWidth = (299.0f - 4.0f * zoom) - right;
        const int shown = 3;
        // Of the row, 190.07 pixels or 153.07 design units, two gaps of 3 are taken off and the
        // rest is shared by three: 147.07 / 3 = 49.02, below the limit of 64.
        const auto slot = std::min ((rowWidth / zoom - 6.0f) / 3.0f, 64.0f);
        // Holds the test's own formula to a number, so that a slip in the zoom or the margins
        // above does not go unnoticed by changing both sides alike.
        EXPECT_NEAR (slot, 49.03f, 0.01f);

        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE (i);
            const auto& button = layout.buttons[static_cast<size_t> (i)];

            if (i >= shown)
            {
                EXPECT_TRUE (button.isEmpty());
                continue;
            }

            // Each button starts one slot and one gap of 3 after the one before, both enlarged by
            // the zoom.
            EXPECT_NEAR (button.getX(), right + static_cast<float> (i) * (slot + 3.0f) * zoom, 0.05f);
            EXPECT_NEAR (button.getWidth(), slot * zoom, 0.05f);
            EXPECT_NEAR (button.getY(), layout.value.getBottom() + 3.0f * zoom, 0.05f);
            EXPECT_NEAR (button.getHeight(), 20.0f * zoom, 0.05f);
        }
    }

    TEST_F (ReaperVistaTest, AWideViewAtHighZoomIsTheDesignEnlarged)
    {
        const auto zoom = 398.0f / 240.0f;
        const auto layout = probe.computeLayout (viewArea (400.0f, 200.0f));
        ASSERT_NEAR (layout.zoom, zoom, 1e-5f);

        // 240 design units wide less the margins: a knob of 0.4 of that width.
        const auto side = 0.4f * 232.0f * zoom;
        EXPECT_TRUE (near (layout.knob, { 1.0f + 4.0f * zoom, 100.0f - side / 2.0f, side, side }, 0.05f));

        // The loop below skips empty buttons, so at least the first has to be there or nothing
        // would be checked.
        ASSERT_FALSE (layout.buttons[0].isEmpty());

        for (const auto& button : layout.buttons)
        {
            if (button.isEmpty())
                continue;

            EXPECT_NEAR (button.getHeight(), 20.0f * zoom, 0.05f);
            EXPECT_LE (button.getRight(), 399.0f - 4.0f * zoom + 0.05f);
        }
    }

    TEST_F (ReaperVistaTest, ALowWideViewHasNoLabelAndHalvesItsBlock)
    {
        // 200 by 48: inside the border and margins 190 by 40, under the height of 50.
        const auto layout = probe.computeLayout (viewArea (200.0f, 48.0f));
        ASSERT_EQ (layout.shape, gratis::EmbedLayout::wide);
        EXPECT_FLOAT_EQ (layout.zoom, 1.0f);
        EXPECT_TRUE (layout.label.isEmpty());
        // 0.4 of the width would be 76, so the height of 40 limits the knob. It ends at 45, the
        // value starts 6 further on at 51 and runs to the right margin at 195, a width of 144.
        EXPECT_TRUE (near (layout.knob, { 5.0f, 4.0f, 40.0f, 40.0f }));
        EXPECT_TRUE (near (layout.value, { 51.0f, 4.0f, 144.0f, 20.0f }));

        ASSERT_FALSE (layout.buttons[0].isEmpty());

        for (const auto& button : layout.buttons)
        {
            if (button.isEmpty())
                continue;

            // The block of 40 is split evenly: the value has 4 to 24 and the buttons have 24 to
            // 44.
            EXPECT_NEAR (button.getY(), 24.0f, 0.01f);
            EXPECT_NEAR (button.getHeight(), 20.0f, 0.01f);
        }
    }

    TEST_F (ReaperVistaTest, AStripKeepsFortyUnitsForTheValueAndLeavesOutWhatDoesNotFit)
    {
        // Buttons at the right are at least 32 wide, or as wide as their captions need.
        const float widths[] = { std::max (captionMeasure ("MUTE"), 32.0f),
                                 std::max (captionMeasure ("DIM"), 32.0f),
                                 std::max (captionMeasure ("MONO"), 32.0f) };

        // Walks from the narrowest strip to a wide one and works out for each width which buttons
        // fit, because the captions' widths, and so the points where a button appears, depend on
        // the font.
        for (float width = 60.0f; width <= 400.0f; width += 10.0f)
        {
            SCOPED_TRACE (width);
            const auto layout = probe.computeLayout (viewArea (width, 30.0f));
            ASSERT_EQ (layout.shape, gratis::EmbedLayout::strip);

            // Knob at the left: 0.4 of the width, at most the height of 24, at least 12.
            const auto inner = width - 8.0f;
            const auto reserved = captionMeasure ("MUTE");
            // The knob is 0.4 of the inner width, held between 12 and 24, but gives way to the
            // MUTE caption down to 12. At 300 it is 24, from 116.8. At 60 it would be 20.8, but a
            // caption measure of 40 leaves 52 - 6 - 40 = 6, so it becomes 12.
            const auto side = std::max (
                12.0f,
                std::min (inner - 6.0f - reserved, std::max (std::min (0.4f * inner, 24.0f), 12.0f)));
            EXPECT_TRUE (near (layout.knob, { 4.0f, 3.0f + (24.0f - side) / 2.0f, side, side }));

            const auto remaining = inner - side - 6.0f;
            int expectedButtons = 0;
            float taken = 0.0f;

            // A button is added while the value keeps 40. With buttons of 32 in a strip of 120 and
            // a knob of 24, 82 remain: the first leaves 82 - 35 = 47 and fits, the second would
            // leave 12 and does not.
            while (expectedButtons < 3 && remaining - (widths[expectedButtons] + taken + 3.0f) >= 40.0f)
                taken += widths[expectedButtons++] + 3.0f;

            if (expectedButtons == 0)
            {
                // The value over a row of the buttons that fit, in the lower half.
                EXPECT_NEAR (layout.value.getHeight(), 12.0f, 0.01f);
                // The checks below need at least one button beside the value, as they look at the
                // last one shown.
                continue;
            }

            EXPECT_NEAR (layout.value.getX(), 4.0f + side + 6.0f, 0.01f);
            EXPECT_GE (layout.value.getWidth(), 40.0f);
            EXPECT_NEAR (layout.value.getHeight(), 24.0f, 0.01f);

            for (int i = 0; i < 3; ++i)
            {
                const auto& button = layout.buttons[static_cast<size_t> (i)];

                if (i >= expectedButtons)
                {
                    EXPECT_TRUE (button.isEmpty()) << i;
                    continue;
                }

                EXPECT_NEAR (button.getWidth(), widths[i], 0.01f) << i;
                // A height of 20 centred in the inner 24, which starts at 3, gives a top of 5.
                EXPECT_NEAR (button.getY(), 5.0f, 0.01f) << i;
                EXPECT_NEAR (button.getHeight(), 20.0f, 0.01f) << i;
            }

            // Flush with the right margin, 3 apart, 3 after the value.
            EXPECT_NEAR (layout.buttons[static_cast<size_t> (expectedButtons - 1)].getRight(),
                         width - 4.0f,
                         0.01f);
            EXPECT_NEAR (layout.buttons[0].getX(), layout.value.getRight() + 3.0f, 0.01f);
        }
    }

    TEST_F (ReaperVistaTest, OptionsChangeTheLayout)
    {
        // The options are changed step by step on one probe, so each setting stays in force for
        // the layouts after it until all are reset. Without buttons the value runs to the right
        // margin, 300 - 4 = 296.
        probe.options.buttonCount = 0;
        auto layout = probe.computeLayout (viewArea (300.0f, 30.0f));
        EXPECT_TRUE (layout.buttons[0].isEmpty());
        EXPECT_NEAR (layout.value.getRight(), 296.0f, 0.01f);
        EXPECT_NEAR (layout.knob.getWidth(), 24.0f, 0.01f);

        probe.options.buttonCount = 7; // limited to three
        layout = probe.computeLayout (viewArea (400.0f, 30.0f));
        EXPECT_FALSE (layout.buttons[2].isEmpty());

        probe.options.buttonCount = 1;
        probe.options.minButtonWidth = 80.0f;
        layout = probe.computeLayout (viewArea (300.0f, 30.0f));
        EXPECT_NEAR (layout.buttons[0].getWidth(), 80.0f, 0.01f);

        // The extra row goes directly under the value. One button with a minimum width of 80 is
        // still set from the step before.
        probe.options.extraRow = true;
        layout = probe.computeLayout (viewArea (100.0f, 300.0f));
        EXPECT_TRUE (near (layout.extra, { 5.0f, layout.value.getBottom(), 90.0f, 16.0f }));
        // 240 by 80 keeps a zoom of 1, as 238 / 240 is below 1, so the expected sizes are plain
        // design units here and in the bar's layouts below.
        layout = probe.computeLayout (viewArea (240.0f, 80.0f));
        EXPECT_NEAR (layout.extra.getY(), layout.value.getBottom(), 0.01f);
        EXPECT_NEAR (layout.extra.getHeight(), 12.0f, 0.01f);

        // A bar instead of a knob: a part of the width, limited.
        probe.options = {};
        probe.options.circularKnob = false;
        probe.options.barFraction = 0.5f;
        layout = probe.computeLayout (viewArea (240.0f, 80.0f));
        // The 230 are the width less a border of 1 and a margin of 4 on each side, so the bar is
        // 115 long. The limit of 60 set next then cuts it short.
        EXPECT_NEAR (layout.knob.getWidth(), 0.5f * 230.0f, 0.01f);
        EXPECT_FALSE (layout.largeKnob);

        probe.options.maxBarLength = 60.0f;
        layout = probe.computeLayout (viewArea (240.0f, 80.0f));
        EXPECT_NEAR (layout.knob.getWidth(), 60.0f, 0.01f);
    }

    //==============================================================================
    TEST_F (ReaperVistaTest, NothingIsPaintedWithoutABitmapOrARecord)
    {
        // A size that would do, so that the missing pointer alone is the reason for the answer of
        // 0.
        fakereaper::Bitmap bitmap (40, 20);
        auto info = fakereaper::drawInfo (40, 20);
        EXPECT_EQ (probe.send (reaper::message::paint, nullptr, &info), 0u);
        EXPECT_EQ (probe.send (reaper::message::paint, &bitmap, nullptr), 0u);

        fakereaper::Bitmap noWidth (0, 20);
        fakereaper::Bitmap noHeight (40, 0);
        EXPECT_EQ (probe.paint (noWidth), 0u);
        EXPECT_EQ (probe.paint (noHeight), 0u);
        // The paint count shows that the view gave up before it drew, and not merely that it
        // answered 0 afterwards.
        EXPECT_EQ (probe.paints, 0);
    }

    TEST_F (ReaperVistaTest, AnOptionalPaintWithNothingChangedPaintsNothing)
    {
        fakereaper::Bitmap bitmap (120, 40);
        ASSERT_EQ (probe.paint (bitmap), 1u);
        ASSERT_EQ (probe.paints, 1);

        // A second bitmap of the same size, so that nothing the view compares has changed, but
        // still holding its filling. If it were drawn on, its words would tell, whatever the
        // answer says.
        fakereaper::Bitmap untouched (120, 40);
        EXPECT_EQ (probe.paint (untouched, 0, reaper::paintIsOptional), 0u);
        EXPECT_EQ (probe.paints, 1);
        EXPECT_EQ (untouched.words(), std::vector<unsigned int> (120 * 40, fakereaper::Bitmap::padding));

        // A paint that is not optional always paints.
        EXPECT_EQ (probe.paint (bitmap), 1u);

        // Each change of what is shown paints again, once.
        probe.state = "b";
        // Changes are made one at a time. The paint after a change answers 1, and a repeat with
        // nothing new answers 0, which proves that the paint stored the new state.
        EXPECT_EQ (probe.paint (bitmap, 0, reaper::paintIsOptional), 1u);
        EXPECT_EQ (probe.paint (bitmap, 0, reaper::paintIsOptional), 0u);

        // One pixel wider is a change of size. The dpi of 384 after it changes the scale from 1 to
        // 1.5 while the size stays.
        fakereaper::Bitmap larger (121, 40);
        EXPECT_EQ (probe.paint (larger, 0, reaper::paintIsOptional), 1u);
        EXPECT_EQ (probe.paint (larger, 384, reaper::paintIsOptional), 1u);
        EXPECT_EQ (probe.paint (larger, 384, reaper::paintIsOptional), 0u);

        {
            const ScopedLanguage other (! UserSettings::shared().isEnglish());
            EXPECT_EQ (probe.paint (larger, 384, reaper::paintIsOptional), 1u);
        }

        // Leaving the block puts the language back, which is a change of its own and calls for one
        // more paint.
        EXPECT_EQ (probe.paint (larger, 384, reaper::paintIsOptional), 1u);

        // Sets the palette that is already in use. The colours are the same, so it is the act of
        // setting that the view notices.
        setCurrentPalette (currentPalette());
        EXPECT_EQ (probe.paint (larger, 384, reaper::paintIsOptional), 1u);

        // The drag state shows too.
        const auto knob = probe.computeLayout (viewArea (121.0f / 1.5f, 40.0f / 1.5f)).knob;
        probe.mouse (reaper::message::leftButtonDown, knob.getCentre(), { 121, 40 }, 1.5f);
        EXPECT_EQ (probe.paint (larger, 384, reaper::paintIsOptional), 1u);
        probe.mouse (reaper::message::leftButtonUp, knob.getCentre(), { 121, 40 }, 1.5f);
        EXPECT_EQ (probe.paint (larger, 384, reaper::paintIsOptional), 1u);
        EXPECT_EQ (probe.paint (larger, 384, reaper::paintIsOptional), 0u);
    }

    TEST_F (ReaperVistaTest, RowsGoTopDownOrBottomUpAsTheBitmapStoresThem)
    {
        const auto accent = currentPalette().acento.getARGB();
        const auto background = currentPalette().fondo.getARGB();

        for (const bool flipped : { false, true })
        {
            SCOPED_TRACE (flipped ? "bottom-up" : "top-down");
            fakereaper::Bitmap bitmap (40, 20, 0, flipped);
            ASSERT_EQ (probe.paint (bitmap), 1u);

            // The top half of the picture is the accent; memory holds it first or last.
            const auto& words = bitmap.words();
            // Of 20 rows, shown row 3 is stored as row 16 when the bitmap is bottom-up, and the
            // other way round. Rows 3 and 16 lie in different halves, so a picture the wrong way
            // up swaps the two colours.
            const auto storedRow = [&] (int shownRow) { return flipped ? 19 - shownRow : shownRow; };
            EXPECT_EQ (words[static_cast<size_t> (storedRow (3) * 40 + 20)], accent);
            EXPECT_EQ (words[static_cast<size_t> (storedRow (16) * 40 + 20)], background);
            EXPECT_EQ (bitmap.shownPixel (20, 3), accent);
        }
    }

    TEST_F (ReaperVistaTest, RowsAreWrittenARowSpanApartAndOpaque)
    {
        // Rows of 40 pixels start 53 words apart, which leaves 13 words after each that do not
        // belong to the picture and must keep their filling.
        fakereaper::Bitmap bitmap (40, 20, 53);
        ASSERT_EQ (probe.paint (bitmap), 1u);

        EXPECT_TRUE (bitmap.paddingUntouched());

        for (int y = 0; y < 20; ++y)
        {
            for (int x = 0; x < 40; ++x)
            {
                // The probe fills just the upper half, so the opaque lower half shows that the
                // view covers the background itself.
                EXPECT_EQ (bitmap.shownPixel (x, y) >> 24, 0xffu) << x << ", " << y;
                EXPECT_EQ (bitmap.shownPixel (x, y), bitmap.words()[static_cast<size_t> (y * 53 + x)]);
            }
        }

        EXPECT_EQ (bitmap.shownPixel (20, 3), currentPalette().acento.getARGB());
        EXPECT_EQ (bitmap.shownPixel (20, 16), currentPalette().fondo.getARGB());

        // A row span shorter than a row cannot be painted without overrunning the bitmap.
        fakereaper::Bitmap overlapping (40, 20, 30);
        EXPECT_EQ (probe.paint (overlapping), 0u);

        // The bitmap is REAPER's: never resized, its DC never used.
        EXPECT_EQ (bitmap.forbiddenCalls(), 0);
    }

    TEST_F (ReaperVistaTest, TheScaleComesFromTheBitmapThenTheDpi)
    {
        struct ScaleCase
        {
            std::intptr_t bitmapScale;
            int dpi;
            float scale;
        };

        // Both scales are in 256ths: 512 is 2, 384 is 1.5 and 320 is 1.25. A value below 256 does
        // not shrink the view but counts as no scale, so 128 with a dpi of 384 goes on to the dpi
        // and gives 1.5, while 320 with 512 stays at the bitmap's 1.25.
        const ScaleCase cases[] = {
            { 512, 0, 2.0f }, { 0, 384, 1.5f }, { 512, 384, 2.0f }, { 320, 512, 1.25f },
            { 128, 0, 1.0f }, { 0, 200, 1.0f }, { 128, 384, 1.5f }, { 0, 0, 1.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.bitmapScale) + " " + juce::String (c.dpi));
            fakereaper::Bitmap bitmap (240, 60, 0, false, c.bitmapScale);
            ASSERT_EQ (probe.paint (bitmap, c.dpi), 1u);
            // The area the content is given is the pixel size over the scale: 240 by 60 at 1.5 is
            // 160 by 40.
            EXPECT_TRUE (near (probe.paintedBounds, { 240.0f / c.scale, 60.0f / c.scale }, 1e-4f));

            // Drawn at that scale: the top half of the logical area covers the top half of the pixels.
            EXPECT_EQ (bitmap.shownPixel (120, 28), currentPalette().acento.getARGB());
            // The colours change at row 30. Rows 28 and 31 are close to it, so a picture drawn at
            // the wrong scale shows, and yet clear of a row that might be blended.
            EXPECT_EQ (bitmap.shownPixel (120, 31), currentPalette().fondo.getARGB());
        }
    }

    TEST_F (ReaperVistaTest, ABitmapIsDrawnAtMost16384PixelsAcrossAndAtEightTimesTheScale)
    {
        fakereaper::Bitmap wide (20000, 2);
        ASSERT_EQ (probe.paint (wide), 1u);
        EXPECT_EQ (wide.shownPixel (16383, 1) >> 24, 0xffu);
        // Columns 0 to 16383 are drawn. The first one beyond them keeps its filling, and the
        // content is told the reduced width as well.
        EXPECT_EQ (wide.shownPixel (16384, 1), fakereaper::Bitmap::padding);
        EXPECT_TRUE (near (probe.paintedBounds, { 16384.0f, 2.0f }));

        // Asks for a scale of 20 from the bitmap and 30 from the dpi. Both are over the limit of
        // 8, so the logical area is 30 by 7.5.
        fakereaper::Bitmap scaled (240, 60, 0, false, 256 * 20);
        ASSERT_EQ (probe.paint (scaled, 256 * 30), 1u);
        EXPECT_TRUE (near (probe.paintedBounds, { 240.0f / 8.0f, 60.0f / 8.0f }));
    }

    // REAPER may show one instance in its track panel and its mixer at once.
    TEST_F (ReaperVistaTest, TheTrackPanelAndTheMixerEachKeepTheirSizeScaleAndPicture)
    {
        constexpr int trackPanel = 1, mixer = 2;
        // The second bitmap has a scale of 2, so it shows a tall view of 100 by 300, while the
        // first shows a wide one of 240 by 60. The two contexts thus differ in size, scale and
        // shape.
        fakereaper::Bitmap wide (240, 60), tall (200, 600, 0, false, 512);
        auto wideInfo = fakereaper::drawInfo (240, 60);
        auto tallInfo = fakereaper::drawInfo (200, 600);
        wideInfo.set (fakereaper::DrawInfo::contextAt, trackPanel);
        tallInfo.set (fakereaper::DrawInfo::contextAt, mixer);

        ASSERT_EQ (probe.send (reaper::message::paint, &wide, &wideInfo), 1u);
        ASSERT_EQ (probe.send (reaper::message::paint, &tall, &tallInfo), 1u);

        // Optional paints in turn, nothing changed: neither paints again.
        wideInfo.set (fakereaper::DrawInfo::flagsAt, fakereaper::paintIsOptional);
        tallInfo.set (fakereaper::DrawInfo::flagsAt, fakereaper::paintIsOptional);

        // The paints alternate. If the view remembered just its last picture, each of them would
        // find the other's size there and paint again.
        for (int turn = 0; turn < 2; ++turn)
        {
            EXPECT_EQ (probe.send (reaper::message::paint, &wide, &wideInfo), 0u);
            EXPECT_EQ (probe.send (reaper::message::paint, &tall, &tallInfo), 0u);
        }

        EXPECT_EQ (probe.paints, 2);

        // A click lands where its own panel shows the button: at MUTE of the 240 by 60 track
        // panel, not where the mixer's tall layout (painted last) has it, and in the mixer at
        // its own scale.
        const auto muteInTrackPanel = probe.computeLayout (viewArea (240.0f, 60.0f)).buttons[0].getCentre();
        auto click = fakereaper::mouseAt (240, 60, muteInTrackPanel.roundToInt());
        click.set (fakereaper::DrawInfo::contextAt, trackPanel);
        EXPECT_EQ (probe.send (reaper::message::leftButtonDown, nullptr, &click), handledAndRedrawn);

        const auto dimInMixer = probe.computeLayout (viewArea (100.0f, 300.0f)).buttons[1].getCentre();
        // DIM is centred at (50, 158) in the tall layout, which is pixel (100, 316) at the mixer's
        // scale of 2. Read with the track panel's scale of 1 the point would miss the button.
        click = fakereaper::mouseAt (200, 600, (dimInMixer * 2.0f).roundToInt());
        click.set (fakereaper::DrawInfo::contextAt, mixer);
        EXPECT_EQ (probe.send (reaper::message::leftButtonDown, nullptr, &click), handledAndRedrawn);

        EXPECT_EQ (probe.clicks, (std::vector<int>{ 0, 1 }));
    }

    TEST_F (ReaperVistaTest, TheBorderIsTheBackgroundDarkenedOrLightened)
    {
        struct BorderCase
        {
            Palette palette;
            juce::uint32 border;
        };

        // 0C1112 is dark: each channel c becomes 255 − (255 − c) × 0.8. F4F1EA is bright: c × 0.8.
        const BorderCase cases[] = { { turquesaPalette, 0xff3c4041 },
                                     { pictures::lightTheme(), 0xffc3c0bb } };

        for (const auto& c : cases)
        {
            const pictures::ScopedPalette shown (c.palette);
            fakereaper::Bitmap bitmap (120, 40);
            ASSERT_EQ (probe.paint (bitmap), 1u);
            EXPECT_EQ (bitmap.shownPixel (60, 39), c.border);
            EXPECT_EQ (bitmap.shownPixel (0, 30), c.border);
            // Row 39 is border and row 38 is background already, so the border is one pixel thick.
            EXPECT_EQ (bitmap.shownPixel (60, 38), c.palette.fondo.getARGB());
        }
    }

    // A view's first paint in a process where nothing has loaded a theme yet brings in the
    // user's theme. Checked in a fresh copy of the test program.
    TEST (ReaperVistaTheme, TheFirstPaintInAProcessLoadsTheStoredTheme)
    {
        // In this style the test program is started anew for the statement, so the palette
        // generation is 0 there, whatever other tests have loaded here. The child writes the theme
        // and stores its name before the view's first paint, and reports through its exit code, 0
        // when all four conditions hold.
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        EXPECT_EXIT (
            {
                const auto theme = pictures::lightTheme();
                writeThemeFile ({ "Papel", theme }, themesFolder().getChildFile ("Papel.fltema"));
                UserSettings::shared().storeThemeFileName ("Papel.fltema");

                const bool freshProcess = paletteGeneration() == 0;
                PluginHost plugin;
                Probe view (plugin.processor());
                fakereaper::Bitmap bitmap (120, 40);
                const bool painted = view.paint (bitmap) == 1u;
                const bool loaded = currentPalette() == theme && paletteGeneration() == 1;
                const bool shown = bitmap.shownPixel (60, 30) == theme.fondo.getARGB();
                std::exit (freshProcess && painted && loaded && shown ? 0 : 1);
            },
            testing::ExitedWithCode (0),
            "");
    }

    //==============================================================================
    class ReaperVistaMouse : public ReaperVistaTest
    {
    protected:
        // A 300 by 100 view painted at twice the size, so that the mouse is scaled back.
        void SetUp() override
        {
            // The order matters: the base loads the theme, then the paint gives the view its size
            // and scale, and the layout is the one that paint showed in logical units.
            ReaperVistaTest::SetUp();
            ASSERT_EQ (probe.paint (bitmap), 1u);
            layout = probe.computeLayout (viewArea (300.0f, 100.0f));
        }

        TPtrInt mouse (int message, juce::Point<float> at, int wheel = 0)
        {
            // 600 by 200 pixels at a scale of 2 are the 300 by 100 units of the layout, so a
            // movement of 20 units is sent as 40 pixels.
            return probe.mouse (message, at, { 600, 200 }, 2.0f, wheel);
        }

        void holdShift (bool held) { probe.shift = held; }

        fakereaper::Bitmap bitmap{ 600, 200, 0, false, 512 };
        gratis::EmbedLayout layout;
        // Listens to the processor and not to the probe, so it also hears the gestures of other
        // views over the same processor. It is destroyed before the base fixture's plug-in.
        ParameterTraffic traffic{ plugin.processor() };
    };

    TEST_F (ReaperVistaMouse, ADragOf200UnitsSweepsTheWholeRange)
    {
        const auto start = layout.knob.getCentre();
        ASSERT_EQ (mouse (reaper::message::leftButtonDown, start), handledAndRedrawn);

        // Each dy counts from the point of the press and not from the move before. After -400,
        // where the volume is held at 12, a dy of 10 therefore gives -3.6 dB from the start, and a
        // dy of 0 returns to exactly 0.
        struct DragCase
        {
            float dy, volumeDb;
        };

        // Up raises; 200 units sweep the 72 dB, so 20 units are 7.2 dB.
        const DragCase cases[] = { { -20.0f, 7.2f }, { -200.0f, 12.0f }, { -400.0f, 12.0f },
                                   { 10.0f, -3.6f }, { 200.0f, -60.0f }, { 0.0f, 0.0f } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.dy);
            EXPECT_EQ (mouse (reaper::message::mouseMove, start.translated (0.0f, c.dy)), handledAndRedrawn);
            EXPECT_NEAR (volumeDb(), c.volumeDb, 1e-4f);
        }

        EXPECT_EQ (mouse (reaper::message::leftButtonUp, start), handledAndRedrawn);
        // All six moves belong to one gesture, and folded() reports their run of changes as one.
        EXPECT_EQ (traffic.folded(), (Strings{ "begin 3", "set 3", "end 3" }));

        // After the release, moves change nothing and are not handled.
        EXPECT_EQ (mouse (reaper::message::mouseMove, start.translated (0.0f, -50.0f)), 0u);
        // The drag is over, so there is no gesture left for a second release to end.
        EXPECT_EQ (mouse (reaper::message::leftButtonUp, start), 0u);
        EXPECT_NEAR (volumeDb(), 0.0f, 1e-4f);
    }

    TEST_F (ReaperVistaMouse, ShiftMakesTheDragTenTimesFiner)
    {
        const auto start = layout.knob.getCentre();
        holdShift (true);
        mouse (reaper::message::leftButtonDown, start);

        // 2000 units for the whole range: 20 units are 0.72 dB, on the 0.1 dB grid 0.7.
        mouse (reaper::message::mouseMove, start.translated (0.0f, -20.0f));
        EXPECT_NEAR (volumeDb(), 0.7f, 1e-4f);

        // Letting go of Shift goes on from here at the coarse rate.
        holdShift (false);
        // The pointer has not moved, but the change of key makes the drag count anew from here.
        // Without that, the 20 units already travelled would be taken at the coarse rate and the
        // volume would jump to 7.2.
        mouse (reaper::message::mouseMove, start.translated (0.0f, -20.0f));
        EXPECT_NEAR (volumeDb(), 0.7f, 1e-4f);
        mouse (reaper::message::mouseMove, start.translated (0.0f, -30.0f));
        // 10 units at the coarse rate are 3.6 dB, added to the 0.7 reached before.
        EXPECT_NEAR (volumeDb(), 4.3f, 1e-4f);

        holdShift (true);
        mouse (reaper::message::mouseMove, start.translated (0.0f, -30.0f));
        mouse (reaper::message::mouseMove, start.translated (0.0f, -50.0f));
        // 20 fine units from 4.3 are 5.02, which the grid of 0.1 dB makes 5.0.
        EXPECT_NEAR (volumeDb(), 5.0f, 1e-4f);

        mouse (reaper::message::leftButtonUp, start);
        EXPECT_EQ (traffic.folded(), (Strings{ "begin 3", "set 3", "end 3" }));
    }

    TEST_F (ReaperVistaMouse, ADoubleClickOnTheKnobReturnsToTheDefaultAsOneGesture)
    {
        plugin.setParameter ("volume", -23.5f);
        // Setting the parameter from the test causes traffic too, which would otherwise stand
        // before the gestures under test.
        traffic.clear();
        const auto at = layout.knob.getCentre();

        // REAPER's order: down, up, double-click, up.
        mouse (reaper::message::leftButtonDown, at);
        mouse (reaper::message::leftButtonUp, at);
        EXPECT_EQ (mouse (reaper::message::leftDoubleClick, at), handledAndRedrawn);
        // The double-click has already closed its gesture, so the release that follows finds
        // nothing to end.
        EXPECT_EQ (mouse (reaper::message::leftButtonUp, at), 0u);

        EXPECT_NEAR (volumeDb(), 0.0f, 1e-4f);
        // Uses the full list and not the folded one. The first click opens and closes a gesture
        // without a change; the double-click adds one with a single change.
        EXPECT_EQ (traffic.events(), (Strings{ "begin 3", "end 3", "begin 3", "set 3", "end 3" }));

        // A double-click arriving inside a drag ends the drag's gesture first.
        plugin.setParameter ("volume", -6.0f);
        traffic.clear();
        mouse (reaper::message::leftButtonDown, at);
        mouse (reaper::message::leftDoubleClick, at);
        EXPECT_NEAR (volumeDb(), 0.0f, 1e-4f);
        EXPECT_EQ (traffic.events(), (Strings{ "begin 3", "end 3", "begin 3", "set 3", "end 3" }));
        // The double-click also ended the drag, so a later move must not carry the knob away from
        // its default.
        EXPECT_EQ (mouse (reaper::message::mouseMove, at.translated (0.0f, -40.0f)), 0u);
    }

    TEST_F (ReaperVistaMouse, TheWheelStepsTheKnob)
    {
        struct WheelCase
        {
            float fromDb;
            int amount;
            bool shift;
            float toDb;
        };

        // 120 is one notch, worth 0.5 dB or 0.1 with Shift. An amount of -360 with Shift is three
        // notches, so -3.0 becomes -3.3. The last two cases would reach 12.3 and -60.4 and are
        // held at the ends of the range.
        const WheelCase cases[] = {
            { 0.0f, 120, false, 0.5f },      { 0.0f, 240, false, 1.0f },   { 0.0f, -120, false, -0.5f },
            { 0.0f, 120, true, 0.1f },       { -3.0f, -360, true, -3.3f }, { 11.8f, 120, false, 12.0f },
            { -59.9f, -120, false, -60.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.fromDb) + " " + juce::String (c.amount)
                          + (c.shift ? " shift" : ""));
            plugin.setParameter ("volume", c.fromDb);
            traffic.clear();
            holdShift (c.shift);
            EXPECT_EQ (mouse (reaper::message::mouseWheel, layout.knob.getCentre(), c.amount),
                       handledAndRedrawn);
            EXPECT_NEAR (volumeDb(), c.toDb, 1e-4f);
            // One message is one gesture with one change, also when it carries several notches.
            EXPECT_EQ (traffic.events(), (Strings{ "begin 3", "set 3", "end 3" }));
        }

        // Less than a notch, or away from the knob, moves nothing.
        holdShift (false);
        plugin.setParameter ("volume", 0.0f);
        // Half a notch changes nothing and is answered as not handled, as is a full notch over the
        // value.
        EXPECT_EQ (mouse (reaper::message::mouseWheel, layout.knob.getCentre(), 60), 0u);
        EXPECT_EQ (mouse (reaper::message::mouseWheel, layout.value.getCentre(), 120), 0u);
        EXPECT_NEAR (volumeDb(), 0.0f, 1e-4f);
    }

    TEST_F (ReaperVistaMouse, ButtonsActOnEachPressOfADoubleClick)
    {
        std::vector<int> expected;

        for (int i = 0; i < 3; ++i)
        {
            const auto& button = layout.buttons[static_cast<size_t> (i)];

            if (button.isEmpty())
                continue;

            const auto at = button.getCentre();
            EXPECT_EQ (mouse (reaper::message::leftButtonDown, at), handledAndRedrawn);
            EXPECT_EQ (mouse (reaper::message::leftButtonUp, at), 0u);
            // REAPER sends the second press of a quick pair as a double-click, so a button has to
            // take it as a press or every other fast click would be lost. The release does
            // nothing.
            EXPECT_EQ (mouse (reaper::message::leftDoubleClick, at), handledAndRedrawn);
            expected.insert (expected.end(), { i, i });
        }

        // Buttons without room are skipped above, so this makes sure that at least two were really
        // clicked.
        ASSERT_GE (expected.size(), 4u);
        EXPECT_EQ (probe.clicks, expected);
        // The probe just notes the clicks, so any traffic here would come from the view taking a
        // button for the knob.
        EXPECT_TRUE (traffic.events().empty());

        // A double-click elsewhere is not the view's.
        EXPECT_EQ (mouse (reaper::message::leftDoubleClick, layout.label.getCentre()), 0u);
    }

    TEST_F (ReaperVistaMouse, AMainControlWithoutAParameterCanBeAButton)
    {
        probe.hasKnob = false;
        probe.options.circularKnob = false;
        // Worked out again after the change of options, because the bar does not lie where the
        // fixture's layout has the knob.
        const auto bar = probe.computeLayout (viewArea (300.0f, 100.0f)).knob;
        EXPECT_EQ (mouse (reaper::message::leftButtonDown, bar.getCentre()), handledAndRedrawn);
        EXPECT_EQ (probe.clicks, (std::vector<int>{ -1 }));

        // Takes away one condition at a time: first a bar that is not clickable, then a clickable
        // control that is a circular knob. Neither adds a click, so the control acts as a button
        // when it is clickable, has no parameter and is not a circular knob.
        probe.options.mainClickable = false;
        mouse (reaper::message::leftButtonDown, bar.getCentre());
        probe.options.mainClickable = true;
        probe.options.circularKnob = true;
        mouse (reaper::message::leftButtonDown, layout.knob.getCentre());
        EXPECT_EQ (probe.clicks, (std::vector<int>{ -1 }));
        EXPECT_TRUE (traffic.events().empty());
    }

    TEST_F (ReaperVistaMouse, ADragEndsWithItsGestureWhateverHappens)
    {
        const auto at = layout.knob.getCentre();

        // The view is destroyed mid-drag.
        mouse (reaper::message::leftButtonDown, at);
        mouse (reaper::message::mouseMove, at.translated (0.0f, -10.0f));
        // The answer is 0 as for any destroy message, and yet the open gesture is ended. A host
        // left with a begin and no end would treat the parameter as still being touched.
        EXPECT_EQ (probe.send (reaper::message::destroy, nullptr, nullptr), 0u);
        EXPECT_EQ (mouse (reaper::message::mouseMove, at.translated (0.0f, -40.0f)), 0u);
        EXPECT_EQ (traffic.folded(), (Strings{ "begin 3", "set 3", "end 3" }));

        // A second press arrives without the release of the first.
        traffic.clear();
        mouse (reaper::message::leftButtonDown, at);
        mouse (reaper::message::leftButtonDown, at);
        mouse (reaper::message::leftButtonUp, at);
        // The second press closes the first gesture before it opens its own, so begins and ends
        // stay paired.
        EXPECT_EQ (traffic.events(), (Strings{ "begin 3", "end 3", "begin 3", "end 3" }));

        // The plug-in goes away mid-drag.
        traffic.clear();
        {
            // A second view over the same processor, so that it can be destroyed in the middle of
            // a drag while the traffic is still being recorded. It is painted at a scale of 1,
            // where the same logical point is on the knob.
            Probe view (plugin.processor());
            fakereaper::Bitmap small (300, 100);
            view.paint (small);
            view.mouse (reaper::message::leftButtonDown, at, { 300, 100 });
        }
        EXPECT_EQ (traffic.events(), (Strings{ "begin 3", "end 3" }));
    }

    TEST_F (ReaperVistaMouse, AMoveWithoutTheButtonHeldEndsTheDragItsReleaseNeverCame)
    {
        const auto at = layout.knob.getCentre();
        mouse (reaper::message::leftButtonDown, at);
        mouse (reaper::message::mouseMove, at.translated (0.0f, -10.0f));

        // Built by hand, as the mouse helper marks each move as having the button held.
        auto released = fakereaper::mouseAt (600, 200, (at.translated (0.0f, -30.0f) * 2.0f).roundToInt());
        EXPECT_EQ (probe.send (reaper::message::mouseMove, nullptr, &released), handledAndRedrawn);
        EXPECT_EQ (traffic.folded(), (Strings{ "begin 3", "set 3", "end 3" }));
        // The volume stays at the 3.6 dB of the earlier move. Had this one still counted, its 30
        // units would have given 10.8.
        EXPECT_NEAR (volumeDb(), 3.6f, 1e-4f);

        // Later moves, the button held again or not, drag nothing.
        EXPECT_EQ (mouse (reaper::message::mouseMove, at.translated (0.0f, -50.0f)), 0u);
        EXPECT_NEAR (volumeDb(), 3.6f, 1e-4f);
    }

    // With nothing painted there is no stored size or scale, so the view lays itself out from the
    // size in the mouse record and takes a pixel as a unit.
    TEST_F (ReaperVistaTest, BeforeAnyPaintTheMouseUsesTheRecordsSize)
    {
        ParameterTraffic traffic (plugin.processor());
        const auto knob = probe.computeLayout (viewArea (300.0f, 100.0f)).knob;
        EXPECT_EQ (probe.mouse (reaper::message::leftButtonDown, knob.getCentre(), { 300, 100 }),
                   handledAndRedrawn);
        probe.mouse (reaper::message::leftButtonUp, knob.getCentre(), { 300, 100 });
        EXPECT_EQ (traffic.events(), (Strings{ "begin 3", "end 3" }));
    }

    //==============================================================================
    class ReaperVistaOwnWindow : public ReaperVistaMouse
    {
    protected:
        // Clicks the view away from the knob and the buttons, and tells what REAPER was asked to show.
        std::vector<std::pair<int, int>> clickElsewhere()
        {
            // Cleared so that the result belongs to this click alone. The press is expected to be
            // handled whether or not a window opens; the list tells the two apart.
            track.shown.clear();
            EXPECT_EQ (mouse (reaper::message::leftButtonDown, layout.label.getCentre()), handledAndRedrawn);
            return track.shown;
        }

        // Without values of its own it takes the processor's normalised ones at the moment of the
        // call, so parameters have to be set before it is called.
        fakereaper::Fx vigila (std::vector<double> parameters = {})
        {
            if (parameters.empty())
                for (auto* parameter : plugin.processor().getParameters())
                    parameters.push_back (parameter->getValue());

            return { "/home/user/.vst3/VIGILA.vst3", parameters };
        }

        static fakereaper::Fx other() { return { "/usr/lib/reaper/Plugins/FX/reaeq.vst.so", { 0.5, 0.5 } }; }

        using Shown = std::vector<std::pair<int, int>>;

        // The view lets go of the host before the host goes.
        void TearDown() override
        {
            // The probe belongs to a base fixture and is destroyed after the track and the host
            // declared here, so it would release its reference to a host that no longer exists.
            probe.setIHostApplication (nullptr);
            ReaperVistaMouse::TearDown();
        }

        // Declared before the host, which keeps a pointer to it.
        fakereaper::Track track;
        fakereaper::Host host{ &track };
    };

    TEST_F (ReaperVistaOwnWindow, OpensTheOnlyCandidate)
    {
        probe.setIHostApplication (host.context());

        track.fx = { other(), vigila() };
        // The first number is the position in the chain, counted from 0, so the second FX is 1.
        EXPECT_EQ (clickElsewhere(), (Shown{ { 1, 3 } }));

        // Letter case does not matter; the monitoring chain is counted after the track's FX.
        track.fx = { other() };
        // Its single value does not match the processor's, and it is opened all the same: a lone
        // candidate is not compared. Its position is 1 in the monitoring chain, to which 0x1000000
        // is added.
        track.recordFx = { other(), { "C:\\Program Files\\Common Files\\VST3\\vigila.vst3", { 0.0 } } };
        EXPECT_EQ (clickElsewhere(), (Shown{ { 0x1000001, 3 } }));

        track.recordFx.clear();
        EXPECT_EQ (clickElsewhere(), Shown{});
    }

    TEST_F (ReaperVistaOwnWindow, AmongSeveralOpensTheOneWithOurParameterValues)
    {
        probe.setIHostApplication (host.context());
        // Moves two parameters off their defaults before the values are read below, so that the
        // match rests on this instance's own settings.
        plugin.setParameter ("mode", 6.0f);
        plugin.setParameter ("volume", -12.5f);

        auto ours = vigila();
        auto differs = ours;
        // Index 3 is the volume, whose range is 72 dB, so 0.0002 is about 0.014 dB. One step of
        // its 0.1 dB grid is about 0.0014, well beyond the tolerance.
        differs.parameters[3] += 0.0002; // beyond the tolerance of 0.0001
        auto withinTolerance = ours;
        withinTolerance.parameters[3] += 0.00005;

        track.fx = { differs, other(), withinTolerance };
        EXPECT_EQ (clickElsewhere(), (Shown{ { 2, 3 } }));

        // Two with our values: nothing opens.
        track.fx = { ours, other(), withinTolerance };
        // Opening either one could show the window of another instance, so a tie is treated like
        // no match.
        EXPECT_EQ (clickElsewhere(), Shown{});

        // None with our values: nothing opens.
        track.fx = { differs, differs };
        EXPECT_EQ (clickElsewhere(), Shown{});
    }

    TEST_F (ReaperVistaOwnWindow, AnFxThatCannotBeIdentifiedStopsTheSearch)
    {
        probe.setIHostApplication (host.context());
        auto unreadable = other();
        unreadable.readable = false;
        auto empty = other();
        empty.ident.clear();

        // Each unknown FX is put after and before a match. The search has to give up in both
        // orders, because the unknown one could be a second candidate.
        for (const auto& unknown : { unreadable, empty })
        {
            track.fx = { vigila(), unknown };
            EXPECT_EQ (clickElsewhere(), Shown{});
            track.fx = { unknown, vigila() };
            EXPECT_EQ (clickElsewhere(), Shown{});
        }
    }

    TEST_F (ReaperVistaOwnWindow, OutsideReaperNothingOpens)
    {
        track.fx = { vigila() };

        // No host at all, then a host that is not REAPER.
        EXPECT_EQ (clickElsewhere(), Shown{});
        // The hosts in this test are locals, destroyed before TearDown runs, so the probe has to
        // be given another host or null before each one goes.
        fakereaper::OtherHost notReaper;
        probe.setIHostApplication (notReaper.context());
        EXPECT_EQ (clickElsewhere(), Shown{});

        // REAPER without a track.
        fakereaper::Host noTrack (nullptr);
        probe.setIHostApplication (noTrack.context());
        EXPECT_EQ (clickElsewhere(), Shown{});

        // REAPER without one of the functions.
        for (const char* missing : { "TrackFX_GetCount",
                                     "TrackFX_GetRecCount",
                                     "TrackFX_GetNamedConfigParm",
                                     "TrackFX_GetParamNormalized",
                                     "TrackFX_Show" })
        {
            SCOPED_TRACE (missing);
            fakereaper::Host incomplete (&track, { missing });
            probe.setIHostApplication (incomplete.context());
            EXPECT_EQ (clickElsewhere(), Shown{});
            // Lets go of this host before the end of the turn, when it is destroyed.
            probe.setIHostApplication (nullptr);
        }

        // The same track with a complete host does open the window, which proves that the empty
        // results above were due to the hosts and not to the track.
        probe.setIHostApplication (host.context());
        EXPECT_EQ (clickElsewhere(), (Shown{ { 0, 3 } }));
        probe.setIHostApplication (nullptr);
    }
} // namespace
