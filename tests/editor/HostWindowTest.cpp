#include "support/MessageLoop.h"
#include "support/OpenEditor.h"

#include <gtest/gtest.h>

namespace
{
    // A host that embeds the plug-in's window in a window of its own, begun at 1 x 1, and places
    // it there only after the plug-in's first ticks, as JUCE's LV2 wrapper does when the host is
    // busy. It learns the plug-in window's size only from its moves, as a host hears the window
    // system's notes about it; one that keeps its window small on purpose never grows it.
    class EmbeddingHost : private juce::ComponentListener
    {
    public:
        EmbeddingHost (juce::Component& pluginWindow, bool growsWhenReminded)
            : grows (growsWhenReminded)
        {
            holder.setBounds (20, 20, 1, 1);
            holder.addToDesktop (0);
            holder.setVisible (true);

            frame.setSize (pluginWindow.getWidth(), pluginWindow.getHeight());
            frame.addAndMakeVisible (pluginWindow);
            frame.addToDesktop (0, holder.getPeer()->getNativeHandle());
            frame.setVisible (true);
            frame.addComponentListener (this);
        }

        ~EmbeddingHost() override
        {
            frame.removeComponentListener (this);
            frame.removeAllChildren();
        }

        bool holdsTheWholeWindow() const
        {
            return holder.getWidth() >= frame.getWidth() && holder.getHeight() >= frame.getHeight();
        }

        // Whether the plug-in's window has moved, and not for the given time.
        bool quietFor (juce::uint32 milliseconds) const
        {
            return movesHeard > 0 && juce::Time::getMillisecondCounter() - lastMoveTime >= milliseconds;
        }

        int movesHeard = 0;

    private:
        void componentMovedOrResized (juce::Component&, bool, bool) override
        {
            ++movesHeard;
            lastMoveTime = juce::Time::getMillisecondCounter();

            if (grows)
                holder.setSize (frame.getWidth(), frame.getHeight());
        }

        const bool grows;
        juce::uint32 lastMoveTime = 0;
        juce::Component holder, frame;
    };

    // The editor's ticks before it is placed must not settle the question: the host's window
    // is reminded of the plug-in's size once the plug-in is in it, and grows to show it whole.
    TEST (HostWindow, AWindowPlacedAfterItsFirstTicksStillRemindsItsHostOfItsSize)
    {
        OpenEditor open;
        runMessagesFor (4 * VigilaEditor::refreshMilliseconds);

        EmbeddingHost host (open.editor(), true);

        EXPECT_TRUE (runMessagesUntil ([&] { return host.holdsTheWholeWindow(); }, 3000));
        EXPECT_GT (host.movesHeard, 0);
    }

    // A host that keeps its window smaller is reminded for two seconds, then left alone.
    TEST (HostWindow, AHostThatKeepsItsWindowSmallIsRemindedForTwoSecondsOnly)
    {
        OpenEditor open;
        EmbeddingHost host (open.editor(), false);

        // Two seconds of ticks, however late a loaded machine runs them.
        ASSERT_TRUE (runMessagesUntil ([&] { return host.quietFor (1000); }, 15000));
        const auto movesAfterTheReminders = host.movesHeard;

        runMessagesFor (1000);
        EXPECT_EQ (host.movesHeard, movesAfterTheReminders);
        EXPECT_FALSE (host.holdsTheWholeWindow());
    }
} // namespace
