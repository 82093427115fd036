#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// In the plug-in's windows only the keyboard moves the focus to a control. Return or Space must
// never click a control the user did not mean: a click leaves the focus where it was, and hosts
// and pop-ups that take the focus away give it back to what had it last.
namespace ui
{
    // A control that never holds the keyboard focus: clicking it leaves the focus where it was.
    void neverTakeKeyboardFocus (juce::Component& control);

    // A control that Tab reaches and a click does not focus.
    void takeFocusFromKeysOnly (juce::Component& control);

    // The focus order of a window: Tab walks the components the function lists, in that order,
    // skipping any that cannot take the focus at the moment, and wraps around. A click on
    // anything that takes no focus gives it to nothing, where JUCE's own order would hand it to
    // the nearest field.
    std::unique_ptr<juce::ComponentTraverser>
    orderedFocusTraverser (std::function<std::vector<juce::Component*>()> order);

    // Whether a component can have the keyboard focus now: showing, enabled and wanting it.
    bool canTakeFocus (const juce::Component& component);

    // Space and Return click the button or zone that has the focus, as a press would; any other
    // key goes on to whatever wants it.
    class ClickKeys : public juce::KeyListener
    {
    public:
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    };

    // The one ClickKeys every control of the process listens to.
    juce::KeyListener& clickKeys();

    // An outline just outside an area: around the control the keyboard is on, or around the
    // correction panel while a curve file is dragged over the window.
    void paintOutlineAround (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
    constexpr float outlineGap = 2.0f;
    constexpr float outlineThickness = 2.0f;
} // namespace ui
