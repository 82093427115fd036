#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
    // The window's tips, shown after a pause of 600 ms. While the predicate answers false only
    // the component with the ID "turquesa.tips" (the button that switches tips on) keeps its
    // tip, so that the user can always find the way back. A disabled control shows no tip.
    class TipsWindow : public juce::TooltipWindow
    {
    public:
        TipsWindow (juce::Component* parent, std::function<bool()> isEnabled);

        juce::String getTipFor (juce::Component& component) override;

        static constexpr int delayMilliseconds = 600;
        static constexpr const char* alwaysShownId = "turquesa.tips";

    private:
        std::function<bool()> enabled;
    };
} // namespace ui
