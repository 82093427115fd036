#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// In the plug-in's windows the keyboard belongs to the text fields, and only the user puts it
// there. Return or Space must never click a control the user did not mean: hosts and pop-ups
// take the focus away and JUCE gives it back to what had it last, a button as readily as a field.
namespace ui
{
    // A control that never holds the keyboard focus: clicking it leaves the focus where it was.
    void neverTakeKeyboardFocus (juce::Component& control);

    // The focus order of a window whose focus belongs to its fields: Tab goes from field to
    // field, and a click on anything that is no field gives the focus to nothing. JUCE's own
    // order would hand it to the first field near whatever was clicked.
    std::unique_ptr<juce::ComponentTraverser> fieldsOnlyFocusTraverser();
} // namespace ui
