/*
 * Feeds mouse and key events into the window peer of a target component. The mouse gestures build
 * on send(), which converts the position and advances a clock of its own; held carries the buttons
 * from a press through the drags to the release. After each step the pending messages are
 * dispatched, so a test sees the results as soon as the call returns.
 */
#include "PeerInput.h"

#include "ForeignWindow.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

void PeerInput::send (juce::Component& target, juce::Point<float> at, juce::ModifierKeys buttons)
{
    auto* peer = target.getPeer();

    if (peer == nullptr)
    {
        ADD_FAILURE() << "the component is in no window";
        return;
    }

    // What the system sent the window before this event arrives first, as it would.
    letSystemEventsArrive (peer->getNativeHandle());

    // Events a few milliseconds apart, as a hand gives them: two clicks make a double click.
    time += 5;
    // Goes by way of screen coordinates, because the peer expects positions relative to its
    // window. In an unscaled window, (5, 5) in a component placed at (10, 20) becomes (15, 25).
    const auto inPeer = peer->globalToLocal (target.localPointToGlobal (at));
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                            inPeer,
                            buttons,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            time);
}

void PeerInput::press (juce::Component& target, juce::Point<float> at, juce::ModifierKeys buttons)
{
#if JUCE_WINDOWS
    // Windows brings a window that is clicked into to the front (menus and tips aside, which
    // never take it) before the click arrives.
    if (auto* peer = target.getPeer();
        peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0
        && ! peer->isFocused())
        peer->toFront (true);
#endif

    send (target, at, {}); // the pointer arrives first
    // Remembered for the drags that follow, which take no buttons of their own.
    held = buttons;
    send (target, at, held);
    dispatchPendingMessages();
}

void PeerInput::drag (juce::Component& target, juce::Point<float> to)
{
    // Without a press before it, held is empty and this is a plain pointer move.
    send (target, to, held);
    dispatchPendingMessages();
}

void PeerInput::release (juce::Component& target, juce::Point<float> at)
{
    // Cleared before sending: JUCE recognises the release by the event arriving with no button
    // down.
    held = {};
    send (target, at, held);
    dispatchPendingMessages();
}

void PeerInput::click (juce::Component& target, juce::Point<float> at, juce::ModifierKeys buttons)
{
    press (target, at, buttons);

    // The press may have closed or hidden the target, a menu entry for instance, and then there
    // may be no window to send a release through. Held is still cleared, so that the next gesture
    // starts clean. The target object itself must survive the press.
    if (target.isShowing())
        release (target, at);
    else
        held = {};
}

void PeerInput::doubleClick (juce::Component& target, juce::Point<float> at)
{
    // Each click sends three events 5 ms apart (move, down, up), so the two downs are 15 ms apart,
    // well within a double click.
    click (target, at);
    click (target, at);
}

void PeerInput::wheel (juce::Component& target, juce::Point<float> at, float deltaY)
{
    auto* peer = target.getPeer();
    ASSERT_NE (peer, nullptr);

    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;

    // The pointer is moved to the spot first, so that JUCE knows what lies under it when the wheel
    // turns. The wheel event then carries the same time as that move.
    time += 5;
    send (target, at, {});
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                            peer->globalToLocal (target.localPointToGlobal (at)),
                            time,
                            details);
    dispatchPendingMessages();
}

void PeerInput::type (juce::Component& inWindow, const juce::String& text)
{
    // Each character serves as both key code and text, with no modifiers: a capital letter arrives
    // without Shift.
    for (auto character : text)
        key (inWindow, juce::KeyPress (static_cast<int> (character), {}, character));
}

void PeerInput::key (juce::Component& inWindow, const juce::KeyPress& keyPress)
{
    auto* peer = inWindow.getPeer();
    ASSERT_NE (peer, nullptr);
    letSystemEventsArrive (peer->getNativeHandle());
    peer->handleKeyPress (keyPress);
    dispatchPendingMessages();
}
