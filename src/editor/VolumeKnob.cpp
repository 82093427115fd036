/*
 * Paints a rotary knob from back to front and turns presses and keys into changes of a slider's
 * value. The painting is a free function that works only from its arguments and the current
 * palette: it maps the position to an angle, and the value arc and the pointer both use that
 * angle, so they agree. The slider class paints nothing here. It picks the drag distance before
 * the base class starts the drag, and wraps each key step in a drag notification.
 */
#include "editor/VolumeKnob.h"

#include "appearance/Palette.h"
#include "editor/TextHelpers.h"

#include <cmath>

namespace
{
    // Angles run clockwise from twelve o'clock. 1.25 pi is 225 degrees, the lower left; 2.75 pi is
    // 495 degrees, the lower right after a sweep of 270. The end is kept above the start instead
    // of wrapped to 0.75 pi, so plain interpolation passes over the top: position 0.5 gives 2 pi,
    // straight up.
    constexpr float startAngle = 1.25f * juce::MathConstants<float>::pi;
    constexpr float endAngle = 2.75f * juce::MathConstants<float>::pi;

    // Scales the alpha the colour already has, so a translucent palette colour stays in
    // proportion: alpha 200 at 0.3 becomes 60. withFractionAlpha below replaces the alpha instead.
    juce::Colour scaledAlpha (juce::Colour colour, float factor)
    {
        const auto alpha = std::min (255, juce::roundToInt (static_cast<float> (colour.getAlpha()) * factor));
        return colour.withAlpha (static_cast<juce::uint8> (std::max (0, alpha)));
    }

    juce::Colour withFractionAlpha (juce::Colour colour, float fraction)
    {
        return colour.withAlpha (
            static_cast<juce::uint8> (juce::jlimit (0, 255, juce::roundToInt (fraction * 255.0f))));
    }

    // Each channel 8 % of the way to white, truncated: the track stands just off the plate.
    juce::Colour brightenedTrack (juce::Colour plate)
    {
        // A channel of 0 becomes 18 (18.9 truncated), one of 27 becomes 43, and 255 stays 255, so
        // the result never overflows.
        const auto channel = [] (juce::uint8 c)
        { return static_cast<juce::uint8> (255.0 - (255.0 - c) * 25.0 / 27.0); };

        return juce::Colour (channel (plate.getRed()),
                             channel (plate.getGreen()),
                             channel (plate.getBlue()),
                             plate.getAlpha());
    }

    juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle)
    {
        // Screen y grows downwards, so the cosine is subtracted. This keeps angle 0 at the top,
        // the same convention as addCentredArc, and dots, mark and pointer line up with the arcs.
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    void
    strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float width)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
        g.strokePath (
            arc,
            juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
} // namespace

void drawVolumeKnob (juce::Graphics& g,
                     juce::Rectangle<float> area,
                     float position,
                     juce::Colour valueColour,
                     float origin,
                     float enabled,
                     bool withTickDots)
{
    const auto palette = currentPalette();

    const float side = std::min (area.getWidth(), area.getHeight());
    const float margin = withTickDots ? 4.0f : 2.0f;
    // An area smaller than the two margins gives a size of 0 rather than a negative rectangle.
    const float innerSide = std::max (0.0f, side - 2.0f * margin);
    const auto square = juce::Rectangle<float> (side, side)
                            .withCentre (area.getCentre())
                            .withSizeKeepingCentre (innerSide, innerSide);
    const float radius = innerSide / 2.0f;
    const auto centre = square.getCentre();

    const float opacity = enabled >= 1.0f ? 1.0f : 0.3f;

    // The position is not clamped: a value outside 0 to 1 would run past the ends of the track.
    const float valueAngle = startAngle + (endAngle - startAngle) * position;
    const bool hasOrigin = origin > 0.0f;
    const float originAngle = hasOrigin ? startAngle + (endAngle - startAngle) * origin : startAngle;

    // The stroke follows the size between two limits: a radius of 30 gives 3.3, while one under
    // about 23 stays at 2.5 and one over about 41 at 4.5.
    const float strokeWidth = juce::jlimit (2.5f, 4.5f, 0.11f * radius);

    if (withTickDots)
    {
        g.setColour (scaledAlpha (palette.rotulos, 0.7f * opacity));

        // Eleven dots make ten gaps of 27 degrees; the dot at i = 5 points straight up.
        for (int i = 0; i <= 10; ++i)
        {
            const auto dot =
                pointOnCircle (centre,
                               radius + 4.5f,
                               startAngle + static_cast<float> (i) * (endAngle - startAngle) / 10.0f);
            g.fillEllipse (dot.x - 1.3f, dot.y - 1.3f, 2.6f, 2.6f);
        }
    }

    g.setColour (scaledAlpha (brightenedTrack (palette.placa), opacity));
    strokeArc (g, centre, radius, startAngle, endAngle, strokeWidth);

    // Rounded caps would turn an arc of almost no length into a visible blob, so a value within
    // 0.01 radians of the origin draws none. The smaller angle goes first, so a value below the
    // origin gets its arc on the other side of the mark.
    if (std::abs (valueAngle - originAngle) > 0.01f)
    {
        g.setColour (scaledAlpha (valueColour, opacity));
        strokeArc (g,
                   centre,
                   radius,
                   std::min (valueAngle, originAngle),
                   std::max (valueAngle, originAngle),
                   strokeWidth);
    }

    // Painted after the value arc, which would otherwise cover it; at 0.7 of the stroke the mark
    // stays inside the track.
    if (hasOrigin)
    {
        const auto mark = pointOnCircle (centre, radius, originAngle);
        const float diameter = 0.7f * strokeWidth;
        g.setColour (scaledAlpha (palette.rotulos, opacity));
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (mark));
    }

    const float bodyRadius = 0.69f * radius;
    const auto body = juce::Rectangle<float> (2.0f * bodyRadius, 2.0f * bodyRadius).withCentre (centre);
    g.setColour (scaledAlpha (palette.placa, opacity));
    g.fillEllipse (body);
    g.setColour (withFractionAlpha (juce::Colours::black, 0.45f * opacity));
    g.drawEllipse (body, 1.0f);

    // Three units less in diameter puts the light ring 1.5 units inside the dark rim, so the two
    // one-unit lines do not overlap.
    const float innerRingSide = std::max (0.0f, 2.0f * bodyRadius - 3.0f);
    g.setColour (withFractionAlpha (juce::Colours::white, 0.06f * opacity));
    g.drawEllipse (juce::Rectangle<float> (innerRingSide, innerRingSide).withCentre (centre), 1.0f);

    g.setColour (scaledAlpha (palette.texto, opacity));
    g.drawLine (juce::Line<float> (pointOnCircle (centre, 0.25f * bodyRadius, valueAngle),
                                   pointOnCircle (centre, 0.92f * bodyRadius, valueAngle)),
                juce::jlimit (2.0f, 3.2f, 0.08f * radius));
}

void VolumeKnob::mouseDown (const juce::MouseEvent& event)
{
    // Chosen at the press only: Shift pressed later does not change a drag under way.
    setMouseDragSensitivity (event.mods.isShiftDown() ? fineDragDistance : normalDragDistance);
    // Both distances are set afresh at each press, so a fine drag does not carry over to the next
    // plain one.
    juce::Slider::mouseDown (event);
}

bool VolumeKnob::keyPressed (const juce::KeyPress& key)
{
    // Each key is one whole change for the host, as a drag is.
    if (key.isKeyCode (juce::KeyPress::homeKey))
    {
        // The drag starts here and ends when the object leaves the scope, after the synchronous
        // setValue, so listeners hear the change inside the gesture.
        const ScopedDragNotification gesture (*this);
        setValue (0.0, juce::sendNotificationSync);
        return true;
    }

    const bool up = key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::rightKey);
    const bool down = key.isKeyCode (juce::KeyPress::downKey) || key.isKeyCode (juce::KeyPress::leftKey);

    // An unclaimed key must return false so that it can travel on to the parent components.
    if (! (up || down))
        return false;

    // From -6.27 the up key gives -5.77, rounded to -5.8; with Shift it gives -6.17, rounded to
    // -6.2.
    const double step = key.getModifiers().isShiftDown() ? fineKeyStepDb : keyStepDb;
    // In tenths, so that steps from a dragged value land on the tenths the window shows.
    const double next = std::round ((getValue() + (up ? step : -step)) * 10.0) / 10.0;
    const ScopedDragNotification gesture (*this);
    // The limit comes after the rounding, so rounding cannot push the value out of range. At a
    // limit the key still counts as handled.
    setValue (juce::jlimit (getMinimum(), getMaximum(), next), juce::sendNotificationSync);
    return true;
}

juce::String VolumeKnob::getTextFromValue (double value)
{
    return formatDecimal (value, 1) + " dB";
}
