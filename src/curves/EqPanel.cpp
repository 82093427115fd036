#include "curves/EqPanel.h"

#include "appearance/FittedText.h"
#include "appearance/Palette.h"
#include "appearance/ThemedPopups.h"
#include "curves/CurveMessages.h"
#include "editor/Accessibility.h"
#include "editor/KeyboardFocus.h"
#include "editor/TextHelpers.h"
#include "engine/PluginProcessor.h"
#include "settings/UserFiles.h"
#include "settings/UserSettings.h"

#include <cmath>
#include <string>
#include <utility>

namespace
{
    // Larger files are no curve; they are not even read.
    constexpr juce::int64 maximumCurveFileBytes = 1 << 20;

    // What a file name may hold on every system: all but UTF-8 bytes enough for ".txt" within
    // the 255 that file systems allow.
    constexpr int maximumFileNameBytes = 251;

    juce::String text (const char* spanish, const char* english)
    {
        return UserSettings::shared().pick (spanish, english);
    }

    bool isCorrectionOn (const VigilaAudioProcessor& processor)
    {
        return processor.headphonesParam->get();
    }

    bool isValidBand (const vigila::Curve& curve, int index)
    {
        return index >= 0 && index < static_cast<int> (curve.bands.size());
    }

    // What this system refuses in a file name, besides control characters.
    bool isForbiddenInFileNames (juce::juce_wchar c)
    {
#if JUCE_WINDOWS
        return juce::String ("<>:\"/\\|?*").containsChar (c);
#elif JUCE_MAC
        return c == '/' || c == ':';
#else
        return c == '/';
#endif
    }

    // A curve's name as the name of a file to propose: the name as it stands, but for what the
    // system refuses in a file name, which becomes "-". It never starts with "." (a hidden
    // file) or "~" (read as a home folder), and leaves room for ".txt".
    juce::String fileNameOfCurve (const juce::String& curveName)
    {
        juce::String name;

        for (auto c : curveName)
            name << (c < 0x20 || c == 0x7f || isForbiddenInFileNames (c) ? juce::juce_wchar ('-') : c);

        name = name.trimCharactersAtStart (".~");
#if JUCE_WINDOWS
        // Windows drops them itself, and would then save another file than the one shown.
        name = name.trimCharactersAtEnd (". ");
#endif

        while (name.getNumBytesAsUTF8() > static_cast<size_t> (maximumFileNameBytes))
            name = name.dropLastCharacters (1);

        return name;
    }
} // namespace

EqPanel::EqPanel (VigilaAudioProcessor& owner)
    : processor (owner)
    , deleteBandButton (juce::String::fromUTF8 ("\xc3\x97"))
{
    correctButton.setClickingTogglesState (true);
    correctAttachment = std::make_unique<juce::ButtonParameterAttachment> (*processor.headphonesParam,
                                                                           correctButton,
                                                                           nullptr);

    loadButton.onClick = [this] { chooseFileToLoad(); };
    saveButton.onClick = [this] { chooseFileToSave(); };
    clearButton.onClick = [this] { clearCurve(); };
    activeButton.setClickingTogglesState (true);
    activeButton.onClick = [this]
    {
        settleFocusedField();
        applyFieldEdits();
    };
    deleteBandButton.onClick = [this] { deleteSelectedBand(); };
    typeBox.onChange = [this]
    {
        settleFocusedField();
        applyFieldEdits();
    };

    for (auto* control : std::initializer_list<juce::Component*>{ &correctButton,
                                                                  &loadButton,
                                                                  &saveButton,
                                                                  &clearButton,
                                                                  &activeButton,
                                                                  &deleteBandButton,
                                                                  &typeBox })
    {
        ui::takeFocusFromKeysOnly (*control);
        control->addKeyListener (&ui::clickKeys());
    }

    // The band list speaks for the picture.
    graph.setAccessible (false);

    for (auto* field : fields())
    {
        field->setJustification (juce::Justification::centred);
        field->setFont (monospacedFont (12.0f));
        field->setSelectAllWhenFocused (true);
        // Return applies the field and lets it go, so that it shows the value as applied.
        field->onReturnKey = [this, field]
        {
            applyFieldEdits();
            field->giveAwayKeyboardFocus();
        };
        field->onFocusLost = [this] { applyFieldEdits(); };
        field->onFocusChange = [this, field] (bool hasFocus) { fieldFocusChanged (*field, hasFocus); };
    }

    graph.readCurve = [this] { return processor.getCurve(); };
    graph.onCurveEdited = [this] (const vigila::Curve& curve) { applyCurve (curve); };
    graph.onBandSelected = [this] (int band) { selectBand (band); };
    graph.onEditStarting = [this] { settleFocusedField(); };

    bandList.readCurve = [this] { return processor.getCurve(); };
    bandList.onCurveEdited = [this] (const vigila::Curve& curve) { applyCurve (curve); };
    bandList.onBandSelected = [this] (int band) { selectBand (band); };
    bandList.onEditStarting = [this] { settleFocusedField(); };
    bandList.pointOf = [this] (const vigila::CurveBand& band)
    { return juce::Point<float> (graph.frequencyToX (band.frequency), graph.gainToY (band.gain)); };

    for (auto* child : std::initializer_list<juce::Component*>{ &freqEditor,
                                                                &gainEditor,
                                                                &qEditor,
                                                                &preampEditor,
                                                                &correctButton,
                                                                &loadButton,
                                                                &saveButton,
                                                                &clearButton,
                                                                &activeButton,
                                                                &deleteBandButton,
                                                                &typeBox,
                                                                &graph,
                                                                &bandList })
        addAndMakeVisible (child);

    refreshTexts();
}

EqPanel::~EqPanel()
{
    if (auto* window = clicksElsewhere.window.getComponent())
        window->removeMouseListener (&clicksElsewhere);

    // The fields outlive this body for a moment, and JUCE moves the focus among them as they go.
    for (auto* field : fields())
        field->onFocusChange = nullptr;
}

void EqPanel::Field::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);

    if (onFocusChange)
        onFocusChange (true);
}

void EqPanel::Field::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    // A field nobody types in shows no selection.
    setHighlightedRegion ({});

    if (onFocusChange)
        onFocusChange (false);
}

std::unique_ptr<juce::ComponentTraverser> EqPanel::createKeyboardFocusTraverser()
{
    // Inside a window, the window's order, of which this panel's is a part.
    if (auto* parent = getParentComponent())
        return parent->createKeyboardFocusTraverser();

    return ui::orderedFocusTraverser ([this] { return focusOrder(); });
}

std::vector<juce::Component*> EqPanel::focusOrder()
{
    std::vector<juce::Component*> order{ &correctButton, &loadButton, &saveButton, &clearButton };
    const auto bands = bandList.focusOrder();
    order.insert (order.end(), bands.begin(), bands.end());

    for (auto* control : std::initializer_list<juce::Component*>{ &typeBox,
                                                                  &freqEditor,
                                                                  &gainEditor,
                                                                  &qEditor,
                                                                  &activeButton,
                                                                  &deleteBandButton,
                                                                  &preampEditor })
        order.push_back (control);

    return order;
}

std::unique_ptr<juce::AccessibilityHandler> EqPanel::createAccessibilityHandler()
{
    // Only a frame: screen readers go straight to its controls.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::ignored);
}

bool EqPanel::Field::keyPressed (const juce::KeyPress& key)
{
    // Every key but Tab is the field's while it is typed in: none reaches the host's shortcuts.
    if (key.isKeyCode (juce::KeyPress::tabKey))
        return false;

    juce::TextEditor::keyPressed (key);
    return true;
}

void EqPanel::fieldFocusChanged (Field& field, bool hasFocus)
{
    if (! hasFocus)
    {
        if (focusedField == &field)
            focusedField = nullptr;

        return;
    }

    // A window that gets the focus back from the system gives it to what had it when the
    // window lost it, even when the click that brought the focus back has just chosen another
    // field, which is then never told: the click wins.
    if (auto* chosen = focusedField;
        chosen != nullptr && chosen != &field && chosen->isShowing() && chosen->isEnabled())
    {
        chosen->grabKeyboardFocus();
        return;
    }

    focusedField = &field;
}

void EqPanel::releaseFieldOnClicksIn (juce::Component& window)
{
    if (auto* previous = clicksElsewhere.window.getComponent())
        previous->removeMouseListener (&clicksElsewhere);

    clicksElsewhere.window = &window;
    window.addMouseListener (&clicksElsewhere, true);
}

bool EqPanel::isInField (const juce::Component* component)
{
    for (auto* field : fields())
        if (component == field || field->isParentOf (component))
            return true;

    return false;
}

void EqPanel::ClicksElsewhere::mouseDown (const juce::MouseEvent& event)
{
    if (! panel.isInField (event.originalComponent))
        panel.settleFocusedField();
}

void EqPanel::settleFocusedField()
{
    for (auto* field : fields())
    {
        if (field->hasKeyboardFocus (false))
        {
            applyFieldEdits();
            field->giveAwayKeyboardFocus();
            return;
        }
    }
}

void EqPanel::resized()
{
    auto area = getLocalBounds();

    auto top = area.removeFromTop (30);
    correctButton.setBounds (top.removeFromLeft (110));
    const int titleX = top.getX() + 12;
    clearButton.setBounds (top.removeFromRight (78));
    top.removeFromRight (6);
    saveButton.setBounds (top.removeFromRight (78));
    top.removeFromRight (6);
    loadButton.setBounds (top.removeFromRight (78));
    titleArea = { titleX, 0, std::max (0, loadButton.getX() - 8 - titleX), top.getHeight() };

    area.removeFromTop (8);
    statusArea = area.removeFromBottom (18);
    bandRowArea = area.removeFromBottom (28);
    area.removeFromBottom (8);
    graph.setBounds (area);
    bandList.setBounds (area);

    auto row = bandRowArea;
    preampEditor.setBounds (row.removeFromRight (56));
    row.removeFromRight (58); // "PREAMP"
    row.removeFromLeft (62);  // "BAND n"
    typeBox.setBounds (row.removeFromLeft (104));
    row.removeFromLeft (6);
    freqEditor.setBounds (row.removeFromLeft (56));
    row.removeFromLeft (22); // "Hz"
    gainEditor.setBounds (row.removeFromLeft (48));
    row.removeFromLeft (22); // "dB"
    row.removeFromLeft (16); // "Q"
    qEditor.setBounds (row.removeFromLeft (42));
    row.removeFromLeft (6);
    activeButton.setBounds (row.removeFromLeft (70));
    row.removeFromLeft (4);
    deleteBandButton.setBounds (row.removeFromLeft (28));
    bandList.refresh();
}

void EqPanel::paint (juce::Graphics& g)
{
    const auto palette = currentPalette();

    const auto titleFont = boldFont (13.0f);
    const auto title = text ("AURICULARES", "HEADPHONES");
    auto titleRest = titleArea;
    const auto titleBox = titleRest.removeFromLeft (
        std::min (titleArea.getWidth(), juce::roundToInt (textWidth (titleFont, title)) + 10));
    g.setFont (titleFont);
    g.setColour (palette.texto);
    g.drawText (title, titleBox, juce::Justification::centredLeft, true);

    // A long name takes the row's height on two lines, squeezed if it must; its tip has it whole.
    const auto name = processor.getCurveName();
    const auto nameFont = boldFont (12.0f);
    g.setColour (palette.rotulos);
    ui::drawFittedLines (g,
                         ui::fitText (nameFont,
                                      name.isNotEmpty() ? name : text ("(sin curva)", "(no curve)"),
                                      static_cast<float> (titleRest.getWidth()),
                                      static_cast<float> (titleRest.getHeight())),
                         nameFont,
                         titleRest,
                         juce::Justification::left);

    const int band = graph.selectedBand;
    g.setFont (boldFont (10.0f));
    g.setColour (band >= 0 ? palette.texto : palette.rotulos);
    g.drawText (band >= 0 ? text ("BANDA ", "BAND ") + juce::String (band + 1)
                          : text ("BANDA \xe2\x80\x94", "BAND \xe2\x80\x94"),
                bandRowArea.withWidth (60),
                juce::Justification::centredLeft,
                true);

    g.setColour (palette.rotulos);
    const auto caption = [&g] (const juce::String& label,
                               const juce::TextEditor& field,
                               int x,
                               int width,
                               juce::Justification justification)
    { g.drawText (label, x, field.getY(), width, field.getHeight(), justification, true); };
    caption ("Hz", freqEditor, freqEditor.getRight() + 3, 19, juce::Justification::centredLeft);
    caption ("dB", gainEditor, gainEditor.getRight() + 3, 19, juce::Justification::centredLeft);
    caption ("Q", qEditor, qEditor.getX() - 16, 14, juce::Justification::centredRight);
    caption ("PREAMP", preampEditor, preampEditor.getX() - 58, 54, juce::Justification::centredRight);

    // The warning colour belongs to the status it came with, never to the hint. A status too long
    // for its line is squeezed, then cut; its tip has it whole.
    g.setColour (statusIsWarning && statusText.isNotEmpty() ? alerta : palette.rotulos);
    ui::drawFittedLines (g, fittedStatus(), statusFont(), statusArea, juce::Justification::left);
}

juce::Font EqPanel::statusFont()
{
    return plainFont (12.0f);
}

ui::FittedLines EqPanel::fittedStatus() const
{
    return ui::fitText (statusFont(),
                        shownStatus(),
                        static_cast<float> (statusArea.getWidth()),
                        static_cast<float> (statusArea.getHeight()));
}

juce::String EqPanel::shownStatus() const
{
    return statusText.isNotEmpty()
               ? statusText
               : text ("Carga la curva de tus auriculares: ecualizador param\xc3\xa9trico (.txt) o "
                       "calibraci\xc3\xb3n (.xps)",
                       "Load your headphones' curve: parametric EQ (.txt) or calibration (.xps)");
}

juce::String EqPanel::getTooltip()
{
    const auto mouse = getMouseXYRelative();

    if (titleArea.contains (mouse))
        return processor.getCurveName();

    if (statusArea.contains (mouse) && fittedStatus().isCut)
        return shownStatus();

    return {};
}

void EqPanel::refreshTexts()
{
    correctButton.setButtonText (text ("CORREGIR", "CORRECT"));
    ui::setTip (correctButton,
                text ("Aplica la curva de tus auriculares (solo para escuchar: tambi\xc3\xa9n "
                      "enciende el aviso de exportar)",
                      "Applies your headphones' curve (for listening only: it also lights the "
                      "export warning)"));
    loadButton.setButtonText (text ("CARGAR", "LOAD"));
    ui::setTip (loadButton,
                text ("Abre la curva de correcci\xc3\xb3n de tus auriculares: ecualizador "
                      "param\xc3\xa9trico en texto (.txt) o archivo de calibraci\xc3\xb3n (.xps)",
                      "Opens your headphones' correction curve: parametric EQ as text (.txt) or a "
                      "calibration file (.xps)"));
    saveButton.setButtonText (text ("GUARDAR", "SAVE"));
    ui::setTip (saveButton,
                text ("Guarda la curva en el mismo formato", "Saves the curve in the same format"));
    clearButton.setButtonText (text ("BORRAR", "CLEAR"));
    ui::setTip (clearButton, text ("Quita la curva", "Removes the curve"));
    activeButton.setButtonText (text ("ACTIVA", "ON"));
    ui::setTip (deleteBandButton, text ("Borra esta banda", "Deletes this band"));
    ui::setTip (graph,
                text ("Arrastrar un punto = frecuencia y ganancia \xc2\xb7 rueda = Q \xc2\xb7 doble clic = "
                      "banda nueva \xc2\xb7 clic derecho = tipo o borrar",
                      "Drag a point = frequency and gain \xc2\xb7 wheel = Q \xc2\xb7 double-click = new "
                      "band \xc2\xb7 right-click = type or delete"));

    freqEditor.setTitle (text ("Frecuencia (Hz)", "Frequency (Hz)"));
    gainEditor.setTitle (text ("Ganancia (dB)", "Gain (dB)"));
    qEditor.setTitle ("Q");
    preampEditor.setTitle (text ("Preamplificaci\xc3\xb3n (dB)", "Preamp (dB)"));
    typeBox.setTitle (text ("Tipo de banda", "Band type"));
    deleteBandButton.setTitle (text ("Borrar banda", "Delete band"));
    bandList.setDescription (
        text ("Flechas = frecuencia y ganancia \xc2\xb7 + y \xe2\x88\x92 = Q \xc2\xb7 Supr = borrar "
              "\xc2\xb7 Insert = banda nueva",
              "Arrows = frequency and gain \xc2\xb7 + and \xe2\x88\x92 = Q \xc2\xb7 Delete = remove "
              "\xc2\xb7 Insert = new band"));

    const int selectedType = typeBox.getSelectedId();
    typeBox.clear (juce::dontSendNotification);
    typeBox.addItem (text ("Campana", "Bell"), 1);
    typeBox.addItem (text ("Shelf graves", "Low shelf"), 2);
    typeBox.addItem (text ("Shelf agudos", "High shelf"), 3);
    typeBox.setSelectedId (selectedType, juce::dontSendNotification);

    forceNextSync();
    syncWithProcessor();
}

void EqPanel::forceNextSync()
{
    lastSignature.assign (1, '-');
}

void EqPanel::recolourFieldText()
{
    // The fields take their colours from the look-and-feel they share with the panel.
    const auto colour = getLookAndFeel().findColour (juce::TextEditor::textColourId);

    if (colour == fieldTextColour)
        return;

    fieldTextColour = colour;

    for (auto* field : { &freqEditor, &gainEditor, &qEditor, &preampEditor })
        field->applyColourToAllText (colour, false);
}

void EqPanel::syncWithProcessor()
{
    recolourFieldText();
    announceStatus();

    const auto curve = processor.getCurve();
    const auto name = processor.getCurveName();
    const bool correctionOn = isCorrectionOn (processor);
    graph.correctionOn = correctionOn;

    // Everything the fields and the graph show, in one text: equal means nothing to do. Kept
    // as bytes, one field a line, so that comparing it costs next to nothing.
    auto signature = vigila::writeCurveText (curve);
    signature.append (std::to_string (graph.selectedBand)).push_back ('\n');
    signature.append (name.toRawUTF8(), name.getNumBytesAsUTF8()).push_back ('\n');
    signature.push_back (correctionOn ? '1' : '0');

    if (signature == lastSignature)
        return;

    lastSignature = std::move (signature);

    if (! isValidBand (curve, graph.selectedBand))
        graph.selectedBand = -1;

    const bool hasSelection = graph.selectedBand >= 0;
    const bool bandChanged = std::exchange (shownBand, graph.selectedBand) != graph.selectedBand;

    // The row's empty state, set while its controls still take it: JUCE 8's buttons ignore a new
    // state once disabled.
    if (! hasSelection)
    {
        typeBox.setSelectedId (0, juce::dontSendNotification);
        activeButton.setToggleState (false, juce::dontSendNotification);
    }

    for (auto* control : std::initializer_list<juce::Component*>{ &typeBox,
                                                                  &freqEditor,
                                                                  &gainEditor,
                                                                  &qEditor,
                                                                  &activeButton,
                                                                  &deleteBandButton })
        control->setEnabled (hasSelection);

    preampEditor.setEnabled (true);

    if (! preampEditor.hasKeyboardFocus (true))
        preampEditor.setText (formatDecimal (curve.preamp, 1), false);

    if (! hasSelection)
    {
        freqEditor.setText ({}, false);
        gainEditor.setText ({}, false);
        qEditor.setText ({}, false);
    }
    else
    {
        const auto& band = curve.bands[static_cast<size_t> (graph.selectedBand)];

        // A focused field keeps what is being typed, unless it was typed for another band.
        const auto show = [bandChanged] (juce::TextEditor& field, const juce::String& value)
        {
            if (bandChanged || ! field.hasKeyboardFocus (true))
                field.setText (value, false);
        };

        show (freqEditor, juce::String (juce::roundToInt (band.frequency)));
        show (gainEditor, formatDecimal (band.gain, 1));
        show (qEditor, formatQ (band.q));

        typeBox.setSelectedId (band.type == vigila::bell       ? 1
                               : band.type == vigila::lowShelf ? 2
                                                               : 3,
                               juce::dontSendNotification);
        activeButton.setToggleState (band.active, juce::dontSendNotification);
    }

    bandList.refresh();
    repaint();
    graph.repaint();
}

void EqPanel::announceStatus()
{
    if (statusText == lastAnnouncedStatus)
        return;

    lastAnnouncedStatus = statusText;

    if (statusText.isNotEmpty())
        ui::announce (statusText);
}

double EqPanel::parseEditedNumber (const juce::String& typed, double fallback)
{
    const auto kept = typed.trim()
                          .replaceCharacter (',', '.')
                          .replace (juce::String::fromUTF8 ("\xe2\x88\x92"), "-")
                          .retainCharacters ("0123456789.-+kK");

    // "-", "." or "k" alone are no number either.
    if (! kept.containsAnyOf ("0123456789"))
        return fallback;

    const bool thousands = kept.containsAnyOf ("kK");
    const auto value = kept.removeCharacters ("kK").getDoubleValue();
    return thousands ? value * 1000.0 : value;
}

void EqPanel::applyFieldEdits()
{
    auto curve = processor.getCurve();
    // The field is read back on every edit, of any field: a calibration file's cut may lie below
    // the -30 dB a typed preamp is held to, and must not come back louder.
    curve.preamp = juce::jlimit (juce::jmin (-30.0, curve.preamp),
                                 30.0,
                                 parseEditedNumber (preampEditor.getText(), curve.preamp));

    if (isValidBand (curve, graph.selectedBand))
    {
        auto& band = curve.bands[static_cast<size_t> (graph.selectedBand)];
        band.frequency =
            juce::jlimit (10.0, 24000.0, parseEditedNumber (freqEditor.getText(), band.frequency));
        band.gain = juce::jlimit (-30.0, 30.0, parseEditedNumber (gainEditor.getText(), band.gain));
        band.q = juce::jlimit (0.1, 20.0, parseEditedNumber (qEditor.getText(), band.q));
        band.active = activeButton.getToggleState();
        band.type = typeBox.getSelectedId() == 2   ? vigila::lowShelf
                    : typeBox.getSelectedId() == 3 ? vigila::highShelf
                                                   : vigila::bell;
    }

    forceNextSync();
    applyCurve (curve);
}

void EqPanel::applyCurve (const vigila::Curve& curve)
{
    processor.setCurve (curve, processor.getCurveName());
    syncWithProcessor();
}

void EqPanel::selectBand (int index)
{
    graph.selectedBand = index;
    forceNextSync();
    syncWithProcessor();
}

void EqPanel::deleteSelectedBand()
{
    settleFocusedField();
    auto curve = processor.getCurve();

    if (! isValidBand (curve, graph.selectedBand))
        return;

    curve.bands.erase (curve.bands.begin() + graph.selectedBand);
    selectBand (-1);
    applyCurve (curve);
}

void EqPanel::clearCurve()
{
    settleFocusedField();
    processor.clearCurve();
    statusText.clear();
    graph.selectedBand = -1;
    forceNextSync();
    syncWithProcessor();
}

void EqPanel::launch (std::unique_ptr<juce::FileChooser> chooser,
                      int dialogFlags,
                      void (EqPanel::*useFile) (const juce::File&))
{
    // Replacing the chooser closes a dialog still open; its callback then finds no panel to
    // call if the panel has gone in the meantime.
    fileChooser = std::move (chooser);
    fileChooser->launchAsync (
        dialogFlags,
        [panel = juce::Component::SafePointer<EqPanel> (this), useFile] (const juce::FileChooser& chosen)
        {
            const auto file = chosen.getResult();

            if (panel != nullptr && file != juce::File())
                ((*panel).*useFile) (file);
        });

    // JUCE's own dialog, where the system has none, opens inside the window in its look. JUCE
    // takes its colours and size before it is in the window: they are taken again.
    auto& window = dialogWindow();

    for (auto* child : window.getChildren())
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (child))
        {
            dialog->sendLookAndFeelChange();
            dialog->setBackgroundColour (dialog->findColour (juce::AlertWindow::backgroundColourId));
            dialog->setBounds (window.getLocalBounds().withSizeKeepingCentre (
                std::min (dialog->getWidth(), window.getWidth() - 2 * dialogMargin),
                std::min (dialog->getHeight(), window.getHeight() - 2 * dialogMargin)));
        }
}

juce::Component& EqPanel::dialogWindow()
{
    return ui::lookAndFeelRoot (*this);
}

void EqPanel::chooseFileToLoad()
{
    settleFocusedField();
    launch (std::make_unique<juce::FileChooser> (
                text ("Curva de auriculares (.txt / .xps)", "Headphone curve (.txt / .xps)"),
                juce::File(),
                "*.txt;*.xps",
                true,
                false,
                &dialogWindow()),
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            &EqPanel::loadCurveFile);
}

void EqPanel::loadCurveFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return;

    settleFocusedField();

    // A FIFO, a device or a larger file has no usable filters: it is neither waited for nor
    // read to its end. The text is decoded as a file's text always is (a UTF-16 file included).
    vigila::CurveParseResult result;

    if (const auto bytes = vigila::readRegularFile (file, maximumCurveFileBytes))
        result = vigila::parseCurveText (
            juce::String::createStringFromData (bytes->data(), static_cast<int> (bytes->size()))
                .toStdString());

    juce::StringArray findings;

    for (const auto& message : result.messages)
        findings.add (vigila::formatCurveMessage (message));

    if (result.usable)
    {
        processor.setCurve (result.curve, file.getFileNameWithoutExtension());

        auto& correct = *processor.headphonesParam;
        correct.beginChangeGesture();
        correct.setValueNotifyingHost (1.0f);
        correct.endChangeGesture();

        graph.selectedBand = -1;
        forceNextSync();
        syncWithProcessor();

        statusIsWarning = ! findings.isEmpty();
        statusText = statusIsWarning
                         ? findings.joinIntoString (juce::String::fromUTF8 (" \xc2\xb7 "))
                         : text ("Cargada: ", "Loaded: ") + juce::String (result.curve.bands.size())
                               + text (" filtros", " filters");
    }
    else
    {
        statusIsWarning = true;
        statusText =
            text ("\xc2\xab", "\xe2\x80\x9c") + file.getFileName()
            + text ("\xc2\xbb no tiene filtros que se puedan usar", "\xe2\x80\x9d has no usable filters");

        if (! findings.isEmpty())
            statusText << juce::String::fromUTF8 (" \xc2\xb7 ") << findings[0];
    }

    syncWithProcessor();
    repaint();
}

juce::File EqPanel::defaultSaveFile() const
{
    auto name = fileNameOfCurve (processor.getCurveName());

    if (name.isEmpty())
        name = text ("curva", "curve");

    // The name may come from a project made elsewhere: it stays a name inside the folder.
    return vigila::fileNamedInside (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                    name + ".txt")
        .value_or (juce::File());
}

void EqPanel::chooseFileToSave()
{
    settleFocusedField();
    launch (std::make_unique<juce::FileChooser> (text ("Guardar la curva", "Save the curve"),
                                                 defaultSaveFile(),
                                                 "*.txt",
                                                 true,
                                                 false,
                                                 &dialogWindow()),
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                | juce::FileBrowserComponent::warnAboutOverwriting,
            &EqPanel::saveCurveFile);
}

void EqPanel::saveCurveFile (const juce::File& file)
{
    settleFocusedField();

    // Each line ended by CR LF, as the editors of every system read it.
    const auto curveText =
        juce::String (vigila::writeCurveText (processor.getCurve())).replace ("\n", "\r\n");

    // The old file stays as it was unless the whole text was written.
    const bool saved =
        vigila::replaceFileContents (file, curveText.toRawUTF8(), curveText.getNumBytesAsUTF8());

    statusIsWarning = ! saved;
    statusText = saved ? text ("Guardada: ", "Saved: ") + file.getFileName()
                       : text ("No se pudo guardar ", "Couldn't save ") + file.getFileName();
    repaint();
}
