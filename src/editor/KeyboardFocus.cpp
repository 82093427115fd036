/*
 * Decides which controls may hold the keyboard focus, in what order it moves, and what Space and
 * Return do there. The first two functions set a control's flags, canTakeFocus reads the one for
 * wanting focus, and the traverser filters the caller's order with it. ClickKeys turns a key press
 * on a button or ClickZone into its click.
 */
#include "editor/KeyboardFocus.h"

#include "editor/ClickZone.h"

#include <algorithm>

namespace ui
{
    void neverTakeKeyboardFocus (juce::Component& control)
    {
        control.setWantsKeyboardFocus (false);
        // Needed as well as the line above: a click on a component that does not want the focus
        // can still pass it to a parent.
        control.setMouseClickGrabsKeyboardFocus (false);
    }

    void takeFocusFromKeysOnly (juce::Component& control)
    {
        control.setWantsKeyboardFocus (true);
        control.setMouseClickGrabsKeyboardFocus (false);
    }

    bool canTakeFocus (const juce::Component& component)
    {
        return component.isShowing() && component.isEnabled() && component.getWantsKeyboardFocus();
    }

    namespace
    {
        class OrderedFocusTraverser : public juce::ComponentTraverser
        {
        public:
            explicit OrderedFocusTraverser (std::function<std::vector<juce::Component*>()> orderToWalk)
                : order (std::move (orderToWalk))
            {
            }

            juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }

            juce::Component* getNextComponent (juce::Component* current) override
            {
                // The list is built anew for each move, so controls hidden or disabled since are
                // skipped: with the second of three disabled, the first leads to the third. The
                // last gives null, with no wrap to the start, and so does a component not in the
                // list.
                const auto all = focusable();
                const auto here = std::find (all.begin(), all.end(), current);
                return here == all.end() || here + 1 == all.end() ? nullptr : *(here + 1);
            }

            juce::Component* getPreviousComponent (juce::Component* current) override
            {
                const auto all = focusable();
                const auto here = std::find (all.begin(), all.end(), current);
                return here == all.end() || here == all.begin() ? nullptr : *(here - 1);
            }

            std::vector<juce::Component*> getAllComponents (juce::Component*) override { return focusable(); }

        private:
            std::vector<juce::Component*> focusable() const
            {
                auto all = order();
                all.erase (std::remove_if (all.begin(),
                                           all.end(),
                                           [] (const juce::Component* c)
                                           { return c == nullptr || ! canTakeFocus (*c); }),
                           all.end());
                return all;
            }

            std::function<std::vector<juce::Component*>()> order;
        };
    } // namespace

    std::unique_ptr<juce::ComponentTraverser>
    orderedFocusTraverser (std::function<std::vector<juce::Component*>()> order)
    {
        return std::make_unique<OrderedFocusTraverser> (std::move (order));
    }

    bool ClickKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
    {
        // A KeyPress made from a key code alone has no modifiers, so Shift + Space does not match.
        // Returning false leaves the key to other handlers.
        if (! (key == juce::KeyPress (juce::KeyPress::spaceKey)
               || key == juce::KeyPress (juce::KeyPress::returnKey)))
            return false;

        if (auto* button = dynamic_cast<juce::Button*> (origin); button != nullptr && button->isEnabled())
        {
            // triggerClick posts the click, so it happens after this returns; a zone's onClick
            // below runs at once.
            button->triggerClick();
            return true;
        }

        if (auto* zone = dynamic_cast<ClickZone*> (origin); zone != nullptr && zone->onClick)
        {
            zone->onClick();
            return true;
        }

        return false;
    }

    juce::KeyListener& clickKeys()
    {
        static ClickKeys keys;
        return keys;
    }

    void paintOutlineAround (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        // A stroke lies half on each side of its path, so half the thickness is added to keep the
        // full gap clear. The ring falls outside the area, so the clip region must reach beyond
        // it.
        const auto ring = area.expanded (outlineGap + outlineThickness / 2.0f);
        g.setColour (colour);
        g.drawRoundedRectangle (ring, 4.0f, outlineThickness);
    }
} // namespace ui
