/*
 * Builds and runs the plug-in's window. One child, the body, carries the layout and the painting
 * at a fixed design size, and resizing the window changes only the scale it is shown at. Controls
 * write to the processor's parameters; a timer tick reads the parameters, the shared settings and
 * the palette back, compares them with what was last shown, and relights, repaints or announces
 * what differs. Code that changes something itself runs the same tick at once. The mode index read
 * at a tick serves the buttons, the status line and the mode's texts alike, so they agree with
 * each other.
 */
#include "editor/VigilaEditor.h"

#include "appearance/Palette.h"
#include "appearance/ThemeFiles.h"
#include "appearance/ThemedPopups.h"
#include "editor/AboutBox.h"
#include "editor/Accessibility.h"
#include "editor/EditorTexts.h"
#include "editor/HostWindow.h"
#include "editor/JuceTexts.h"
#include "editor/KeyboardFocus.h"
#include "editor/TextHelpers.h"
#include "resources/EmblemSvg.h"
#include "settings/UserSettings.h"

#include <utility>

namespace
{
    // These sizes are in the body's design units, before the scale that resized applies.
    constexpr int headerHeight = 48;
    constexpr int statusHeight = 34;
    constexpr int footerHeight = 26;
    constexpr int correctionHeight = 262;
    constexpr int rightColumnWidth = 170;
    constexpr int knobSize = 100;

    // The mode buttons' places in the two rows of five.
    constexpr int gridSlots[] = { 0, 1, 2, 3, 5, 6, 7, 4, 8, 9 };

    // The mode buttons are one radio group, for screen readers.
    constexpr int modeRadioGroup = 1;

    // The words screen readers say for controls whose caption alone says too little.
    const BilingualText modeTitle = { "Modo", "Mode" };
    const BilingualText languageTitle = { "Idioma: espa\xc3\xb1ol", "Language: English" };
    const BilingualText tipsTitle = { "Ayudas", "Tips" };
    const BilingualText volumeTitle = { "Volumen", "Volume" };

    // The bytes are the UTF-8 form of a middle dot between two spaces. They go through fromUTF8
    // because juce::String expects plain ASCII from an ordinary char pointer.
    juce::String separatorDot()
    {
        return juce::String::fromUTF8 (" \xc2\xb7 ");
    }

    juce::String separatorDash()
    {
        return juce::String::fromUTF8 ("  \xe2\x80\x94  ");
    }
} // namespace

VigilaEditor::Body::Body (VigilaEditor& ownerEditor)
    : owner (ownerEditor)
{
    // paintBody fills every pixel, so nothing behind the body needs painting.
    setOpaque (true);
}

void VigilaEditor::Body::paint (juce::Graphics& g)
{
    owner.paintBody (g);
}

// The outlines lie just outside the controls they mark, so they are painted after the children;
// otherwise a neighbouring control could cover them.
void VigilaEditor::Body::paintOverChildren (juce::Graphics& g)
{
    owner.paintOutlines (g);
}

std::unique_ptr<juce::AccessibilityHandler> VigilaEditor::Body::createAccessibilityHandler()
{
    // Only a frame: screen readers go straight to the controls.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::ignored);
}

VigilaEditor::VigilaEditor (VigilaAudioProcessor& processorToControl)
    : juce::AudioProcessorEditor (processorToControl)
    , audioProcessor (processorToControl)
    , tipsWindow (this, [] { return UserSettings::shared().tipsEnabled(); })
    , body (*this)
    , eqPanel (processorToControl)
{
    // The language and the theme are in place before anything asks for a text or a colour: the
    // look takes its colours from the palette that loadStoredTheme leaves in use.
    auto& settings = UserSettings::shared();

    ui::juceTexts::applyLanguage (settings.isEnglish());
    loadStoredTheme (settings);
    lookAndFeel.applyPalette();
    setLookAndFeel (&lookAndFeel);

    emblem = createEmblem();

    for (int i = 0; i < static_cast<int> (modeButtons.size()); ++i)
    {
        // A click does not toggle a mode button by itself. It sets the parameter, and
        // timerCallback lights the button that matches, so a change made by the host lights the
        // right one too.
        auto& button = modeButtons[static_cast<size_t> (i)];
        button.getProperties().set ("dot", true);
        button.setRadioGroupId (modeRadioGroup);
        button.onClick = [this, i] { selectMode (i); };
        body.addAndMakeVisible (button);
    }

    // Here the click does toggle the button, since the attachment sends the button's toggle state
    // to the parameter. It also brings changes of the parameter back to the button.
    dimButton.setClickingTogglesState (true);
    muteButton.setClickingTogglesState (true);
    dimAttachment = std::make_unique<juce::ButtonParameterAttachment> (*audioProcessor.dimParam, dimButton);
    muteAttachment =
        std::make_unique<juce::ButtonParameterAttachment> (*audioProcessor.muteParam, muteButton);

    // The knob takes the mouse but paints nothing: paintBody draws its picture.
    volumeKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    volumeKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // JUCE counts these angles clockwise from the top: from 225 degrees, at the lower left, to
    // 495, which is 135 degrees at the lower right. The sweep is 270 degrees, and the drag stops
    // at its ends.
    volumeKnob.setRotaryParameters (1.25f * juce::MathConstants<float>::pi,
                                    2.75f * juce::MathConstants<float>::pi,
                                    true);
    volumeKnob.setAlpha (0.0f);
    volumeKnob.setDoubleClickReturnValue (true, 0.0);
    volumeAttachment =
        std::make_unique<juce::SliderParameterAttachment> (*audioProcessor.volumeParam, volumeKnob);
    // The knob's picture and the figure below it belong to the body's painting, so a change of
    // value has to repaint them from here.
    volumeKnob.onValueChange = [this] { repaint(); };

    neutralButton.onClick = [this] { setNeutral(); };
    langButton.onClick = [this] { toggleLanguage(); };
    tipsButton.onClick = [this] { toggleTips(); };
    tipsButton.setComponentID (ui::TipsWindow::alwaysShownId);
    tipsButton.getProperties().set ("dot", true);
    tipsButton.setToggleState (settings.tipsEnabled(), juce::dontSendNotification);

    aboutZone.onClick = [this] { showAbout(); };

    const std::initializer_list<juce::Component*> controls = {
        &aboutZone, &dimButton, &muteButton, &volumeKnob, &neutralButton, &langButton, &tipsButton, &eqPanel,
    };

    for (auto* child : controls)
        body.addAndMakeVisible (child);

    // Covers the controls that belong to the window itself. Those inside the correction panel are
    // in the focus order too, but are left as the panel set them up.
    for (auto* control : focusOrder())
    {
        if (! eqPanel.isParentOf (control))
        {
            ui::takeFocusFromKeysOnly (*control);
            control->addKeyListener (&ui::clickKeys());
        }
    }

    // The window is one whole for screen readers, also inside a host's window. A click on its
    // background gives it the keyboard, which Tab then takes to the controls.
    setFocusContainerType (FocusContainerType::focusContainer);
    setWantsKeyboardFocus (true);

    addAndMakeVisible (body);
    eqPanel.releaseFieldOnClicksIn (*this);
    // The true makes the listener hear presses on nested children as well, down to the controls
    // inside the panel.
    addMouseListener (&clicksEndKeyboardUse, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);

    // What the window shows at opening is no news to announce.
    shownModeIndex = currentModeIndex();
    // Both are set before refreshTexts, which runs a tick: with no status remembered, that tick
    // could announce the opening state as a change. The mode comes first because statusText reads
    // it.
    lastAnnouncedStatus = statusText();
    refreshTexts();

    // Read before the limits below resize the window, which stores the size it is given.
    const int storedWidth = audioProcessor.lastEditorWidth.load();
    const int storedHeight = audioProcessor.lastEditorHeight.load();

    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio (static_cast<double> (designWidth) / designHeight);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    // A screen reader has nothing to do with the resize corner.
    if (resizableCorner != nullptr)
        resizableCorner->setAccessible (false);

    // The design size is the fallback; it stays if no size was stored or the stored one is refused
    // below.
    setSize (designWidth, designHeight);

    if (storedWidth > 0 && storedHeight > 0)
    {
        // The width decides and the height is worked out again from the fixed ratio, so a stored
        // pair that does not match the ratio cannot distort the window. Twice the design width
        // gives twice the design height, whatever height was stored.
        const int width = storedWidth;
        int height = storedHeight;

        if (const auto ratio = getConstrainer()->getFixedAspectRatio(); ratio > 0.0)
            height = juce::roundToInt (width / ratio);

        // A size outside the limits is dropped rather than clamped.
        if (width >= minimumWidth && width <= maximumWidth && height >= minimumHeight
            && height <= maximumHeight)
            setSize (width, height);
    }

    // Started last, so that the timer's first tick finds the window complete.
    startTimer (refreshMilliseconds);
}

VigilaEditor::~VigilaEditor()
{
    // The timer and the listeners go first, so that none of them calls into a window that is being
    // taken apart.
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    removeMouseListener (&clicksEndKeyboardUse);

    // Everything this window opened goes before the look it is drawn in. The theme editor is
    // closed without cancelling: the last preview stays in use until a theme is next loaded.
    aboutBox.reset();
    // The theme window was built around the theme editor, so it goes before it.
    themeWindow.reset();
    themeEditor.reset();
    ui::releaseLookAndFeel (*this);
    // The look is a member of this window, and JUCE requires that no component still uses a look
    // when it is destroyed.
    setLookAndFeel (nullptr);
}

std::unique_ptr<juce::ComponentTraverser> VigilaEditor::createKeyboardFocusTraverser()
{
    return ui::orderedFocusTraverser ([this] { return focusOrder(); });
}

std::vector<juce::Component*> VigilaEditor::focusOrder()
{
    std::vector<juce::Component*> order{ &aboutZone, &langButton, &tipsButton };

    // Goes through the places rather than the modes, so that Tab follows what the eye sees. Mode 7
    // stands at the end of the first row, so the order runs 0, 1, 2, 3, 7, 4, 5, 6, 8, 9.
    for (int slot = 0; slot < monitorModeCount; ++slot)
        for (int mode = 0; mode < monitorModeCount; ++mode)
            if (gridSlotOfMode (mode) == slot)
                order.push_back (&modeButtons[static_cast<size_t> (mode)]);

    for (auto* control :
         std::initializer_list<juce::Component*>{ &volumeKnob, &dimButton, &muteButton, &neutralButton })
        order.push_back (control);

    const auto panelOrder = eqPanel.focusOrder();
    order.insert (order.end(), panelOrder.begin(), panelOrder.end());
    return order;
}

// Brings Tab into the controls when none of them has the keyboard, as after a click on the
// background. Tab starts at the first component that can take the focus, Shift+Tab at the last.
// Other keys return false and so stay available to whoever else handles them.
bool VigilaEditor::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::tabKey))
        return false;

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && isParentOf (focused))
        return false; // JUCE moves it on

    const auto all = createKeyboardFocusTraverser()->getAllComponents (this);

    if (all.empty())
        return false;

    (key.getModifiers().isShiftDown() ? all.back() : all.front())->grabKeyboardFocus();
    return true;
}

// The focus outline is painted by the body, not by the control, so each change of focus has to
// repaint the body: once to remove the old outline and to draw the new one.
void VigilaEditor::globalFocusChanged (juce::Component*)
{
    body.repaint();
}

// With nothing focused, isParentOf gets a null pointer and answers false, so the window wants the
// keyboard again.
void VigilaEditor::focusOfChildComponentChanged (FocusChangeType)
{
    // The window takes the keyboard only while none of its controls has it: when the system
    // gives the window back its focus, JUCE hands it to the window, which must not take it from
    // the control the user went to.
    setWantsKeyboardFocus (! isParentOf (juce::Component::getCurrentlyFocusedComponent()));
}

// The two outlines are independent: during a drag the panel and the focused control can both have
// one.
void VigilaEditor::paintOutlines (juce::Graphics& g)
{
    if (curveFileDraggedOver)
        ui::paintOutlineAround (g, eqPanel.getBounds().toFloat(), currentPalette().acento);

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // A text field gets no outline here, and neither does a component outside the body, whose
    // place could not be given in the body's coordinates.
    if (focused == nullptr || ! body.isParentOf (focused)
        || dynamic_cast<juce::TextEditor*> (focused) != nullptr)
        return;

    ui::paintOutlineAround (g,
                            body.getLocalArea (focused, focused->getLocalBounds()).toFloat(),
                            currentPalette().destacado);
}

// Ends the keyboard's stay on a control when the mouse is used. The event may come from any nested
// child, so originalComponent tells what was really pressed. A press in a text field often lands
// on a component inside the TextEditor, which is why its parents are searched as well.
void VigilaEditor::ClicksEndKeyboardUse::mouseDown (const juce::MouseEvent& event)
{
    auto* pressed = event.originalComponent;
    const bool onControls = pressed == &editor.body || editor.body.isParentOf (pressed);
    const bool inField = dynamic_cast<juce::TextEditor*> (pressed) != nullptr
                         || pressed->findParentComponentOfClass<juce::TextEditor>() != nullptr;

    // The window keeps the keyboard, so that Tab goes on from the start, and no button has it.
    if (onControls && ! inField)
    {
        // The order matters: focusOfChildComponentChanged turns this wish off while a control has
        // the focus, and JUCE gives the focus only to a component that wants it. Without this line
        // the grab would not bring the keyboard to the window.
        editor.setWantsKeyboardFocus (true);
        editor.grabKeyboardFocus();
    }
}

// Accepts exactly one file with either extension. The directory check refuses a folder whose name
// happens to end like a curve file's.
bool VigilaEditor::isCurveFileDrag (const juce::StringArray& files)
{
    if (files.size() != 1)
        return false;

    const juce::File file (files[0]);
    return file.hasFileExtension ("txt;xps") && ! file.isDirectory();
}

void VigilaEditor::showDropOutline (bool shown)
{
    // exchange returns the previous value, so the body is repainted only when the outline appears
    // or disappears, not on repeated calls with the same state.
    if (std::exchange (curveFileDraggedOver, shown) != shown)
        body.repaint();
}

bool VigilaEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return isCurveFileDrag (files);
}

void VigilaEditor::fileDragEnter (const juce::StringArray& files, int, int)
{
    showDropOutline (isCurveFileDrag (files));
}

void VigilaEditor::fileDragExit (const juce::StringArray&)
{
    showDropOutline (false);
}

void VigilaEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // The outline goes whatever was dropped, before the files are looked at, so that a refused
    // drop does not leave it behind.
    showDropOutline (false);

    if (isCurveFileDrag (files))
    {
        // The field being edited is settled before the new curve is loaded, so that settling it
        // cannot act on the new curve.
        eqPanel.settleFocusedField();
        eqPanel.loadCurveFile (juce::File (files[0]));
    }
}

// Returns null when the SVG text does not parse; paintBody then leaves the emblem out.
std::unique_ptr<juce::Drawable> VigilaEditor::createEmblem()
{
    const auto document = juce::parseXML (juce::String::fromUTF8 (emblemSvg));
    return document != nullptr ? juce::Drawable::createFromSVG (*document) : nullptr;
}

// Place 0 to 4 is the upper row, 5 to 9 the lower. Mode 7 has place 4, the last of the upper row,
// and mode 4 has place 5, the first of the lower. An index out of range is brought to the nearest
// mode, so the table is not read past its ends.
int VigilaEditor::gridSlotOfMode (int modeIndex)
{
    return gridSlots[juce::jlimit (0, monitorModeCount - 1, modeIndex)];
}

void VigilaEditor::resized()
{
    const int width = getWidth();
    const int height = getHeight();

    // Only a plausible size is remembered for the next opening; zero or a huge value leaves the
    // last good one in place.
    if (width > 0 && width <= 20000 && height > 0 && height <= 20000)
    {
        audioProcessor.lastEditorWidth.store (width);
        audioProcessor.lastEditorHeight.store (height);
    }

    // The body's own size does not change with the window. At one and a half times the design
    // width the scale is 1.5, and children, painting and mouse positions all go through it. The
    // width alone sets the scale, since the constrainer keeps the height in proportion.
    body.setBounds (0, 0, designWidth, designHeight);

    // A window without width shows nothing; the last scale stays, since none of zero has an
    // inverse to map the mouse through.
    if (width > 0)
        body.setTransform (juce::AffineTransform::scale (static_cast<float> (width) / designWidth));
    layoutBody();
}

// Cuts the design area into strips, each removal shrinking what is left, so the order of the cuts
// is the layout: header and status line from the top, footer and correction panel from the bottom,
// and the controls in what remains between them.
void VigilaEditor::layoutBody()
{
    auto area = juce::Rectangle<int> (designWidth, designHeight);

    const auto header = area.removeFromTop (headerHeight);
    auto headerInner = header.reduced (12, 10);
    tipsButton.setBounds (headerInner.removeFromRight (28));
    headerInner.removeFromRight (4);
    langButton.setBounds (headerInner.removeFromRight (34));
    aboutZone.setBounds (0, 0, 172, headerHeight);

    statusArea = area.removeFromTop (statusHeight);

    area.removeFromBottom (footerHeight);
    // The margins come out of the strip's 262 units: less 14 above and 12 below, the panel is 236
    // high.
    eqPanel.setBounds (area.removeFromBottom (correctionHeight)
                           .withTrimmedLeft (16)
                           .withTrimmedRight (16)
                           .withTrimmedTop (14)
                           .withTrimmedBottom (12));

    auto controls = area.reduced (16, 14);
    auto rightColumn = controls.removeFromRight (rightColumnWidth);
    auto leftColumn = controls.withTrimmedRight (16);

    // Of these 118 units the knob's row takes 100. The 18 left below it hold the volume's label
    // and figure, which paintBody places.
    auto knobArea = rightColumn.removeFromTop (118);
    const auto knobRow = knobArea.removeFromTop (knobSize);
    volumeKnob.setBounds (knobRow.getX() + (knobRow.getWidth() - knobSize) / 2,
                          knobRow.getY() + (knobRow.getHeight() - knobSize) / 2,
                          knobSize,
                          knobSize);
    volumeTextArea = knobArea;

    rightColumn.removeFromTop (8);
    auto switchRow = rightColumn.removeFromTop (32);
    const int columnWidth = switchRow.getWidth();
    // In a column 170 wide DIM gets 170 / 2 - 3 = 82; after the gap of 6, MUTE gets the remaining
    // 82.
    dimButton.setBounds (switchRow.removeFromLeft (std::min (columnWidth, columnWidth / 2 - 3)));
    switchRow.removeFromLeft (6);
    muteButton.setBounds (switchRow);

    rightColumn.removeFromTop (6);
    neutralButton.setBounds (rightColumn.removeFromTop (32));

    const auto grid = leftColumn.removeFromTop (92);
    // Five columns have four gaps of 6 between them, hence the 24. Units lost in the division stay
    // free at the right edge.
    const int pitch = (grid.getWidth() - 24) / 5;

    for (int i = 0; i < static_cast<int> (modeButtons.size()); ++i)
    {
        const int slot = gridSlotOfMode (i);
        // The remainder gives the column and the quotient the row: place 7 is column 2 of row 1.
        // Rows are 46 apart, a button of 40 and a gap of 6.
        modeButtons[static_cast<size_t> (i)].setBounds (grid.getX() + (slot % 5) * (pitch + 6),
                                                        grid.getY() + (slot / 5) * 46,
                                                        pitch,
                                                        40);
    }

    leftColumn.removeFromTop (12);
    modeTextArea = leftColumn;
}

// The limit keeps the index usable for the buttons and the mode texts.
int VigilaEditor::currentModeIndex() const
{
    return juce::jlimit (0, monitorModeCount - 1, audioProcessor.modeParam->getIndex());
}

float VigilaEditor::currentVolumeDb() const
{
    return audioProcessor.volumeParam->get();
}

// The mode is the one read at the last tick, so that the line agrees with the mode text painted
// below; the other values are read from the parameters at the moment of the call.
juce::String VigilaEditor::statusText() const
{
    // A switch is on from half its range up, as the audio path reads it.
    return statusTextFor (shownModeIndex,
                          audioProcessor.dimParam->get(),
                          audioProcessor.muteParam->get(),
                          audioProcessor.headphonesParam->get(),
                          currentVolumeDb());
}

// Lists only what departs from neutral. Mode 0 with DIM on and the volume at -6 gives "DIM · −6,0
// dB". An empty result means neutral, and both paintBody and timerCallback rely on that.
juce::String VigilaEditor::statusTextFor (int modeIndex, bool dim, bool mute, bool headphones, float volumeDb)
{
    juce::StringArray parts;

    if (modeIndex != 0)
        parts.add (modeName (modeIndex));

    if (dim)
        parts.add ("DIM");

    if (mute)
        parts.add ("MUTE");

    if (headphones)
        parts.add (inInterfaceLanguage (editorTexts::headphones));

    // Compared exactly, not as rounded for display: -0.04 dB is listed as "0,0 dB", because the
    // sound is still not at its neutral level.
    if (volumeDb != 0.0f)
        parts.add (formatDecimal (volumeDb, 1) + " dB");

    return parts.joinIntoString (separatorDot());
}

void VigilaEditor::paintBody (juce::Graphics& g)
{
    const auto palette = currentPalette();
    const auto centredLeft = juce::Justification::centredLeft;

    // Fills the whole body first. The body is declared opaque, so JUCE paints nothing behind it,
    // and a spot left out would show stale pixels.
    g.fillAll (palette.fondo);

    g.setColour (palette.panel);
    g.fillRect (0, 0, designWidth, headerHeight);

    if (emblem != nullptr)
        emblem->drawWithin (g, { 10.0f, 10.0f, 28.0f, 28.0f }, juce::RectanglePlacement::centred, 1.0f);

    g.setColour (palette.texto);
    g.setFont (boldFont (18.0f));
    g.drawText ("VIGILA", 52, 0, 120, headerHeight, centredLeft, true);

    const int languageX = langButton.getX();
    g.setColour (palette.rotulos);
    g.setFont (boldFont (12.0f));
    // The subtitle runs from 150 to 10 units short of the language button: 150 + (languageX - 160)
    // = languageX - 10. Further left the width stops at 0 instead of turning negative.
    g.drawText (inInterfaceLanguage (editorTexts::subtitle),
                std::min (languageX - 10, 150),
                0,
                std::max (0, languageX - 160),
                headerHeight,
                centredLeft,
                true);

    const auto status = statusText();
    const auto strip = statusArea.reduced (12, 4);

    if (status.isEmpty())
    {
        g.setColour (palette.panel);
        g.fillRoundedRectangle (strip.toFloat(), 4.0f);
        g.setColour (palette.rotulos);
        g.setFont (boldFont (12.0f));
        g.drawText (inInterfaceLanguage (editorTexts::neutralLine),
                    strip.getX() + 10,
                    strip.getY(),
                    strip.getWidth() - 20,
                    strip.getHeight(),
                    centredLeft,
                    true);
    }
    else
    {
        // An alpha of 41 out of 255 is about 16 %, a tint under the text drawn in the full colour.
        g.setColour (alerta.withAlpha (static_cast<juce::uint8> (41)));
        g.fillRoundedRectangle (strip.toFloat(), 4.0f);
        g.setColour (alerta);
        g.fillEllipse (static_cast<float> (strip.getX() + 10),
                       static_cast<float> (strip.getY() + strip.getHeight() / 2 - 4),
                       8.0f,
                       8.0f);
        g.setFont (boldFont (12.0f));
        // Starts 26 in: 10 to the dot, 8 for the dot, 8 of gap. The text stays on one line and may
        // be squeezed to 80 % of its width before it is cut short.
        g.drawFittedText (status + separatorDash() + inInterfaceLanguage (editorTexts::exportWarning),
                          strip.getX() + 26,
                          strip.getY(),
                          strip.getWidth() - 34,
                          strip.getHeight(),
                          centredLeft,
                          1,
                          0.8f);
    }

    g.setColour (palette.placa);
    g.fillRect (16, eqPanel.getY() - 8, 608, 1);

    auto* volume = audioProcessor.volumeParam;
    // The knob is drawn from positions between 0 and 1, so both the volume and the place of 0 dB
    // on its range are converted first.
    drawVolumeKnob (g,
                    volumeKnob.getBounds().toFloat().reduced (4.0f),
                    volume->convertTo0to1 (volume->get()),
                    palette.destacado,
                    volume->convertTo0to1 (0.0f),
                    1.0f,
                    true);

    g.setColour (palette.rotulos);
    g.setFont (boldFont (10.0f));
    // The label starts 4 above its area and takes 10, and the figure starts 10 below the area's
    // top, so 4 units lie between them.
    g.drawText (inInterfaceLanguage (editorTexts::volumeLabel),
                volumeTextArea.getX(),
                volumeTextArea.getY() - 4,
                volumeTextArea.getWidth(),
                std::min (volumeTextArea.getHeight(), 10),
                juce::Justification::centred,
                true);

    g.setColour (palette.texto);
    g.setFont (monospacedFont (13.0f));
    g.drawText (formatDecimal (volume->get(), 1) + " dB",
                volumeTextArea.getX(),
                volumeTextArea.getY() + 10,
                volumeTextArea.getWidth(),
                volumeTextArea.getHeight() - 10,
                juce::Justification::centred,
                true);

    const int mode = shownModeIndex;
    g.setFont (boldFont (13.0f));
    g.drawText (modeName (mode),
                modeTextArea.getX(),
                modeTextArea.getY(),
                modeTextArea.getWidth(),
                20,
                centredLeft,
                true);

    g.setColour (palette.rotulos);
    g.setFont (plainFont (13.0f));
    // The description gets at most three lines in 54 units; the scale of 1.0 means its letters are
    // not squeezed to fit.
    g.drawFittedText (modeDescription (mode),
                      modeTextArea.getX(),
                      modeTextArea.getY() + 20,
                      modeTextArea.getWidth(),
                      std::min (modeTextArea.getHeight() - 20, 54),
                      juce::Justification::topLeft,
                      3,
                      1.0f);

    g.setColour (palette.panel);
    g.fillRect (0, designHeight - footerHeight, designWidth, footerHeight);
    g.setColour (palette.rotulos);
    g.setFont (monospacedFont (11.0f));
    g.drawText (inInterfaceLanguage (editorTexts::footer),
                12,
                designHeight - footerHeight,
                616,
                footerHeight,
                centredLeft,
                true);
}

// Called at each tick until hostWindowFits is set. While the window has no peer it returns without
// setting the flag, so waiting uses up none of the reminders. Once they are spent, the next tick
// that still finds the host's window too small sets the flag and ends the attempts.
void VigilaEditor::fitHostWindow()
{
    auto* window = getTopLevelComponent();

    // Not on screen yet: a host may place the window in its own only after the first ticks
    // (JUCE's LV2 wrapper does, when the host is busy), and only then is there a size to tell.
    if (window->getPeer() == nullptr)
        return;

    // A window of its own (the standalone program's, or this very one) is held by no host.
    if (window == this || dynamic_cast<juce::ResizableWindow*> (window) != nullptr)
    {
        hostWindowFits = true;
        return;
    }

    // A host may keep its window smaller on purpose, scrolling it: two seconds of reminders,
    // then the window is left as the host has it.
    if (ui::hostWindow::isSmallerThan (*window) && ++hostWindowReminders <= maximumHostWindowReminders)
        ui::hostWindow::remindOfSize (*window);
    else
        hostWindowFits = true;
}

// Brings the window up to date with the processor, the settings and the palette. The timer calls
// it, and so do refreshTexts, selectMode and setNeutral, so it must stay harmless when run at any
// time and several times in a row.
void VigilaEditor::timerCallback()
{
    if (! hostWindowFits)
        fitHostWindow();

    translateStandaloneFrame();

    // The settings are shared, so they can change without a click on this button. No notification
    // is sent, which keeps the update from counting as a click.
    tipsButton.setToggleState (UserSettings::shared().tipsEnabled(), juce::dontSendNotification);

    // The generation differs when the palette has changed since applyTheme last ran, and
    // applyTheme notes the new one, so each change is taken up once.
    if (paletteGeneration() != lastThemeGeneration)
        applyTheme();

    const int mode = shownModeIndex = currentModeIndex();

    for (int i = 0; i < static_cast<int> (modeButtons.size()); ++i)
        modeButtons[static_cast<size_t> (i)].setToggleState (i == mode, juce::dontSendNotification);

    // Repaints only when something in the status line or the mode has changed. The key joins both,
    // as in "DIM|0".
    if (auto key = statusText() + "|" + juce::String (mode); key != lastStatusKey)
    {
        lastStatusKey = std::move (key);
        repaint();
    }

    // Kept apart from the repaint key, which refreshTexts resets to force a repaint: that reset
    // alone must not make a screen reader repeat an unchanged status. A status that has become
    // empty is announced as the neutral line.
    if (auto status = statusText(); status != lastAnnouncedStatus)
    {
        lastAnnouncedStatus = std::move (status);
        ui::announce (lastAnnouncedStatus.isNotEmpty() ? lastAnnouncedStatus
                                                       : inInterfaceLanguage (editorTexts::neutralLine));
    }

    eqPanel.syncWithProcessor();
}

// Sets every text again in the current language, at opening and after a language change. During
// construction the window has no peer yet, so the tick below leaves the host's window alone.
void VigilaEditor::refreshTexts()
{
    for (int i = 0; i < static_cast<int> (modeButtons.size()); ++i)
    {
        auto& button = modeButtons[static_cast<size_t> (i)];
        button.setButtonText (modeName (i));
        button.setTitle (inInterfaceLanguage (modeTitle) + ": " + modeName (i));
        ui::setTip (button, modeDescription (i));
    }

    ui::setTip (dimButton, inInterfaceLanguage (editorTexts::dimTip));
    ui::setTip (muteButton, inInterfaceLanguage (editorTexts::muteTip));
    neutralButton.setButtonText (inInterfaceLanguage (editorTexts::neutralCaption));
    ui::setTip (neutralButton, inInterfaceLanguage (editorTexts::neutralTip));
    volumeKnob.setTitle (inInterfaceLanguage (volumeTitle));
    ui::setTip (volumeKnob, inInterfaceLanguage (editorTexts::volumeTip));
    langButton.setButtonText (inInterfaceLanguage (editorTexts::languageCaption));
    langButton.setTitle (inInterfaceLanguage (languageTitle));
    ui::setTip (langButton, inInterfaceLanguage (editorTexts::languageTip));
    tipsButton.setTitle (inInterfaceLanguage (tipsTitle));
    ui::setTip (tipsButton, inInterfaceLanguage (editorTexts::tipsTip));
    aboutZone.setTitle ("VIGILA");
    ui::setTip (aboutZone, inInterfaceLanguage (editorTexts::aboutTip));
    eqPanel.refreshTexts();

    // A real key contains a "|", so this one matches none and the tick takes the status as
    // changed.
    lastStatusKey = "-";
    timerCallback();
    repaint();
}

void VigilaEditor::applyTheme()
{
    // Noted first, so that when a caller applies the theme directly, the next tick does not do it
    // again.
    lastThemeGeneration = paletteGeneration();
    lookAndFeel.applyPalette();

    if (aboutBox != nullptr)
        aboutBox->followLook();

    repaint();
}

void VigilaEditor::selectMode (int modeIndex)
{
    // The gesture tells the host that this is one complete change, which it needs to record
    // automation properly. The value goes out as 0 to 1, so the index is converted: with ten
    // modes, index 3 becomes 3 / 9.
    auto* mode = audioProcessor.modeParam;
    mode->beginChangeGesture();
    mode->setValueNotifyingHost (mode->convertTo0to1 (static_cast<float> (modeIndex)));
    mode->endChangeGesture();
    // Lights the new button and updates the texts now instead of at the timer's next tick.
    timerCallback();
}

void VigilaEditor::setNeutral()
{
    audioProcessor.resetToNeutral();
    timerCallback();
}

void VigilaEditor::showAbout()
{
    // One box at a time: a second request brings the open one to the front, without giving it the
    // keyboard.
    if (aboutBox != nullptr)
    {
        aboutBox->toFront (false);
        return;
    }

    // Inside the body, so that it scales with the window.
    aboutBox = showAboutBox (UserSettings::shared(),
                             body,
                             [this] (int result)
                             {
                                 // The box is gone before its result is handled, so that if the
                                 // handler applies a theme, applyTheme finds no box to refresh.
                                 aboutBox.reset();
                                 aboutBoxHandler (
                                     UserSettings::shared(),
                                     aboutZone,
                                     [this] { applyTheme(); },
                                     [this] { openThemeEditor(); }) (result);
                             });
}

void VigilaEditor::openThemeEditor()
{
    // A window from an earlier call goes first, because the next line destroys the editor it was
    // built around.
    themeWindow.reset();
    themeEditor = std::make_unique<ui::tema::Editor> (UserSettings::shared());
    themeEditor->onChange = [this] { applyTheme(); };
    themeEditor->onClose = [this]
    {
        // The window goes before its editor here too, and the theme is applied once both are gone,
        // so the main window shows the palette now in use.
        themeWindow.reset();
        themeEditor.reset();
        applyTheme();
    };

    // The window's close button cancels, as CANCEL does.
    themeWindow = std::make_unique<fam::VentanaTema> (*themeEditor,
                                                      *this,
                                                      [this]
                                                      {
                                                          // The window's callback can outlast the editor it
                                                          // refers to, hence the check.
                                                          if (themeEditor != nullptr)
                                                              themeEditor->cancelEditing();
                                                      });
    // Drawn in this window's look, which goes only after the theme window has gone.
    themeWindow->setLookAndFeel (&lookAndFeel);
}

void VigilaEditor::toggleLanguage()
{
    auto& settings = UserSettings::shared();
    settings.setEnglish (! settings.isEnglish());
    // JUCE's own texts change along with the setting, before refreshTexts fetches the window's
    // texts and repaints.
    ui::juceTexts::applyLanguage (settings.isEnglish());
    refreshTexts();
}

void VigilaEditor::translateStandaloneFrame()
{
    // Its menu and settings windows come and go: every tick looks at what is open. Plug-in
    // windows have no such frame.
    if (audioProcessor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    const auto english = UserSettings::shared().isEnglish();
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i))
            ui::juceTexts::translateFrame (*window, english);
}

// The tips window asks the setting each time it needs a tip, so storing it is enough. The button
// is set here so that it does not wait for a tick.
void VigilaEditor::toggleTips()
{
    auto& settings = UserSettings::shared();
    settings.setTipsEnabled (! settings.tipsEnabled());
    tipsButton.setToggleState (settings.tipsEnabled(), juce::dontSendNotification);
}
