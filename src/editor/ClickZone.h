#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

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

        std::function<void()> onClick;
    };
} // namespace ui
