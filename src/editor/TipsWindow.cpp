/*
 * Decides whether a component's tip is shown: the switch is asked first, then the component's
 * state, and an empty string means no tip.
 */
#include "editor/TipsWindow.h"

namespace ui
{
    TipsWindow::TipsWindow (juce::Component* parent, std::function<bool()> isEnabled)
        : juce::TooltipWindow (parent, delayMilliseconds)
        , enabled (std::move (isEnabled))
    {
    }

    juce::String TipsWindow::getTipFor (juce::Component& component)
    {
        // Without a predicate tips are on; calling an empty std::function would throw.
        const bool tipsOn = enabled == nullptr || enabled();

        if (! tipsOn && component.getComponentID() != alwaysShownId)
            return {};

        // What cannot be used now has nothing to explain.
        if (! component.isEnabled())
            return {};

        return juce::TooltipWindow::getTipFor (component);
    }
} // namespace ui
