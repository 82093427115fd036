/*
 * Opens pop-up menus in the look of the component they belong to. themedMenuOptions makes the
 * outermost ancestor with the same look the menu's parent, and showThemedMenu puts that look on
 * the menu and returns without waiting for a choice.
 */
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

    void showThemedMenu (juce::PopupMenu menu,
                         const juce::PopupMenu::Options& options,
                         std::function<void (int)> onResult)
    {
        if (auto* target = options.getTargetComponent())
            menu.setLookAndFeel (&target->getLookAndFeel());

        menu.showMenuAsync (options, std::move (onResult));
    }

    // Only direct children are visited, so an open menu is reached only when its parent is this
    // very window.
    void releaseLookAndFeel (juce::Component& window)
    {
        // Children that inherit the look have none of their own: this changes only the others.
        for (auto* child : window.getChildren())
            child->setLookAndFeel (nullptr);
    }
} // namespace ui
