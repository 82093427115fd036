#include "appearance/ThemedPopups.h"

namespace ui
{
    juce::Component& lookAndFeelRoot (juce::Component& component)
    {
        auto* root = &component;
        auto& look = component.getLookAndFeel();

        while (auto* parent = root->getParentComponent())
        {
            if (&parent->getLookAndFeel() != &look)
                break;

            root = parent;
        }

        return *root;
    }

    juce::PopupMenu::Options themedMenuOptions (juce::Component& target)
    {
        return juce::PopupMenu::Options().withTargetComponent (&target).withParentComponent (
            &lookAndFeelRoot (target));
    }
} // namespace ui
