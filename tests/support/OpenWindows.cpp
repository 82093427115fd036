/*
 * Finds what is open on the JUCE desktop and answers it, so that a test can deal with dialogs and
 * menus without knowing who opened them. The finders read JUCE's live lists on each call and keep
 * nothing. The two functions that act wait for the message queue, because openings, clicks and
 * closings pass through it.
 */
#include "OpenWindows.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

namespace openWindows
{
    juce::Array<juce::AlertWindow*> alertWindows()
    {
        juce::Array<juce::AlertWindow*> found;
        auto& modal = *juce::ModalComponentManager::getInstance();

        // JUCE numbers modal components from the front, the newest at 0, so counting down lists
        // the oldest first.
        for (int i = modal.getNumModalComponents(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
                found.add (alert);

        return found;
    }

    namespace
    {
        // Searches depth first, the component itself before its children, so that a menu shown as
        // a panel deep inside another window is found as well as one with its own window.
        juce::Component* findMenuIn (juce::Component& component)
        {
            if (component.getName() == "menu" && component.isVisible())
                return &component;

            for (auto* child : component.getChildren())
                if (auto* menu = findMenuIn (*child))
                    return menu;

            return nullptr;
        }
    } // namespace

    juce::Component* popupMenu()
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* menu = findMenuIn (*desktop.getComponent (i)))
                return menu;

        return nullptr;
    }

    void chooseMenuEntry (int entry)
    {
        // Menus open through the message queue (a combo box's a moment after its click).
        runMessagesUntil ([] { return popupMenu() != nullptr; });

        // Looked up afresh, as the wait hands nothing back. If there is still no menu, the failure
        // is recorded without ending the test.
        if (auto* menu = popupMenu())
        {
            for (int i = 0; i < entry; ++i)
                menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

            menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        }
        else
        {
            ADD_FAILURE() << "no menu is open";
        }

        runMessagesFor (50);
    }

    juce::Array<juce::CallOutBox*> callOutBoxes()
    {
        juce::Array<juce::CallOutBox*> found;
        auto& desktop = juce::Desktop::getInstance();

        // Finds only boxes that are desktop windows themselves; a call-out box placed inside a
        // parent component is not listed.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)))
                found.add (box);

        return found;
    }

    int count()
    {
        return juce::Desktop::getInstance().getNumComponents();
    }

    void answerAlertWindows (const juce::String& buttonText)
    {
        // Loops over a snapshot of the boxes. One without the named button keeps the list from
        // becoming empty, so the wait below cannot end early.
        for (auto* alert : alertWindows())
            alert->triggerButtonClick (buttonText);

        // The click and the closing go through the message queue, which a slower machine (or
        // wine) takes longer to reach.
        runMessagesUntil ([] { return alertWindows().isEmpty(); }, 2000);
    }
} // namespace openWindows
