#pragma once

#include "appearance/FittedText.h"
#include "curves/BandList.h"
#include "curves/Curve.h"
#include "curves/EqGraph.h"
#include "editor/Accessibility.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VigilaAudioProcessor;

// The headphone-correction panel: the curve's name, CORRECT, LOAD, SAVE and CLEAR, the
// response graph, the fields of the selected band and the preamp, and a status line. The
// processor owns the curve; every change is a whole new curve handed to it. The panel has no
// timer: its window calls syncWithProcessor on every tick, and the panel reloads its fields
// only when what they show has changed. It sets no look-and-feel of its own. Message thread
// only.
class EqPanel : public juce::Component, public juce::TooltipClient
{
public:
    explicit EqPanel (VigilaAudioProcessor& processor);
    ~EqPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Over the title, the curve's whole name; over the status line, its whole text when the
    // line cannot show it.
    juce::String getTooltip() override;

    // A press anywhere else in this window lets go of the field being typed in, as Return does.
    void releaseFieldOnClicksIn (juce::Component& window);

    // Captions, tips and type names in the current language; then a full sync.
    void refreshTexts();

    // Brings fields, selection and repaint up to date with the processor. Cheap when nothing
    // changed, and never overwrites a field the user is typing in.
    void syncWithProcessor();

    // The graph's selection callback: -1 for none.
    void selectBand (int index);

    // Hands a whole edited curve to the processor under the curve's current name.
    void applyCurve (const vigila::Curve& curve);

    // Reads the preamp field and the selected band's fields back into the curve.
    void applyFieldEdits();

    // Applies the field being typed in, if one is, and lets go of the focus. Every other control
    // of the panel does this before it acts, so that a field never writes stale text over what
    // it did, nor into another band.
    void settleFocusedField();

    void deleteSelectedBand();
    void clearCurve();

    // LOAD and SAVE: the dialogs only choose the file; the file work is done by the functions
    // that take it.
    void chooseFileToLoad();
    void loadCurveFile (const juce::File& file);
    void chooseFileToSave();
    void saveCurveFile (const juce::File& file);

    // What SAVE proposes: the curve's name (or a default) with ".txt" in the documents folder.
    juce::File defaultSaveFile() const;

    const juce::String& getStatusText() const noexcept { return statusText; }
    bool isStatusWarning() const noexcept { return statusIsWarning; }
    juce::Rectangle<int> getTitleArea() const noexcept { return titleArea; }
    juce::Rectangle<int> getBandRowArea() const noexcept { return bandRowArea; }
    juce::Rectangle<int> getStatusArea() const noexcept { return statusArea; }

    // Typed text as a number: a comma or a point, the true minus sign, "k" for thousands
    // ("1,5k" is 1500); text without a digit keeps the fallback.
    static double parseEditedNumber (const juce::String& text, double fallback);

    // Tab walks the panel in reading order: CORRECT, LOAD, SAVE, CLEAR, the bands, then the
    // band row and the preamp. A click moves the focus only into a field.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    std::vector<juce::Component*> focusOrder();

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // A band or preamp field. It tells the panel when it gets and loses the keyboard focus.
    class Field : public juce::TextEditor
    {
    public:
        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;
        bool keyPressed (const juce::KeyPress& key) override;

        std::function<void (bool hasFocus)> onFocusChange;
    };

private:
    VigilaAudioProcessor& processor;

public:
    // The children, public so that the window and the tests can drive them as a user does.
    juce::TextButton correctButton, loadButton, saveButton, clearButton;
    juce::TextButton activeButton;
    juce::TextButton deleteBandButton;

private:
    std::unique_ptr<juce::ButtonParameterAttachment> correctAttachment;

public:
    ui::TitledComboBox typeBox;
    Field freqEditor, gainEditor, qEditor;
    Field preampEditor;
    EqGraph graph;
    // Over the graph, for the keyboard and screen readers.
    BandList bandList;

private:
    std::array<Field*, 4> fields() { return { &freqEditor, &gainEditor, &qEditor, &preampEditor }; }
    void fieldFocusChanged (Field& field, bool hasFocus);
    bool isInField (const juce::Component* component);
    juce::String shownStatus() const;
    static juce::Font statusFont();
    ui::FittedLines fittedStatus() const; // the status as its line shows it
    void forceNextSync();                 // no real signature is "-"
    void recolourFieldText();
    void announceStatus(); // says a new status line to screen readers
    void launch (std::unique_ptr<juce::FileChooser> chooser,
                 int dialogFlags,
                 void (EqPanel::*useFile) (const juce::File&));

    // The window the file dialogs open in: the one drawn in this panel's look.
    juce::Component& dialogWindow();
    static constexpr int dialogMargin = 8;

    // A new dialog replaces, and so closes, the one still open.
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::String statusText;
    std::string lastSignature;
    bool statusIsWarning = false;
    juce::String lastAnnouncedStatus;
    juce::Rectangle<int> titleArea, bandRowArea, statusArea;

    // The band the band fields were last filled for: fields whose band changed under them are
    // filled anew even while focused, since their text belongs to another band.
    int shownBand = -1;

    // The field that has the focus as far as the fields know: the last to gain it, until it
    // loses it.
    Field* focusedField = nullptr;

    // Lets go of the focused field when the window it listens to is pressed outside the fields.
    struct ClicksElsewhere : juce::MouseListener
    {
        explicit ClicksElsewhere (EqPanel& owner)
            : panel (owner)
        {
        }
        void mouseDown (const juce::MouseEvent& event) override;

        EqPanel& panel;
        juce::Component::SafePointer<juce::Component> window;
    };

    ClicksElsewhere clicksElsewhere{ *this };

    // A text field keeps the colour its text was written in; this is the colour the fields'
    // text was last given, so that a new theme reaches what they already hold.
    juce::Colour fieldTextColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqPanel)
};
