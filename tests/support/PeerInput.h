#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse and keyboard as a user gives them: each event enters through the window (the peer) of
// the component it is aimed at, so that JUCE's own hit-testing, focus changes, modal checks and
// double-click detection run as they do for events from the system. Positions are in the target
// component's own coordinates; the component must be showing on the desktop.
class PeerInput
{
public:
    void press (juce::Component& target, juce::Point<float> at, juce::ModifierKeys buttons = leftButton());
    void drag (juce::Component& target, juce::Point<float> to);
    void release (juce::Component& target, juce::Point<float> at);
    void click (juce::Component& target, juce::Point<float> at, juce::ModifierKeys buttons = leftButton());
    void click (juce::Component& target) { click (target, target.getLocalBounds().getCentre().toFloat()); }
    void doubleClick (juce::Component& target, juce::Point<float> at);
    void wheel (juce::Component& target, juce::Point<float> at, float deltaY);

    // Key presses into the window of a component, delivered to whatever has the keyboard focus.
    void type (juce::Component& inWindow, const juce::String& text);
    void key (juce::Component& inWindow, const juce::KeyPress& keyPress);

    static juce::ModifierKeys leftButton()
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    }
    static juce::ModifierKeys rightButton()
    {
        return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    }

private:
    void send (juce::Component& target, juce::Point<float> at, juce::ModifierKeys buttons);

    juce::ModifierKeys held;
    juce::int64 time = juce::Time::currentTimeMillis();
};
