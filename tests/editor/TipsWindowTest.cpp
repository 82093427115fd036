/*
 * Asks a ui::TipsWindow directly which tip it would show, with tips on, with tips off and with a
 * mouse button down. The fixture first puts a small window with two tipped buttons on the desktop
 * and waits for the process to come to the front.
 */
#include "editor/TipsWindow.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    struct TippedButton : juce::TextButton
    {
        TippedButton (const juce::String& id, const juce::String& tip)
        {
            setComponentID (id);
            setTooltip (tip);
        }
    };

    // Tips show only while the process is in the foreground: a focused window of our own.
    class TipsWindowTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            parent.setSize (200, 100);
            parent.addAndMakeVisible (tipsButton);
            parent.addAndMakeVisible (otherButton);
            parent.addToDesktop (0);
            parent.setVisible (true);
            parent.toFront (true);

            runMessagesUntil ([] { return juce::Process::isForegroundProcess(); });
        }

        juce::Component parent;
        TippedButton tipsButton{ "turquesa.tips", "Turns the tips on or off" };
        // Without a component ID, unlike the tips button: that is what makes it lose its tip when
        // tips are off.
        TippedButton otherButton{ "", "Silence" };
    };

    TEST_F (TipsWindowTest, WithTipsOffOnlyTheTipsButtonKeepsItsTip)
    {
        ASSERT_TRUE (juce::Process::isForegroundProcess());
        // Declared before the window, whose callback refers to it. The callback is asked again at
        // each query, so a change counts at once.
        bool tipsOn = true;
        ui::TipsWindow tips (&parent, [&tipsOn] { return tipsOn; });

        EXPECT_EQ (tips.getTipFor (tipsButton), "Turns the tips on or off");
        EXPECT_EQ (tips.getTipFor (otherButton), "Silence");

        tipsOn = false;
        EXPECT_EQ (tips.getTipFor (tipsButton), "Turns the tips on or off");
        EXPECT_EQ (tips.getTipFor (otherButton), "");

        // Never while a mouse button is held.
        tipsOn = true;
        // JUCE keeps the modifiers in one static, so they are put back for the tests that follow.
        const auto modifiers = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        EXPECT_EQ (tips.getTipFor (tipsButton), "");
        EXPECT_EQ (tips.getTipFor (otherButton), "");
        juce::ModifierKeys::currentModifiers = modifiers;
    }
} // namespace
