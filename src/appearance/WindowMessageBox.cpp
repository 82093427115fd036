/*
 * Shows a message box as a child of a window and reports the answer through a callback.
 * showInWindow builds it, places it, lays it out again in the inherited look and only then makes
 * it modal.
 */
#include "appearance/WindowMessageBox.h"

namespace ui
{
    WindowMessageBox::WindowMessageBox (const juce::MessageBoxOptions& options)
        : juce::AlertWindow (options.getTitle(), options.getMessage(), options.getIconType())
    {
        const auto buttonCount = options.getNumButtons();

        for (int i = 0; i < buttonCount; ++i)
        {
            const auto isFirst = i == 0;
            const auto isLast = i == buttonCount - 1;
            // Three buttons answer 1, 2 and 0. A single button is both first and last: it answers
            // 0 and takes Return as well as Escape.
            addButton (options.getButtonText (i),
                       isLast ? 0 : i + 1,
                       isFirst ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress(),
                       isLast ? juce::KeyPress (juce::KeyPress::escapeKey) : juce::KeyPress());
        }
    }

    void WindowMessageBox::followLook()
    {
        // Read before the look change, which makes the box lay itself out again and may alter its
        // size.
        const auto centre = getBounds().getCentre();
        sendLookAndFeelChange();
        setCentrePosition (centre);
    }

    std::unique_ptr<WindowMessageBox> showInWindow (const juce::MessageBoxOptions& options,
                                                    juce::Component& window,
                                                    std::function<void (int)> onClosed)
    {
        auto box = std::make_unique<WindowMessageBox> (options);

        // A child of the window: it is drawn in the window's look, moves with it and stays above
        // it whichever window the host brings to the front.
        window.addAndMakeVisible (*box);
        box->setCentrePosition (window.getLocalBounds().getCentre());
        // Must come after the box has its parent, whose look it inherits, and its centre, which
        // followLook keeps.
        box->followLook();

        box->enterModalState (false,
                              juce::ModalCallbackFunction::create (
                                  [safeWindow = juce::Component::SafePointer<juce::Component> (&window),
                                   onClosed = std::move (onClosed)] (int result)
                                  {
                                      if (safeWindow != nullptr && onClosed)
                                          onClosed (result);
                                  }),
                              false);
        // The last argument above is false so that JUCE does not delete a box the caller owns.
        return box;
    }
} // namespace ui
