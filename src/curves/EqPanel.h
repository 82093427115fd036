#pragma once

#include "curves/Curve.h"
#include "curves/EqGraph.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

class VigilaAudioProcessor;

// The headphone-correction panel: the curve's name, CORRECT, LOAD, SAVE and CLEAR, the
// response graph, the fields of the selected band and the preamp, and a status line. The
// processor owns the curve; every change is a whole new curve handed to it. The panel has no
// timer: its window calls syncWithProcessor on every tick, and the panel reloads its fields
// only when what they show has changed. It sets no look-and-feel of its own. Message thread
// only.
class EqPanel : public juce::Component
{
public:
    explicit EqPanel (VigilaAudioProcessor& processor);
    ~EqPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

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
    juce::ComboBox typeBox;
    juce::TextEditor freqEditor, gainEditor, qEditor;
    juce::TextEditor preampEditor;
    EqGraph graph;

private:
    void forceNextSync(); // no real signature is "-"
    void recolourFieldText();
    void launch (std::unique_ptr<juce::FileChooser> chooser,
                 int dialogFlags,
                 void (EqPanel::*useFile) (const juce::File&));

    // A new dialog replaces, and so closes, the one still open.
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::String statusText;
    std::string lastSignature;
    bool statusIsWarning = false;
    juce::Rectangle<int> titleArea, bandRowArea, statusArea;

    // A text field keeps the colour its text was written in; this is the colour the fields'
    // text was last given, so that a new theme reaches what they already hold.
    juce::Colour fieldTextColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqPanel)
};
