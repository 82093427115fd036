/*
 * Checks a volume knob in two ways: as a picture and as a control. The picture tests call
 * drawVolumeKnob on a blank image and compare single pixels, found by their place along the arc,
 * with palette colours. The control tests open an editor, send mouse events to its slider and read
 * back the volume parameter and the gestures reported for it. Both halves rely on the same scale:
 * 0 to 1 stands for -60 to +12 dB over three quarters of a turn.
 */
#include "editor/VolumeKnob.h"
#include "appearance/Palette.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using juce::Colour;
    using pictures::sameColour;

    constexpr float pi = juce::MathConstants<float>::pi;
    // 0 dB lies 60 dB above the bottom of a 72 dB range, so its position is about 0.833. On the
    // arc that is 1.25 pi + 1.5 pi * 0.833 = 2.5 pi, which points straight right.
    constexpr float zeroDbPosition = 60.0f / 72.0f;

    // A 200 x 200 knob with tick dots: the square is inset by 4, so the arcs run on a radius
    // of 96 around (100, 100) and are 4.5 wide.
    constexpr float centre = 100.0f;
    constexpr float arcRadius = 96.0f;

    // The track is the plate brightened by 8 %, truncated: Turquesa's 1F2A2B gives 2F393A.
    const Colour turquesaTrack (0xff2f393au);

    // An origin of 0 stands for a knob without a 0 dB mark.
    juce::Image knobPicture (float position, float origin, float enabled = 1.0f)
    {
        juce::Image image (juce::Image::ARGB, 200, 200, true);
        juce::Graphics g (image);
        // The opaque background gives faded colours a known base to blend with.
        g.fillAll (turquesaPalette.fondo);
        drawVolumeKnob (g,
                        { 0.0f, 0.0f, 200.0f, 200.0f },
                        position,
                        turquesaPalette.destacado,
                        origin,
                        enabled,
                        true);
        return image;
    }

    // The pixel under a point of the knob, by its place along the arc (0 = lower left, 1 = lower
    // right, clockwise over the top) and its distance from the centre.
    Colour pixelAt (const juce::Image& image, float placeOnArc, float radius = arcRadius)
    {
        // Angles run clockwise from the top, hence sine for x and minus cosine for y. Place 0
        // gives 1.25 pi (lower left), 0.5 gives 2 pi (top) and 1 gives 2.75 pi (lower right).
        const float angle = 1.25f * pi + 1.5f * pi * placeOnArc;
        const auto x = static_cast<int> (std::floor (centre + radius * std::sin (angle)));
        const auto y = static_cast<int> (std::floor (centre - radius * std::cos (angle)));
        return image.getPixelAt (x, y);
    }

    TEST (VolumeKnobPicture, AtZeroDbOnlyTheOriginMarkShowsOnTheTrack)
    {
        const auto image = knobPicture (zeroDbPosition, zeroDbPosition);

        // Value and origin coincide, so the value arc has no length and its colour must not appear
        // anywhere, not even as a dot at the mark.
        EXPECT_EQ (pictures::countPixelsNear (image, image.getBounds(), turquesaPalette.destacado), 0);
        EXPECT_TRUE (sameColour (pixelAt (image, 0.02f), turquesaTrack));
        EXPECT_TRUE (sameColour (pixelAt (image, 0.4f), turquesaTrack));
        EXPECT_TRUE (sameColour (pixelAt (image, 0.95f), turquesaTrack));
        EXPECT_TRUE (sameColour (pixelAt (image, zeroDbPosition), turquesaPalette.rotulos, 6));

        // The body is a plate, the pointer stands at 0 dB.
        EXPECT_TRUE (sameColour (image.getPixelAt (100, 100 + 30), turquesaPalette.placa));
        // A radius of 40 is well inside the arc, so this samples the pointer and not the mark at
        // the same angle.
        EXPECT_TRUE (sameColour (pixelAt (image, zeroDbPosition, 40.0f), turquesaPalette.texto));
    }

    // The coloured stretch lies between the position and 0.833, whichever is larger. At -30 dB the
    // position is 30 / 72 = 0.417, so 0.5 and 0.75 are coloured while 0.3 and 0.9 show the track.
    TEST (VolumeKnobPicture, TheValueArcGrowsFromTheZeroDbMarkTowardsEitherEnd)
    {
        struct ArcCase
        {
            const char* name;
            float position;
            float onArc[2];  // places that show the value colour
            float offArc[2]; // places that show the bare track
        };

        const ArcCase cases[] = {
            { "-60 dB", 0.0f, { 0.02f, 0.6f }, { 0.9f, 0.98f } },
            { "+12 dB", 1.0f, { 0.9f, 0.98f }, { 0.02f, 0.6f } },
            { "-30 dB", 30.0f / 72.0f, { 0.5f, 0.75f }, { 0.3f, 0.9f } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto image = knobPicture (c.position, zeroDbPosition);

            for (const auto place : c.onArc)
                EXPECT_TRUE (sameColour (pixelAt (image, place), turquesaPalette.destacado)) << place;

            for (const auto place : c.offArc)
                EXPECT_TRUE (sameColour (pixelAt (image, place), turquesaTrack)) << place;

            EXPECT_TRUE (sameColour (pixelAt (image, c.position, 40.0f), turquesaPalette.texto));
            EXPECT_TRUE (pictures::savePicture (image, juce::String ("volume-knob ") + c.name));
        }
    }

    // With origin 0 and position 0.5 the arc covers the first half: 0.45 is coloured and 0.6 is
    // not. The 0 dB place must look like plain track.
    TEST (VolumeKnobPicture, WithoutAnOriginTheArcStartsAtTheLowerLeftEndAndNoMarkIsDrawn)
    {
        const auto image = knobPicture (0.5f, 0.0f);

        EXPECT_TRUE (sameColour (pixelAt (image, 0.02f), turquesaPalette.destacado));
        EXPECT_TRUE (sameColour (pixelAt (image, 0.45f), turquesaPalette.destacado));
        EXPECT_TRUE (sameColour (pixelAt (image, 0.6f), turquesaTrack));
        EXPECT_TRUE (sameColour (pixelAt (image, zeroDbPosition), turquesaTrack));
    }

    TEST (VolumeKnobPicture, ADisabledKnobDrawsAtThirtyPercent)
    {
        // Position 0 with the origin at 0.833 puts the value arc over place 0.4 but not over 0.95,
        // so one picture shows both the double layer and the track alone. The enabled value is
        // 0.5, yet the expected opacity is 30 %.
        const auto image = knobPicture (0.0f, zeroDbPosition, 0.5f);
        // 30 % of 255 is 76.5, rounded up to 77.
        const auto thirty = [] (Colour c) { return c.withAlpha (static_cast<juce::uint8> (77)); };
        // Blending follows the drawing order: background, track, then value arc. Another order
        // would give another colour.
        const auto fadedTrack = turquesaPalette.fondo.overlaidWith (thirty (turquesaTrack));

        // The value arc lies over the track, both faded.
        EXPECT_TRUE (
            sameColour (pixelAt (image, 0.4f), fadedTrack.overlaidWith (thirty (turquesaPalette.destacado))));
        EXPECT_TRUE (sameColour (pixelAt (image, 0.95f), fadedTrack));
        EXPECT_TRUE (sameColour (image.getPixelAt (100, 130),
                                 turquesaPalette.fondo.overlaidWith (thirty (turquesaPalette.placa))));
    }

    // The first three areas lack a width, a height or both; the 3 x 3 one is used up by the inset
    // of 4 on each side.
    TEST (VolumeKnobPicture, AnAreaWithoutWidthOrHeightDrawsADegenerateKnob)
    {
        const juce::Rectangle<float> areas[] = {
            { 50.0f, 50.0f, 0.0f, 80.0f },
            { 50.0f, 50.0f, 80.0f, 0.0f },
            { 0.0f, 0.0f, 0.0f, 0.0f },
            { 10.0f, 10.0f, 3.0f, 3.0f },
        };

        for (const auto& area : areas)
        {
            for (const bool dots : { true, false })
            {
                // The image stays transparent here, without a background fill, so that any pixel
                // with alpha above 0 was drawn by the knob.
                juce::Image image (juce::Image::ARGB, 100, 100, true);
                juce::Graphics g (image);
                drawVolumeKnob (g, area, 0.3f, turquesaPalette.destacado, zeroDbPosition, 1.0f, dots);

                // The radius is 0: only the tick dots, 4.5 from the centre, reach out of it.
                float farthest = 0.0f;

                for (int y = 0; y < image.getHeight(); ++y)
                    for (int x = 0; x < image.getWidth(); ++x)
                        if (image.getPixelAt (x, y).getAlpha() > 0)
                            farthest = std::max (
                                farthest,
                                area.getCentre().getDistanceFrom (
                                    { static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f }));

                // The limit leaves 3 pixels beyond the dots' distance of 4.5. A picture with
                // nothing drawn passes too, as farthest then stays 0.
                EXPECT_LE (farthest, 7.5f);
            }
        }
    }
} // namespace

#include "support/MouseEvents.h"
#include "support/OpenEditor.h"

namespace
{
    // GoogleTest builds a new fixture for each test, so every test starts with its own editor and
    // processor.
    class VolumeKnobControl : public ::testing::Test
    {
    protected:
        VolumeKnob& knob() const { return open.editor().volumeKnob; }
        float volumeDb() const { return open.processor().volumeParam->get(); }
        // In the knob's own coordinates, as the mouse events expect. Within this fixture the name
        // hides the constant used by the picture tests.
        juce::Point<float> centre() const { return knob().getLocalBounds().getCentre().toFloat(); }

        OpenEditor open;
    };

    TEST_F (VolumeKnobControl, ShiftHeldAtThePressMakesTheWholeDragTenTimesFiner)
    {
        const auto shift = MouseEvents::leftButton().withFlags (juce::ModifierKeys::shiftModifier);
        const auto plain = MouseEvents::leftButton();

        struct DragCase
        {
            const char* name;
            juce::ModifierKeys atPress, duringDrag;
            juce::Point<float> movement; // design units
            // Starting from 0 dB, 25 units give 25 / 250 * 72 = 7.2 dB, and a tenth of that, 0.72,
            // with shift. Left and down both count as negative: -10 - 15 = -25 units. 400 units to
            // the left would be -115.2 dB, so the value stops at -60.
            float expectedDb;
        };

        // 250 units of rightward plus upward movement sweep the 72 dB of the range.
        const DragCase cases[] = {
            { "right", plain, plain, { 25.0f, 0.0f }, 7.2f },
            { "up", plain, plain, { 0.0f, -25.0f }, 7.2f },
            { "left and down", plain, plain, { -10.0f, 15.0f }, -7.2f },
            { "far left", plain, plain, { -400.0f, 0.0f }, -60.0f },
            { "shift at the press", shift, shift, { 25.0f, 0.0f }, 0.7f },
            { "shift let go during the drag", shift, plain, { 25.0f, 0.0f }, 0.7f },
            { "shift pressed during the drag", plain, shift, { 25.0f, 0.0f }, 7.2f },
            { "shift, far right", shift, shift, { 250.0f, 0.0f }, 7.2f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // Set before the log exists, so that this reset is not counted among the changes of
            // the drag.
            open.setParameter ("volume", 0.0f);
            GestureLog log (*open.processor().volumeParam);
            MouseEvents mouse (knob());

            mouse.press (centre(), c.atPress);
            // The drag goes in two moves, both measured from the press. The modifiers may differ
            // from those at the press, which must not change the speed.
            mouse.drag (centre() + c.movement * 0.5f, c.duringDrag);
            mouse.drag (centre() + c.movement, c.duringDrag);
            mouse.release (centre() + c.movement, c.duringDrag.withoutMouseButtons());

            // The tolerance is just over half of 0.1 dB, so 0.72 also matches the expected 0.7.
            EXPECT_NEAR (volumeDb(), c.expectedDb, 0.051f);
            // Both moves must fall within a single gesture, opened and closed once.
            EXPECT_EQ (log.begins, 1);
            EXPECT_EQ (log.ends, 1);
            EXPECT_EQ (log.changesOutsideGesture, 0);
        }
    }

    TEST_F (VolumeKnobControl, DoubleClickAndAltClickReturnToZeroDb)
    {
        open.setParameter ("volume", -20.0f);
        {
            GestureLog log (*open.processor().volumeParam);
            MouseEvents (knob()).doubleClick ({ 20.0f, 70.0f });

            EXPECT_EQ (volumeDb(), 0.0f);
            // Only the balance is checked here, since a double click consists of two presses and
            // may open more than one gesture.
            EXPECT_EQ (log.begins, log.ends);
            EXPECT_EQ (log.changesOutsideGesture, 0);
        }

        open.setParameter ("volume", 9.5f);
        {
            GestureLog log (*open.processor().volumeParam);
            MouseEvents (knob()).click (
                centre(),
                MouseEvents::leftButton().withFlags (juce::ModifierKeys::altModifier));

            EXPECT_EQ (volumeDb(), 0.0f);
            EXPECT_EQ (log.begins, 1);
            EXPECT_EQ (log.ends, 1);
            // The value must jump to 0 dB in one change, without steps in between.
            EXPECT_EQ (log.changes, 1);
        }
    }

    TEST_F (VolumeKnobControl, TheKnobIsAnInvisibleRotaryOverTheWholeVolumeRange)
    {
        EXPECT_EQ (knob().getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob().getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (knob().getAlpha(), 0.0f);
        EXPECT_EQ (knob().getMinimum(), -60.0);
        EXPECT_EQ (knob().getMaximum(), 12.0);

        const auto rotary = knob().getRotaryParameters();
        // Start and end span 1.5 pi, the same sweep that pixelAt assumes for the drawn arc.
        EXPECT_FLOAT_EQ (rotary.startAngleRadians, 1.25f * pi);
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, 2.75f * pi);
        EXPECT_TRUE (rotary.stopAtEnd);

        // Invisible, yet it takes the mouse.
        EXPECT_EQ (open.editor().body.getComponentAt (knob().getBounds().getCentre()), &knob());
    }
} // namespace
