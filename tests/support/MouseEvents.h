/*
 * Lets a test play mouse gestures on one component, bound at construction. Presses, drags and
 * clicks default to the left button, while releases and wheel turns default to no button, since
 * nothing is held down then.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Synthesised mouse events, delivered straight to a component's handlers as JUCE would
// deliver them, with positions in the component's own coordinates.
class MouseEvents
{
public:
    explicit MouseEvents (juce::Component& target)
        : component (target)
    {
    }

    void press (juce::Point<float> at, juce::ModifierKeys modifiers = leftButton());
    void drag (juce::Point<float> to, juce::ModifierKeys modifiers = leftButton());
    void release (juce::Point<float> at, juce::ModifierKeys modifiers = {});
    void click (juce::Point<float> at, juce::ModifierKeys modifiers = leftButton());
    void doubleClick (juce::Point<float> at, juce::ModifierKeys modifiers = leftButton());
    void wheel (juce::Point<float> at, float deltaY, float deltaX = 0.0f, juce::ModifierKeys modifiers = {});

    // Static because the default arguments above call it, and a default argument has no object to
    // call a member on.
    static juce::ModifierKeys leftButton()
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    }
    static juce::ModifierKeys rightButton()
    {
        return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    }

private:
    juce::MouseEvent
    event (juce::Point<float> at, juce::ModifierKeys modifiers, int clicks, bool dragged) const;

    // Held by reference, so the component must outlive this object.
    juce::Component& component;
    juce::Point<float> pressPosition;
    juce::Time pressTime;
};
