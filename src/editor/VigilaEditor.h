#pragma once

#include "appearance/ThemeEditor.h"
#include "appearance/ThemeWindow.h"
#include "appearance/TurquesaLookAndFeel.h"
#include "curves/EqPanel.h"
#include "editor/AboutBox.h"
#include "editor/ClickZone.h"
#include "editor/TipsWindow.h"
#include "editor/VolumeKnob.h"
#include "engine/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

// The plug-in window. Everything is laid out once in a design space of 640 x 600 units inside
// the body, which the window shows through a uniform scale, so resizing never lays anything
// out again. A 66 ms timer polls the parameters and repaints only when what the window shows
// has changed. Message thread only; the audio never depends on it.
class VigilaEditor : public juce::AudioProcessorEditor,
                     public juce::Timer,
                     public juce::FileDragAndDropTarget,
                     private juce::FocusChangeListener
{
public:
    explicit VigilaEditor (VigilaAudioProcessor& processorToControl);
    ~VigilaEditor() override;

    void resized() override;
    void timerCallback() override;

    // Tab walks every control in reading order (see focusOrder); a click moves the focus only
    // into a field.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    // The header (name, language, tips), the modes row by row, the knob, DIM, MUTE, NEUTRAL,
    // then the correction panel's order.
    std::vector<juce::Component*> focusOrder();

    // Tab from outside the window's controls enters them; every other key goes on to the host.
    bool keyPressed (const juce::KeyPress& key) override;

    // One curve file (.txt or .xps) dropped anywhere on the window is loaded as LOAD loads it;
    // anything else is refused.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    static bool isCurveFileDrag (const juce::StringArray& files);

    // Over the controls, in body units: the outline around the control the keyboard is on
    // (none while the focus is in a field, which draws its own, or outside the body), and the
    // one around the correction panel while a curve file is dragged over the window.
    void paintOutlines (juce::Graphics& g);

    // Every surface that is not a child control, in body units.
    void paintBody (juce::Graphics& g);

    // Places every child of the body; the result is the same at any window size.
    void layoutBody();

    // Sets every caption and tip in the interface language and repaints.
    void refreshTexts();

    // What the plug-in currently does to the sound, "" when it leaves it untouched; the mode
    // as the last refresh read it, the mode the lit button shows.
    juce::String statusText() const;

    // The same from given values: the mode's name unless STEREO, DIM, MUTE, the correction and
    // the volume unless exactly 0 dB, joined by middle dots.
    static juce::String statusTextFor (int modeIndex, bool dim, bool mute, bool headphones, float volumeDb);

    // Takes the current palette into the look-and-feel's colour table and repaints.
    void applyTheme();

    // The emblem drawn from its SVG text; empty when the text does not parse.
    static std::unique_ptr<juce::Drawable> createEmblem();

    static constexpr int designWidth = 640;
    static constexpr int designHeight = 600;
    static constexpr int minimumWidth = 512;
    static constexpr int minimumHeight = 480;
    static constexpr int maximumWidth = 1280;
    static constexpr int maximumHeight = 1200;
    static constexpr int refreshMilliseconds = 66;

    // The only visible child of the window; every control is a child of it.
    class Body : public juce::Component
    {
    public:
        explicit Body (VigilaEditor& ownerEditor);
        void paint (juce::Graphics& g) override;
        void paintOverChildren (juce::Graphics& g) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        VigilaEditor& owner;
    };

    // The About box, from the header, over this window: its Themes button leads to the Themes
    // menu at the header. The window stays usable behind it, and a second click on the header
    // keeps the one box.
    void showAbout();

    // Opens the theme editor in its window beside this one, closing one already open.
    void openThemeEditor();

    // The language and tips buttons: each flips its setting for every window of the process.
    // The other windows' tips follow at once and their tips button at their next tick.
    void toggleLanguage();
    void toggleTips();

    // Where a listening mode's button sits in the two rows of five: the top row holds STEREO,
    // MONO, SIDE, SWAP L/R and SMALL SPEAKER.
    static int gridSlotOfMode (int modeIndex);

    // The window's parts, in the order they are built, public so that the tests can drive them
    // as a user does.
    VigilaAudioProcessor& audioProcessor;
    ui::TurquesaLookAndFeel lookAndFeel;
    ui::TipsWindow tipsWindow;
    ui::ClickZone aboutZone;
    std::unique_ptr<juce::Drawable> emblem;
    Body body;
    std::array<juce::TextButton, 10> modeButtons;
    juce::TextButton dimButton{ "DIM" }, muteButton{ "MUTE" }, neutralButton, langButton, tipsButton{ "?" };
    VolumeKnob volumeKnob;
    // Declared after the controls, so they go first.
    std::unique_ptr<juce::ButtonParameterAttachment> dimAttachment, muteAttachment;
    std::unique_ptr<juce::SliderParameterAttachment> volumeAttachment;
    EqPanel eqPanel;

    juce::Rectangle<int> statusArea, modeTextArea, volumeTextArea;

    // "-" forces the next tick to repaint.
    juce::String lastStatusKey;

    // Open together or not at all; the window goes first.
    std::unique_ptr<ui::tema::Editor> themeEditor;
    std::unique_ptr<fam::VentanaTema> themeWindow;

    int lastThemeGeneration = -1;

    // While the About box is open; closed with the window.
    std::unique_ptr<AboutBox> aboutBox;

    void focusOfChildComponentChanged (FocusChangeType cause) override;

private:
    void globalFocusChanged (juce::Component* focused) override;

    // A press anywhere in the window ends the keyboard's turn: the control it was on hands the
    // keyboard back to the window.
    struct ClicksEndKeyboardUse : juce::MouseListener
    {
        explicit ClicksEndKeyboardUse (VigilaEditor& ownerEditor)
            : editor (ownerEditor)
        {
        }
        void mouseDown (const juce::MouseEvent& event) override;

        VigilaEditor& editor;
    };

    ClicksEndKeyboardUse clicksEndKeyboardUse{ *this };

    bool curveFileDraggedOver = false;
    void showDropOutline (bool shown);

    // The status strip as last said to screen readers.
    juce::String lastAnnouncedStatus;

    // Until the window that holds this one has taken its size at least once: reminds a host
    // that embeds this window (on X11) of its size at every tick, see ui::hostWindow.
    void fitHostWindow();
    bool hostWindowFits = false;
    int hostWindowReminders = 0;
    static constexpr int maximumHostWindowReminders = 30;

    // The mode is read once per refresh, and the buttons, the status strip and the mode's name
    // and description all show that reading: automation between two refreshes never makes
    // them disagree.
    int shownModeIndex = 0;

    int currentModeIndex() const;
    float currentVolumeDb() const;
    void selectMode (int modeIndex);
    void setNeutral();

    // The standalone program's frame around this window, in the interface language.
    void translateStandaloneFrame();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VigilaEditor)
};
