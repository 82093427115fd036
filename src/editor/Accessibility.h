#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What the window gives screen readers beyond what JUCE's controls give by themselves. JUCE
// hands it to the system's accessibility layer where there is one (Windows, macOS). Message
// thread only.
namespace ui
{
    // A control's tip, shown to the mouse and read to screen readers as its description.
    template <typename Control>
    void setTip (Control& control, const juce::String& tip)
    {
        control.setTooltip (tip);
        control.setDescription (tip);
    }

    // A combo box that screen readers know by its title, with its chosen item as its value
    // (JUCE 7 reads the chosen item as the title, JUCE 8 the title: this reads the same in
    // both), and that only the keyboard focuses: JUCE's box hands itself the focus when its
    // label is clicked, and JUCE 8 hands it back the focus when its list closes.
    class TitledComboBox : public juce::ComboBox
    {
    public:
        TitledComboBox();
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
        void lookAndFeelChanged() override;
        void focusGained (FocusChangeType cause) override;
        void mouseDown (const juce::MouseEvent& event) override;

    private:
        void keepClicksFromFocusing();

        // Since Tab last brought the keyboard here, and no click has come since.
        bool reachedByKeyboard = false;
    };

    // Says a text to the user's screen reader, if one listens.
    void announce (const juce::String& text);

    // The last text announced in this process, "" before the first.
    juce::String lastAnnouncement();
} // namespace ui
