/*
 * Gives a combo box its own accessibility handler and focus rules, and posts announcements while
 * remembering the last one. TitledComboBox hands JUCE a TitledBoxHandler, which reads title, value
 * and open state live from the box. The focus rules rest on reachedByKeyboard: Tab sets it, a
 * mouse press clears it, and focusGained gives the focus away while it is false.
 */
#include "editor/Accessibility.h"

namespace ui
{
    namespace
    {
        juce::String& lastText()
        {
            static juce::String text;
            return text;
        }
    } // namespace

    namespace
    {
        class TitledBoxHandler : public juce::AccessibilityHandler
        {
        public:
            // The base class is built before the box member, so the actions and ChosenItem take
            // the parameter instead.
            explicit TitledBoxHandler (juce::ComboBox& boxToWrap)
                : AccessibilityHandler (boxToWrap,
                                        juce::AccessibilityRole::comboBox,
                                        juce::AccessibilityActions()
                                            .addAction (juce::AccessibilityActionType::press,
                                                        [&boxToWrap] { boxToWrap.showPopup(); })
                                            .addAction (juce::AccessibilityActionType::showMenu,
                                                        [&boxToWrap] { boxToWrap.showPopup(); }),
                                        Interfaces{ std::make_unique<ChosenItem> (boxToWrap) })
                , box (boxToWrap)
            {
            }

            juce::String getTitle() const override { return box.getTitle(); }
            juce::String getHelp() const override { return box.getTooltip(); }

            juce::AccessibleState getCurrentState() const override
            {
                const auto state = AccessibilityHandler::getCurrentState().withExpandable();
                return box.isPopupActive() ? state.withExpanded() : state.withCollapsed();
            }

        private:
            class ChosenItem : public juce::AccessibilityTextValueInterface
            {
            public:
                explicit ChosenItem (juce::ComboBox& boxToRead)
                    : box (boxToRead)
                {
                }

                bool isReadOnly() const override { return true; }
                juce::String getCurrentValueAsString() const override { return box.getText(); }
                void setValueAsString (const juce::String&) override {}

            private:
                juce::ComboBox& box;
            };

            juce::ComboBox& box;
        };
    } // namespace

    TitledComboBox::TitledComboBox()
    {
        // JUCE's constructor makes the label while the overrides here are not yet in force, so
        // lookAndFeelChanged below has not run for it.
        keepClicksFromFocusing();
    }

    void TitledComboBox::lookAndFeelChanged()
    {
        juce::ComboBox::lookAndFeelChanged(); // makes a new label
        keepClicksFromFocusing();
    }

    void TitledComboBox::focusGained (FocusChangeType cause)
    {
        if (cause == focusChangedByTabKey)
            reachedByKeyboard = true;

        // After Tab, the focus JUCE returns when the list closes has another cause, but the flag
        // is still true, so the box keeps it. After a click the same return finds the flag false
        // and is refused before the base class hears of it.
        if (! reachedByKeyboard)
        {
            giveAwayKeyboardFocus();
            return;
        }

        juce::ComboBox::focusGained (cause);
    }

    void TitledComboBox::mouseDown (const juce::MouseEvent& event)
    {
        reachedByKeyboard = false;
        juce::ComboBox::mouseDown (event);
    }

    void TitledComboBox::keepClicksFromFocusing()
    {
        setMouseClickGrabsKeyboardFocus (false);

        // The label is a child with focus settings of its own, so changing the box alone would let
        // a click on the label take the focus.
        for (auto* child : getChildren())
        {
            child->setMouseClickGrabsKeyboardFocus (false);
            child->setWantsKeyboardFocus (false);
        }
    }

    std::unique_ptr<juce::AccessibilityHandler> TitledComboBox::createAccessibilityHandler()
    {
        return std::make_unique<TitledBoxHandler> (*this);
    }

    void announce (const juce::String& text)
    {
        lastText() = text;
        juce::AccessibilityHandler::postAnnouncement (
            text,
            juce::AccessibilityHandler::AnnouncementPriority::medium);
    }

    juce::String lastAnnouncement()
    {
        return lastText();
    }
} // namespace ui
