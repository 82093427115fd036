#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ui
{
    // An invisible area that acts on a click, with a tip. A press dragged out of the zone and
    // released outside does nothing, as with a button.
    class ClickZone : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        ClickZone() { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

        void mouseUp (const juce::MouseEvent& event) override
        {
            if (onClick && getLocalBounds().toFloat().contains (event.position))
                onClick();
        }

        // A button to screen readers, which can press it.
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
        {
            return std::make_unique<juce::AccessibilityHandler> (
                *this,
                juce::AccessibilityRole::button,
                juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                        [this]
                                                        {
                                                            if (onClick)
                                                                onClick();
                                                        }));
        }

        std::function<void()> onClick;
    };
} // namespace ui
