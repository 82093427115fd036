/*
 * Builds JUCE mouse events and hands them straight to the component's mouse methods, without the
 * desktop or the message queue. press records where and when the button went down, and later
 * events carry that record, so a drag or release needs a press before it.
 */
#include "MouseEvents.h"

juce::MouseEvent
MouseEvents::event (juce::Point<float> at, juce::ModifierKeys modifiers, int clicks, bool dragged) const
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             at,
                             modifiers,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component,
                             &component,
                             juce::Time::getCurrentTime(),
                             pressPosition,
                             pressTime,
                             clicks,
                             dragged);
}

void MouseEvents::press (juce::Point<float> at, juce::ModifierKeys modifiers)
{
    // Set before event is called, which reads both.
    pressPosition = at;
    pressTime = juce::Time::getCurrentTime();
    component.mouseDown (event (at, modifiers, 1, false));
}

void MouseEvents::drag (juce::Point<float> to, juce::ModifierKeys modifiers)
{
    component.mouseDrag (event (to, modifiers, 1, true));
}

void MouseEvents::release (juce::Point<float> at, juce::ModifierKeys modifiers)
{
    // Counts as dragged when it ends away from the press position.
    component.mouseUp (event (at, modifiers, 1, at != pressPosition));
}

void MouseEvents::click (juce::Point<float> at, juce::ModifierKeys modifiers)
{
    press (at, modifiers);
    // The buttons are up by then, while keys such as shift stay held.
    release (at, modifiers.withoutMouseButtons());
}

void MouseEvents::doubleClick (juce::Point<float> at, juce::ModifierKeys modifiers)
{
    // A full single click comes first, as from a user; the second press and release then report a
    // click count of 2. pressTime remains that of the first press.
    click (at, modifiers);
    pressPosition = at;
    component.mouseDown (event (at, modifiers, 2, false));
    component.mouseUp (event (at, modifiers.withoutMouseButtons(), 2, false));
    component.mouseDoubleClick (event (at, modifiers, 2, false));
}

void MouseEvents::wheel (juce::Point<float> at, float deltaY, float deltaX, juce::ModifierKeys modifiers)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    component.mouseWheelMove (event (at, modifiers, 0, false), details);
}
