#include "MessageLoop.h"

#include <juce_events/juce_events.h>

// JUCE's own step of its message loop, the one its dispatch loops call; plug-ins are built
// without modal loops, so the public loops that take a time are not there.
namespace juce
{
#if JUCE_MAJOR_VERSION >= 8
    namespace detail
    {
        bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
    }
    using detail::dispatchNextMessageOnSystemQueue;
#else
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
#endif
} // namespace juce

void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

bool runMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);

    for (;;)
    {
        dispatchPendingMessages();

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (2);
    }
}

void runMessagesFor (int milliseconds)
{
    runMessagesUntil ([] { return false; }, milliseconds);
}
