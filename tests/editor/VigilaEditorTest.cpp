/*
 * Drives a real VigilaEditor on a processor and checks its layout, sizes, texts, clicks, tips,
 * painting and closing. Clicks travel through the controls into the processor's parameters;
 * changes come back either at once or at the next timerCallback, which tests call by hand to
 * decide when a tick happens. Language, palette and the tips setting outlive a window, so tests
 * scope them or put them back. The language is chosen before a window opens, because captions are
 * taken then; the palette after, because opening loads the stored theme.
 */
#include "editor/VigilaEditor.h"
#include "appearance/ButtonPainter.h"
#include "appearance/Palette.h"
#include "appearance/TipPainter.h"
#include "curves/Curve.h"
#include "editor/TextHelpers.h"
#include "settings/UserSettings.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/OpenEditor.h"
#include "support/PeerInput.h"
#include "support/Pictures.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace
{
    using juce::Colour;
    using juce::Rectangle;
    using pictures::sameColour;

    // The expected texts hold accents, middle dots and true minus signs. juce::String's
    // constructor from a plain char pointer is meant for ASCII, so such literals have to be
    // decoded here.
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    // Finds a mode button by its caption, which depends on the language the window opened in.
    // Tests that look up English names therefore hold a ScopedLanguage first; a name that matches
    // no button gives nullptr.
    juce::TextButton* buttonWithText (VigilaEditor& editor, const juce::String& text)
    {
        for (auto& button : editor.modeButtons)
            if (button.getButtonText() == text)
                return &button;

        return nullptr;
    }

    // The centre is taken in the component's own coordinates, so the click lands on it wherever it
    // stands and however the body is scaled.
    void clickCentre (juce::Component& component, juce::ModifierKeys modifiers = MouseEvents::leftButton())
    {
        MouseEvents (component).click (component.getLocalBounds().getCentre().toFloat(), modifiers);
    }

    TEST (EditorLayout, EveryControlSitsAtItsDesignPlace)
    {
        // Declared before the window: captions are set on opening, and changing the language later
        // doesn't alter them until refreshTexts.
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();

        // Places are in the body's coordinates at the design size of 640 x 600. The status and
        // mode text areas are plain rectangles the window paints in, not components, so just their
        // bounds can be checked.
        struct Place
        {
            const char* name;
            Rectangle<int> actual, expected;
        };

        const Place places[] = {
            { "body", editor.body.getBounds(), { 0, 0, 640, 600 } },
            { "tips", editor.tipsButton.getBounds(), { 600, 10, 28, 28 } },
            { "language", editor.langButton.getBounds(), { 562, 10, 34, 28 } },
            { "about", editor.aboutZone.getBounds(), { 0, 0, 172, 48 } },
            { "status", editor.statusArea, { 0, 48, 640, 34 } },
            { "mode text", editor.modeTextArea, { 16, 200, 422, 98 } },
            { "knob", editor.volumeKnob.getBounds(), { 489, 96, 100, 100 } },
            { "volume text", editor.volumeTextArea, { 454, 196, 170, 18 } },
            { "DIM", editor.dimButton.getBounds(), { 454, 222, 82, 32 } },
            { "MUTE", editor.muteButton.getBounds(), { 542, 222, 82, 32 } },
            { "NEUTRAL", editor.neutralButton.getBounds(), { 454, 260, 170, 32 } },
            { "correction panel", editor.eqPanel.getBounds(), { 16, 326, 608, 236 } },
        };

        for (const auto& place : places)
            EXPECT_EQ (place.actual, place.expected) << place.name;

        // Bounds are relative to the parent, so the places above mean something only if the parent
        // is the body. A control added straight to the editor could pass them and still not be
        // scaled with the rest.
        for (auto* control : std::initializer_list<juce::Component*>{ &editor.tipsButton,
                                                                      &editor.langButton,
                                                                      &editor.aboutZone,
                                                                      &editor.volumeKnob,
                                                                      &editor.dimButton,
                                                                      &editor.muteButton,
                                                                      &editor.neutralButton,
                                                                      &editor.eqPanel })
        {
            EXPECT_EQ (control->getParentComponent(), &editor.body);
            EXPECT_TRUE (control->isVisible());
        }

        // The order on screen differs from the order of the modes: SMALL SPEAKER is mode 7 but
        // ends the first row, after SWAP L/R, which is mode 3. The buttons are therefore looked up
        // by caption and not by index.
        const char* rows[2][5] = {
            { "STEREO", "MONO", "SIDE", "SWAP L/R", "SMALL SPEAKER" },
            { "LEFT ONLY", "RIGHT ONLY", "LOWS", "MIDS", "HIGHS" },
        };

        for (int row = 0; row < 2; ++row)
        {
            for (int column = 0; column < 5; ++column)
            {
                SCOPED_TRACE (rows[row][column]);
                auto* button = buttonWithText (editor, rows[row][column]);
                ASSERT_NE (button, nullptr);
                // Buttons of 79 x 40 with gaps of 6 give steps of 85 and 46. The last column runs
                // from 16 + 4 * 85 = 356 to 435, and the second row starts at 96 + 46 = 142.
                EXPECT_EQ (button->getBounds(), Rectangle<int> (16 + 85 * column, 96 + 46 * row, 79, 40));
                EXPECT_EQ (button->getParentComponent(), &editor.body);
                EXPECT_TRUE (button->isVisible());
            }
        }
    }

    TEST (EditorSize, TheBodyIsScaledByTheWindowWidthAlone)
    {
        OpenEditor open;
        auto& editor = open.editor();

        struct ScaleCase
        {
            int width, height;
            float scale;
        };

        // The last is a host forcing another aspect ratio: the body is cut off at the bottom.
        const ScaleCase cases[] = { { 640, 600, 1.0f },
                                    { 512, 480, 0.8f },
                                    { 1280, 1200, 2.0f },
                                    { 960, 600, 1.5f } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
            // setSize doesn't go through the resize limits, so 960 x 600 arrives as asked. The
            // scale is 960 / 640 = 1.5, which makes the body 900 high in a window of 600.
            editor.setSize (c.width, c.height);

            // getLocalArea applies the body's transform and so gives the size seen in the window.
            // getBounds leaves the transform out, which is why the body and the knob below keep
            // their design bounds at each scale.
            const auto shown = editor.getLocalArea (&editor.body, editor.body.getLocalBounds()).toFloat();
            EXPECT_NEAR (shown.getWidth(), 640.0f * c.scale, 0.01f);
            EXPECT_NEAR (shown.getHeight(), 600.0f * c.scale, 0.01f);
            EXPECT_EQ (shown.getPosition(), juce::Point<float>());
            EXPECT_EQ (editor.body.getBounds(), Rectangle<int> (0, 0, 640, 600));
            EXPECT_EQ (editor.volumeKnob.getBounds(), Rectangle<int> (489, 96, 100, 100));

            // The size is stored as it was set, even at another aspect ratio: 960 x 600 is kept as
            // 960 and 600. The height is worked out anew when a window reopens.
            EXPECT_EQ (open.processor().lastEditorWidth.load(), c.width);
            EXPECT_EQ (open.processor().lastEditorHeight.load(), c.height);
        }
    }

    TEST (EditorSize, TheUserResizesWithinLimitsAtTheDesignAspectRatio)
    {
        OpenEditor open;
        auto& editor = open.editor();

        EXPECT_TRUE (editor.isResizable());

        struct LimitCase
        {
            Rectangle<int> asked;
            int width, height;
        };

        // The limits are 0.8 and 2 times the design size: 512 x 480 and 1280 x 1200. A request
        // outside them is brought to the nearest limit, and 960 x 900, which already has the ratio
        // of 16 to 15, passes unchanged.
        const LimitCase cases[] = {
            { { 0, 0, 4000, 3750 }, 1280, 1200 },
            { { 0, 0, 100, 94 }, 512, 480 },
            { { 0, 0, 960, 900 }, 960, 900 },
        };

        for (const auto& c : cases)
        {
            // Unlike setSize, this goes through the editor's constrainer, as a drag on the
            // window's corner does.
            editor.setBoundsConstrained (c.asked);
            EXPECT_EQ (editor.getWidth(), c.width);
            EXPECT_EQ (editor.getHeight(), c.height);
        }
    }

    TEST (EditorSize, AWindowReopensAtTheLastSizeItsProcessorKnows)
    {
        struct StoredCase
        {
            int storedWidth, storedHeight;
            int width, height;
        };

        // Both numbers must be above 0 and the width must lie between 512 and 1280; otherwise the
        // window opens at 640 x 600. A width out of range isn't moved to the limit: 400 gives 640,
        // not 512. Beyond being positive the stored height doesn't count, so 1280 x 5 opens at
        // 1280 x 1200.
        const StoredCase cases[] = {
            { 800, 600, 800, 750 },   // the height follows the width
            { 800, 750, 800, 750 },   //
            { 530, 480, 530, 497 },   // 496.875 rounds up
            { 1280, 5, 1280, 1200 },  //
            { 512, 9999, 512, 480 },  //
            { 0, 0, 640, 600 },       // nothing known
            { 800, 0, 640, 600 },     //
            { -800, 750, 640, 600 },  //
            { 400, 375, 640, 600 },   // below the limits
            { 1400, 1312, 640, 600 }, // above them
        };

        OpenEditor open;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.storedWidth) + " x " + juce::String (c.storedHeight));
            // Closed before the numbers are written, because an open editor stores its own size in
            // the same two fields whenever it is resized.
            open.close();
            open.processor().lastEditorWidth = c.storedWidth;
            open.processor().lastEditorHeight = c.storedHeight;
            open.open();

            EXPECT_EQ (open.editor().getWidth(), c.width);
            EXPECT_EQ (open.editor().getHeight(), c.height);
        }

        // A size the user chose comes back with the next window.
        open.editor().setSize (960, 900);
        open.open();
        EXPECT_EQ (open.editor().getBounds(), Rectangle<int> (0, 0, 960, 900));
    }

    TEST (EditorSize, ImpossibleSizesAreNotRemembered)
    {
        OpenEditor open;
        open.editor().setSize (800, 750);

        // 800 / 640 = 1.25. It is asserted because the comparison in the loop means nothing if the
        // starting scale is wrong.
        const auto scale = open.editor().body.getTransform();
        ASSERT_EQ (scale, juce::AffineTransform::scale (1.25f));

        // The sizes are applied one after another to the same window, and after each the processor
        // must still hold the 800 x 750 set at the start. One impossible side is enough: 20001 x
        // 750 isn't stored either.
        for (const auto& size :
             { juce::Point<int> (0, 750), juce::Point<int> (800, 0), juce::Point<int> (20001, 750) })
        {
            open.editor().setSize (size.x, size.y);
            EXPECT_EQ (open.processor().lastEditorWidth.load(), 800);
            EXPECT_EQ (open.processor().lastEditorHeight.load(), 750);

            // A window of no width keeps the last scale: one of 0 has no inverse, and the mouse
            // could not be mapped through it.
            if (size.x == 0)
            {
                EXPECT_EQ (open.editor().body.getTransform(), scale);
            }
        }
    }

    TEST (EditorStatus, TheStatusTextNamesEverythingThatChangesTheSound)
    {
        struct StatusCase
        {
            bool english;
            int mode;
            bool dim, mute, headphones;
            float volumeDb;
            const char* expected;
        };

        // The parts come in a fixed order, joined by middle dots: mode, DIM, MUTE, headphones,
        // volume. Mode 0 adds nothing, and the volume is left out at exactly 0 dB, so an empty
        // text means neutral. DIM, MUTE and the decimal comma are the same in both languages.
        const StatusCase cases[] = {
            { true, 0, false, false, false, 0.0f, "" },
            { false, 0, false, false, false, 0.0f, "" },
            { true, 1, true, false, false, -6.0f, "MONO · DIM · −6,0 dB" },
            { false, 1, true, false, false, -6.0f, "MONO · DIM · −6,0 dB" },
            // Not exactly 0 dB, so not neutral, although it reads as zero.
            { true, 0, false, false, false, 0.04f, "0,0 dB" },
            { true, 0, false, false, false, -0.04f, "0,0 dB" },
            { true, 7, false, true, true, 12.0f, "SMALL SPEAKER · MUTE · HEADPHONES · 12,0 dB" },
            { false, 7, false, true, true, 12.0f, "UNA VÍA · MUTE · AURICULARES · 12,0 dB" },
            { false, 3, true, true, false, -60.0f, "INVERTIR L/R · DIM · MUTE · −60,0 dB" },
            { false, 0, false, false, true, 0.0f, "AURICULARES" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.expected);
            const ScopedLanguage language (c.english);
            // A static function that takes its values as arguments, so no window is opened. The
            // language is the one input it takes from outside, which is why each row sets it
            // first.
            EXPECT_EQ (VigilaEditor::statusTextFor (c.mode, c.dim, c.mute, c.headphones, c.volumeDb),
                       utf8 (c.expected));
        }
    }

    TEST (EditorStatus, TheWindowReadsTheStatusFromTheParameters)
    {
        const ScopedLanguage english (true);
        OpenEditor open;

        EXPECT_EQ (open.editor().statusText(), "");

        open.setParameter ("mode", 1.0f);
        open.setParameter ("dim", 1.0f);
        open.setParameter ("volume", -6.0f);
        open.editor().timerCallback();
        EXPECT_EQ (open.editor().statusText(), utf8 ("MONO · DIM · −6,0 dB"));

        // No tick is needed here: the headphones state is read when the text is built. The mode
        // differs, since the text keeps the one the last tick read, as
        // AFramePaintedBetweenTwoTicksShowsOneMode checks.
        open.setParameter ("headphones", 1.0f);
        EXPECT_EQ (open.editor().statusText(), utf8 ("MONO · DIM · HEADPHONES · −6,0 dB"));
    }

    TEST (EditorClicks, AModeButtonSetsTheModeInOneGestureAndLightsAtOnce)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();
        // Declared after the window, so it is destroyed while the processor that owns the
        // parameter still exists.
        GestureLog log (*open.processor().modeParam);

        clickCentre (*buttonWithText (editor, "MONO"));

        // No tick runs between the click and these checks, so the click itself has to set the
        // parameter, light the button and bring the status up to date. One begin and one end, with
        // no change outside them, let a host record the click as a single edit.
        EXPECT_EQ (open.processor().modeParam->getIndex(), 1);
        EXPECT_EQ (log.begins, 1);
        EXPECT_EQ (log.ends, 1);
        EXPECT_EQ (log.changesOutsideGesture, 0);
        EXPECT_TRUE (buttonWithText (editor, "MONO")->getToggleState());
        EXPECT_FALSE (buttonWithText (editor, "STEREO")->getToggleState());
        EXPECT_EQ (editor.lastStatusKey, "MONO|1");

        // The lit button again: the same value, nothing changes.
        clickCentre (*buttonWithText (editor, "MONO"));
        // A toggling button would go dark here. The click still opens and closes a gesture, so the
        // counts reach two although the value stays the same.
        EXPECT_EQ (open.processor().modeParam->getIndex(), 1);
        EXPECT_TRUE (buttonWithText (editor, "MONO")->getToggleState());
        EXPECT_EQ (log.begins, 2);
        EXPECT_EQ (log.ends, 2);
    }

    // Return and Space click a button that holds the keyboard focus: no control may keep it
    // after a click, nor get it by a click on something near it.
    TEST (EditorClicks, NoControlKeepsTheFocusSoReturnNeverClicksOne)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();
        // JUCE gives the keyboard focus only to components that are showing, so without this the
        // test would pass without testing anything.
        open.show();
        PeerInput input;
        open.setParameter ("mode", 1.0f);

        const std::initializer_list<juce::Component*> controls = {
            buttonWithText (editor, "MONO"),
            &editor.dimButton,
            &editor.muteButton,
            &editor.volumeKnob,
        };

        for (auto* control : controls)
        {
            SCOPED_TRACE (control->getName() + " " + control->getTitle());
            input.click (*control);
            // Taken after the click, because the click may itself change a parameter: DIM and MUTE
            // toggle. What has to stay the same is the state from here on, while the keys arrive.
            const auto state = open.processor().parameters.copyState().toXmlString();

            for (const int key : { juce::KeyPress::returnKey, juce::KeyPress::spaceKey })
                input.key (editor, juce::KeyPress (key));

            // The window itself may have the keyboard, for Tab to start from; no control has.
            const auto* focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_TRUE (focused == nullptr || focused == &editor);
            EXPECT_EQ (open.processor().parameters.copyState().toXmlString(), state);
        }
    }

    // A field being typed in is let go, and what it holds applied, by a press anywhere else in
    // the window: a control, the window's own background, the panel around the fields.
    TEST (EditorClicks, APressElsewhereInTheWindowLetsGoOfAField)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();
        auto& panel = editor.eqPanel;
        open.show();
        PeerInput input;

        // An empty point stands for the centre of the component; the loop turns it into one. A
        // real point is in that component's own coordinates.
        struct Place
        {
            const char* what;
            juce::Component* component;
            juce::Point<float> at;
        };
        // The header point at x 300, y 10 lies between the about zone, which ends at 172, and the
        // language button, which starts at 562. No control is under it, so the press reaches the
        // window's background.
        const Place places[] = {
            { "MONO", buttonWithText (editor, "MONO"), {} },
            { "the knob", &editor.volumeKnob, {} },
            { "the header's background", &editor, { 300.0f, 10.0f } },
            { "the panel's title", &panel, panel.getTitleArea().getCentre().toFloat() },
        };

        // Goes down by 1 with each place, from -1 to -4, so a value left over from an earlier
        // round can't pass for the one just typed.
        double gain = -1.0;

        for (const auto& place : places)
        {
            SCOPED_TRACE (place.what);
            // Each round starts from a fresh curve whose band has a gain of 2, a value that is
            // never typed. Choosing band 0 makes the gain field edit that band.
            open.processor().setCurve ({ 0.0, { { true, vigila::bell, 1000, 2, 1 } } }, "Mine");
            panel.selectBand (0);

            input.click (panel.gainEditor);
            ASSERT_TRUE (panel.gainEditor.hasKeyboardFocus (true));
            // Typed with the plain ASCII minus of a keyboard. Once applied, the field shows the
            // same number as formatDecimal writes it, with the true minus sign and a comma.
            input.type (panel.gainEditor, juce::String (gain));

            const auto at =
                place.at.isOrigin() ? place.component->getLocalBounds().getCentre().toFloat() : place.at;
            // Press and release are sent apart because the press is what should take the focus
            // from the field. The pending messages are then handled, so that whatever the press
            // left queued is done before the checks.
            input.press (*place.component, at);
            input.release (*place.component, at);
            dispatchPendingMessages();

            EXPECT_FALSE (panel.gainEditor.hasKeyboardFocus (true));
            EXPECT_DOUBLE_EQ (open.processor().getCurve().bands.at (0).gain, gain);
            EXPECT_EQ (panel.gainEditor.getText(), formatDecimal (gain, 1));
            gain -= 1.0;
        }
    }

    TEST (EditorClicks, AutomationLightsTheModeButtonAtTheNextTick)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();

        // A change made outside the window doesn't light the button by itself; the tick does. A
        // click needs no tick, as the test of the mode buttons shows.
        open.setParameter ("mode", 9.0f);
        EXPECT_FALSE (buttonWithText (editor, "HIGHS")->getToggleState());

        editor.timerCallback();
        EXPECT_TRUE (buttonWithText (editor, "HIGHS")->getToggleState());

        // Exactly one button is lit: the comparison is true for HIGHS and false for the other
        // nine.
        for (auto& button : editor.modeButtons)
            EXPECT_EQ (button.getToggleState(), &button == buttonWithText (editor, "HIGHS"));

        // Clicking never toggles a mode button by itself.
        for (auto& button : editor.modeButtons)
            EXPECT_FALSE (button.getClickingTogglesState());
    }

    // A host automates the mode between two ticks and the window paints in between: the lit
    // button, the status strip and the mode's name and description show one and the same mode,
    // the one the last tick read, and all move on together at the next.
    TEST (EditorRefresh, AFramePaintedBetweenTwoTicksShowsOneMode)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();
        open.setParameter ("mode", 1.0f);
        editor.timerCallback();
        const auto shown = pictures::render (editor);

        open.setParameter ("mode", 2.0f);
        // Rendered after the mode has changed but before the tick. Painting from the parameter
        // instead of the mode last read would show SIDE in one place and MONO in another.
        const auto between = pictures::render (editor);

        EXPECT_TRUE (buttonWithText (editor, "MONO")->getToggleState());
        EXPECT_EQ (editor.statusText(), "MONO");
        EXPECT_TRUE (pictures::samePicture (between, shown));

        editor.timerCallback();
        EXPECT_TRUE (buttonWithText (editor, "SIDE")->getToggleState());
        EXPECT_EQ (editor.statusText(), "SIDE");
        // Shows that the comparison above can fail: once the tick has read SIDE, the picture does
        // differ.
        EXPECT_FALSE (pictures::samePicture (pictures::render (editor), shown));
    }

    TEST (EditorRefresh, TheTickBringsTheCorrectionPanelUpToDate)
    {
        OpenEditor open;
        auto& panel = open.editor().eqPanel;

        // The curve goes straight to the processor, past the panel. The check that the field
        // doesn't show the new preamp yet proves that the tick brings it, and not setCurve.
        open.processor().setCurve ({ -4.5, { { true, vigila::bell, 1000.0, -3.0, 1.0 } } }, "HD 650");
        open.setParameter ("headphones", 1.0f);
        EXPECT_NE (panel.preampEditor.getText(), utf8 ("−4,5"));

        open.editor().timerCallback();
        EXPECT_EQ (panel.preampEditor.getText(), utf8 ("−4,5"));
        // The headphones parameter is the switch of the correction, so the button and the graph
        // must both follow it.
        EXPECT_TRUE (panel.correctButton.getToggleState());
        EXPECT_TRUE (panel.graph.correctionOn);
    }

    // Tips and themes are shared by every window of the process.
    TEST (EditorRefresh, TipsAndAThemeChosenInAnotherWindowShowAtTheNextTick)
    {
        OpenEditor open;
        auto& editor = open.editor();
        // One object for the whole process. The test relies on tips being on at the start, which
        // holds only if earlier tests have put the setting back.
        auto& settings = UserSettings::shared();
        ASSERT_TRUE (settings.tipsEnabled());
        EXPECT_TRUE (editor.tipsButton.getToggleState());

        settings.setTipsEnabled (false);
        setCurrentPalette (pictures::lightTheme());
        editor.timerCallback();

        EXPECT_FALSE (editor.tipsButton.getToggleState());
        // The generation tells the window that the palette has changed since it last took its
        // colours. After the tick the two numbers agree, and the look-and-feel holds the new
        // button colour.
        EXPECT_EQ (editor.lastThemeGeneration, paletteGeneration());
        EXPECT_EQ (editor.lookAndFeel.findColour (juce::TextButton::buttonColourId),
                   pictures::lightTheme().placa);

        // Puts both shared settings back for later tests, and at the same time checks the way
        // back: the next tick lights the button and restores the colours.
        settings.setTipsEnabled (true);
        setCurrentPalette (turquesaPalette);
        editor.timerCallback();
        EXPECT_TRUE (editor.tipsButton.getToggleState());
        EXPECT_EQ (editor.lookAndFeel.findColour (juce::TextButton::buttonColourId), turquesaPalette.placa);
    }

    TEST (EditorTips, WithTipsOffOnlyTheTipsButtonKeepsItsTip)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();
        open.show();
        editor.toFront (true);
        // Tips are empty while the process is in the background, so without the foreground the
        // checks for an empty tip would pass for the wrong reason.
        ASSERT_TRUE (runMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));

        auto& tips = editor.tipsWindow;
        EXPECT_EQ (tips.getTipFor (editor.dimButton), editor.dimButton.getTooltip());
        EXPECT_EQ (tips.getTipFor (editor.aboutZone), "About VIGILA");

        // No tick follows: the tips window reads the setting when it is asked for a tip, while the
        // look of the tips button waits for the next tick.
        UserSettings::shared().setTipsEnabled (false);
        EXPECT_EQ (tips.getTipFor (editor.tipsButton), "Turns the tips on or off");

        for (auto* other : std::initializer_list<juce::Component*>{ &editor.dimButton,
                                                                    &editor.volumeKnob,
                                                                    &editor.aboutZone,
                                                                    &editor.modeButtons[3] })
            EXPECT_EQ (tips.getTipFor (*other), "");

        UserSettings::shared().setTipsEnabled (true);
    }

    // Every tip of the window, shown by the window's own tips as the mouse would, in both
    // languages, at the largest and the smallest window: whole, at one size, inside the window.
    TEST (EditorTips, EveryTipShowsWholeAtOneSizeWithinTheWindow)
    {
        for (const bool english : { true, false })
        {
            const ScopedLanguage language (english);
            OpenEditor open;
            auto& editor = open.editor();
            open.show();

            for (const auto& size :
                 { juce::Point<int> (640, 600),
                   juce::Point<int> (VigilaEditor::minimumWidth, VigilaEditor::minimumHeight) })
            {
                editor.setSize (size.x, size.y);
                std::vector<juce::Component*> tipped;
                // Walks the tree of components from the editor down and keeps those with a tip
                // that isn't empty. It is a std::function because the lambda calls itself by name,
                // which a plain auto lambda can't do.
                std::function<void (juce::Component&)> collect = [&] (juce::Component& component)
                {
                    if (auto* client = dynamic_cast<juce::TooltipClient*> (&component);
                        client != nullptr && client->getTooltip().isNotEmpty())
                        tipped.push_back (&component);

                    for (auto* child : component.getChildren())
                        collect (*child);
                };
                collect (editor);
                // Guards against a walk that finds nothing and so checks nothing. The ten mode
                // buttons and the seven other controls named in EditorTexts make 17, so further
                // tips must be found as well. It also keeps the shortest and longest below from
                // being read out of an empty list.
                ASSERT_GT (tipped.size(), 20u);

                for (auto* component : tipped)
                {
                    const auto tip = dynamic_cast<juce::TooltipClient*> (component)->getTooltip();
                    SCOPED_TRACE (tip);
                    // The place is given in screen coordinates, as for a real mouse. The plate's
                    // bounds are relative to the window it lies in, so they can be compared
                    // directly with the editor's local bounds.
                    editor.tipsWindow.displayTip (component->getScreenBounds().getCentre(), tip);
                    const auto plate = editor.tipsWindow.getBounds();
                    EXPECT_TRUE (editor.getLocalBounds().contains (plate)) << plate.toString();

                    const auto image = pictures::render (editor.tipsWindow);
                    // The smallest rectangle around the pixels in the text colour. The outermost
                    // pixel on each side is left out of the search, so the edge of the plate can't
                    // count as text.
                    const auto ink =
                        pictures::inkBounds (image, currentPalette().texto, image.getBounds().reduced (1));
                    // Works back from the height of the plate to its number of lines, at 13 pixels
                    // a line. The same 13 is used for both window sizes: tips aren't scaled down
                    // with the body.
                    const int lines =
                        (plate.getHeight() - 2 * ui::tipVerticalMargin - ui::tipDescenderRoom) / 13;
                    EXPECT_GE (lines, 1);
                    // The ink must reach from the first line to the last: three lines need at
                    // least 2 * 13 + 8 = 34 pixels. A text that was cut short on a plate of full
                    // height would fail here.
                    EXPECT_GE (ink.getHeight(), (lines - 1) * 13 + 8);
                    EXPECT_TRUE (image.getBounds()
                                     .reduced (ui::tipHorizontalMargin - 1, ui::tipVerticalMargin - 1)
                                     .contains (ink))
                        << ink.toString() << " on " << image.getBounds().toString();
                    editor.tipsWindow.hideTip();
                }

                // To look at: the window with its shortest and its longest tip.
                const auto tipLength = [] (juce::Component* component)
                { return dynamic_cast<juce::TooltipClient*> (component)->getTooltip().length(); };
                // Compares the lengths of the tips, not the pointers. The results are iterators
                // into the list, which therefore must not change while they are in use.
                const auto [shortest, longest] =
                    std::minmax_element (tipped.begin(),
                                         tipped.end(),
                                         [&] (auto* a, auto* b) { return tipLength (a) < tipLength (b); });

                for (auto* component : { *shortest, *longest })
                {
                    editor.tipsWindow.displayTip (
                        component->getScreenBounds().getCentre(),
                        dynamic_cast<juce::TooltipClient*> (component)->getTooltip());
                    EXPECT_TRUE (pictures::savePicture (
                        pictures::render (editor),
                        juce::String ("tip-") + (english ? "en-" : "es-")
                            + (component == *shortest ? "shortest-" : "longest-") + juce::String (size.x)));
                    editor.tipsWindow.hideTip();
                }
            }
        }
    }

    TEST (EditorClicks, NeutralResetsEveryParameterTheCorrectionIncluded)
    {
        OpenEditor open;
        auto& processor = open.processor();
        processor.setCurve ({ -3.0, { { true, vigila::bell, 1000.0, -3.0, 1.0 } } }, "K701");

        open.setParameter ("mode", 2.0f);
        open.setParameter ("dim", 1.0f);
        open.setParameter ("mute", 1.0f);
        open.setParameter ("volume", -12.0f);
        open.setParameter ("headphones", 1.0f);
        open.editor().timerCallback();

        // Each log is held by pointer, so it keeps its address while the vector grows. The logs
        // are made after the parameters have been set up, so they count the click on NEUTRAL
        // alone.
        std::vector<std::unique_ptr<GestureLog>> logs;

        for (auto* parameter : processor.getParameters())
            logs.push_back (std::make_unique<GestureLog> (*parameter));

        clickCentre (open.editor().neutralButton);

        EXPECT_EQ (processor.modeParam->getIndex(), 0);
        EXPECT_FALSE (processor.dimParam->get());
        EXPECT_FALSE (processor.muteParam->get());
        EXPECT_EQ (processor.volumeParam->get(), 0.0f);
        EXPECT_FALSE (processor.headphonesParam->get());
        // NEUTRAL switches the correction off but doesn't unload the curve, so the user can switch
        // it on again.
        EXPECT_EQ (processor.getCurveName(), "K701");

        // Each parameter gets one complete gesture of its own, so a host that records automation
        // sees the whole reset.
        for (const auto& log : logs)
        {
            EXPECT_EQ (log->begins, 1);
            EXPECT_EQ (log->ends, 1);
            EXPECT_EQ (log->changesOutsideGesture, 0);
        }

        EXPECT_EQ (open.editor().statusText(), "");
        EXPECT_EQ (open.editor().lastStatusKey, "|0");
        EXPECT_TRUE (open.editor().modeButtons[0].getToggleState());
    }

    TEST (EditorClicks, DimAndMuteFollowTheirParametersBothWays)
    {
        OpenEditor open;
        auto& editor = open.editor();
        GestureLog dimLog (*open.processor().dimParam);

        // DIM toggles, unlike a mode button: the first click switches it on and the second one
        // off.
        clickCentre (editor.dimButton);
        EXPECT_TRUE (open.processor().dimParam->get());
        EXPECT_EQ (dimLog.begins, 1);
        EXPECT_EQ (dimLog.ends, 1);
        EXPECT_EQ (dimLog.changesOutsideGesture, 0);

        clickCentre (editor.dimButton);
        EXPECT_FALSE (open.processor().dimParam->get());

        // No tick is called: these two buttons follow their parameters at once, while the mode
        // buttons wait for timerCallback.
        open.setParameter ("mute", 1.0f);
        EXPECT_TRUE (editor.muteButton.getToggleState());
        open.setParameter ("mute", 0.0f);
        EXPECT_FALSE (editor.muteButton.getToggleState());
    }

    // The captions and tips as the user reads them, in both languages.
    TEST (EditorTexts, EveryCaptionAndTipInBothLanguages)
    {
        struct TextCase
        {
            bool english;
            const char* neutralCaption;
            const char* languageCaption;
            const char* dimTip;
            const char* muteTip;
            const char* neutralTip;
            const char* volumeTip;
            const char* languageTip;
            const char* tipsTip;
            const char* aboutTip;
        };

        const TextCase cases[] = {
            { true,
              "NEUTRAL",
              "EN",
              "Lowers 20 dB, to talk or rest without losing your volume setting",
              "Silence",
              "STEREO, no DIM or MUTE and 0 dB: VIGILA stops changing the sound",
              "Listening volume\nDrag · Shift + drag = fine · double-click = 0 dB",
              "Language: English (click for Spanish)",
              "Turns the tips on or off",
              "About VIGILA" },
            { false,
              "NEUTRO",
              "ES",
              "Baja 20 dB, para hablar o descansar sin perder dónde estaba el volumen",
              "Silencio",
              "ESTÉREO, sin DIM ni MUTE y 0 dB: VIGILA deja de cambiar el sonido",
              "Volumen de escucha\nArrastrar · Shift + arrastrar = fino · doble clic = 0 dB",
              "Idioma: español (pulsa para inglés)",
              "Enciende o apaga las ayudas",
              "Acerca de VIGILA" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.english ? "English" : "Spanish");
            // Has to come before the window, which takes its captions and tips from the language
            // in force when it opens.
            const ScopedLanguage language (c.english);
            OpenEditor open;
            auto& editor = open.editor();

            EXPECT_EQ (editor.dimButton.getButtonText(), "DIM");
            EXPECT_EQ (editor.muteButton.getButtonText(), "MUTE");
            EXPECT_EQ (editor.tipsButton.getButtonText(), "?");
            EXPECT_EQ (editor.neutralButton.getButtonText(), utf8 (c.neutralCaption));
            EXPECT_EQ (editor.langButton.getButtonText(), utf8 (c.languageCaption));

            EXPECT_EQ (editor.dimButton.getTooltip(), utf8 (c.dimTip));
            EXPECT_EQ (editor.muteButton.getTooltip(), utf8 (c.muteTip));
            EXPECT_EQ (editor.neutralButton.getTooltip(), utf8 (c.neutralTip));
            EXPECT_EQ (editor.volumeKnob.getTooltip(), utf8 (c.volumeTip));
            EXPECT_EQ (editor.langButton.getTooltip(), utf8 (c.languageTip));
            EXPECT_EQ (editor.tipsButton.getTooltip(), utf8 (c.tipsTip));
            EXPECT_EQ (editor.aboutZone.getTooltip(), utf8 (c.aboutTip));
        }
    }

    TEST (EditorTexts, EveryModeButtonShowsItsNameAndDescribesItselfInItsTip)
    {
        struct ModeCase
        {
            const char* english;
            const char* spanish;
            const char* englishTip;
            const char* spanishTip;
        };

        // In the order of the mode parameter, which is also the order of modeButtons: entry 1 is
        // MONO, entry 7 SMALL SPEAKER. It isn't the order on screen, where SMALL SPEAKER ends the
        // first row. A new mode must keep both lists in step.
        const ModeCase modes[] = {
            { "STEREO",
              "ESTÉREO",
              "Both channels as they are, without changing the mix.",
              "Los dos canales tal cual, sin cambiar la mezcla." },
            { "MONO",
              "MONO",
              "Both channels summed, like a phone or a bar speaker. If something disappears or sounds hollow, "
              "there is a phase problem.",
              "Los dos canales sumados, como en un móvil o un altavoz de bar. Si algo desaparece o suena hueco, "
              "hay un problema de fase." },
            { "SIDE",
              "SIDE",
              "Only the difference between L and R: what mono loses. A centred vocal and bass disappear.",
              "Solo la diferencia entre L y R: lo que se pierde en mono. La voz y el bajo centrados "
              "desaparecen." },
            { "SWAP L/R",
              "INVERTIR L/R",
              "Channels swapped: if the mix still leans to the same side, the room or the speakers are to "
              "blame.",
              "Canales cambiados: si la mezcla sigue tirando al mismo lado, la culpa es de la sala o de los "
              "altavoces." },
            { "LEFT ONLY",
              "SOLO L",
              "Only the left channel, on both sides.",
              "Solo el canal izquierdo, por los dos lados." },
            { "RIGHT ONLY",
              "SOLO R",
              "Only the right channel, on both sides.",
              "Solo el canal derecho, por los dos lados." },
            { "LOWS",
              "GRAVES",
              "Only what is below 120 Hz, in mono: the bass and the kick, nothing else.",
              "Solo lo que hay por debajo de 120 Hz, en mono: el bajo y el bombo, sin nada más." },
            { "SMALL SPEAKER",
              "UNA VÍA",
              "Mono from 200 Hz to 5 kHz, like a small speaker: is the vocal clear? Can you still hear the "
              "bass?",
              "Mono de 200 Hz a 5 kHz, como un altavoz pequeño: ¿se entiende la voz?, ¿se sigue oyendo el "
              "bajo?" },
            { "MIDS",
              "MEDIOS",
              "Only 120 Hz to 5 kHz, in stereo: vocals, guitars and keys, with no lows or highs covering them.",
              "Solo de 120 Hz a 5 kHz, en estéreo: voces, guitarras y teclados, sin graves ni agudos que los "
              "tapen." },
            { "HIGHS",
              "AGUDOS",
              "Only above 5 kHz, in stereo: cymbals, sibilance, air and noise hiding in the mix.",
              "Solo por encima de 5 kHz, en estéreo: platos, eses, brillo y ruido que se esconden en la "
              "mezcla." },
        };

        for (const bool english : { true, false })
        {
            const ScopedLanguage language (english);
            OpenEditor open;

            for (size_t i = 0; i < std::size (modes); ++i)
            {
                SCOPED_TRACE (modes[i].english);
                auto& button = open.editor().modeButtons[i];
                EXPECT_EQ (button.getButtonText(), utf8 (english ? modes[i].english : modes[i].spanish));
                EXPECT_EQ (button.getTooltip(), utf8 (english ? modes[i].englishTip : modes[i].spanishTip));

                // Whole and unsqueezed, on two lines where one is too short.
                const auto text = button.getButtonText();
                // Lays the caption out with the font and size the button has, so a translation
                // that is too long fails here and not just in a picture.
                const auto layout = ui::layoutDotCaption (ui::buttonCaptionFont (text),
                                                          text,
                                                          button.getWidth(),
                                                          button.getHeight());
                EXPECT_FALSE (layout.isCut);
                // dotButtonWidthFor with a width of 0 is what a button needs besides its caption.
                // Taken from the button's 79 pixels, it leaves the room the caption must fit in.
                EXPECT_LE (layout.width,
                           static_cast<float> (button.getWidth()) - ui::dotButtonWidthFor (0.0f));
            }
        }
    }

    TEST (EditorTexts, RefreshingTheTextsFollowsANewLanguage)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();

        // Changes the language under an open window. The captions stay English until refreshTexts
        // is called, which then has to reach the correction panel too.
        const ScopedLanguage spanish (false);
        EXPECT_EQ (editor.neutralButton.getButtonText(), "NEUTRAL");

        editor.refreshTexts();
        EXPECT_EQ (editor.neutralButton.getButtonText(), "NEUTRO");
        EXPECT_EQ (editor.langButton.getButtonText(), "ES");
        EXPECT_EQ (editor.modeButtons[7].getButtonText(), utf8 ("UNA VÍA"));
        EXPECT_EQ (editor.eqPanel.correctButton.getButtonText(), "CORREGIR");
        EXPECT_EQ (editor.lastStatusKey, "|0");
    }

    TEST (EditorPicture, TheStatusStripIsInTheAlertColourOnlyWhenNotNeutral)
    {
        for (const auto& palette : { turquesaPalette, pictures::lightTheme() })
        {
            // Opening a window loads the stored theme; the palette shown here comes after.
            OpenEditor open;
            const pictures::ScopedPalette shown (palette);
            auto& editor = open.editor();

            // A corner of the strip that no text reaches, and the centre of the alert's dot.
            const juce::Point<int> plain (600, 54), dot (26, 65);

            auto image = pictures::render (editor);
            EXPECT_TRUE (sameColour (image.getPixelAt (plain.x, plain.y), palette.panel));
            EXPECT_TRUE (sameColour (image.getPixelAt (dot.x, 54), palette.panel));

            // Muting is enough to leave neutral. The picture is rendered without a tick, so the
            // strip has to read this parameter when it paints.
            open.setParameter ("mute", 1.0f);
            image = pictures::render (editor);
            // The alert colour lies over the background at an alpha of 41 out of 255, about 16 %.
            // The cast picks the withAlpha that takes a byte; the one that takes a float expects 0
            // to 1.
            EXPECT_TRUE (
                sameColour (image.getPixelAt (plain.x, plain.y),
                            palette.fondo.overlaidWith (alerta.withAlpha (static_cast<juce::uint8> (41)))));
            EXPECT_TRUE (sameColour (image.getPixelAt (dot.x, dot.y), alerta));

            // Twice the size, the same picture twice as large.
            editor.setSize (1280, 1200);
            image = pictures::render (editor);
            EXPECT_TRUE (
                sameColour (image.getPixelAt (2 * plain.x, 2 * plain.y),
                            palette.fondo.overlaidWith (alerta.withAlpha (static_cast<juce::uint8> (41)))));
            EXPECT_TRUE (sameColour (image.getPixelAt (2 * dot.x, 2 * dot.y), alerta));
        }
    }

    // The window's own surfaces where a user sees them, in a light theme whose roles all differ.
    TEST (EditorPicture, HeaderEmblemSeparatorValueDescriptionAndFooterAreInPlace)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        // Set after the window has opened, since opening loads the stored theme. The roles of this
        // theme all differ, so a surface painted in the wrong role shows up as a wrong colour.
        const pictures::ScopedPalette shown (pictures::lightTheme());
        const auto& p = pictures::lightTheme();
        open.setParameter ("volume", -6.0f);
        open.setParameter ("mode", 2.0f);
        // The mode's name and description show the mode the last tick read, so without this they
        // would still be those of STEREO.
        open.editor().timerCallback();
        const auto image = pictures::render (open.editor());
        // Text is antialiased and few of its pixels have the exact colour. The probes for text
        // therefore count pixels close to it and ask for a minimum, while flat surfaces are
        // checked at single points.
        const auto near = [&image] (Rectangle<int> area, Colour colour)
        { return pictures::countPixelsNear (image, area, colour, 40); };

        // The header band, its lower edge, and the body below it.
        EXPECT_TRUE (sameColour (image.getPixelAt (5, 47), p.panel));
        EXPECT_TRUE (sameColour (image.getPixelAt (5, 48), p.fondo));
        EXPECT_GT (near ({ 52, 0, 120, 48 }, p.texto), 40); // VIGILA

        // The emblem, drawn in its own colours: its plate, its eye and its pupil.
        EXPECT_TRUE (sameColour (image.getPixelAt (24, 12), Colour (0xff3cc8b4), 8));
        EXPECT_TRUE (sameColour (image.getPixelAt (27, 24), Colour (0xffe9e4d8), 8));
        EXPECT_TRUE (sameColour (image.getPixelAt (24, 24), Colour (0xff0c1112), 8));

        // The separator: one line from x 16 to 623, just above the correction panel.
        EXPECT_TRUE (sameColour (image.getPixelAt (16, 318), p.placa));
        EXPECT_TRUE (sameColour (image.getPixelAt (623, 318), p.placa));
        EXPECT_TRUE (sameColour (image.getPixelAt (15, 318), p.fondo));
        EXPECT_TRUE (sameColour (image.getPixelAt (624, 318), p.fondo));
        EXPECT_TRUE (sameColour (image.getPixelAt (320, 317), p.fondo));
        EXPECT_TRUE (sameColour (image.getPixelAt (320, 319), p.fondo));

        // The volume's value under the knob, and the mode's name and description beside it.
        EXPECT_GT (near ({ 500, 204, 80, 12 }, p.texto), 15);
        EXPECT_GT (near ({ 16, 200, 200, 20 }, p.texto), 20);
        EXPECT_GT (near ({ 16, 220, 422, 54 }, p.rotulos), 100);
        // Exactly none: the description is drawn in the label colour, and the mode's name, in the
        // text colour, must not reach down into its area.
        EXPECT_EQ (near ({ 16, 220, 422, 54 }, p.texto), 0);

        // The footer band and its note.
        EXPECT_TRUE (sameColour (image.getPixelAt (5, 573), p.fondo));
        EXPECT_TRUE (sameColour (image.getPixelAt (5, 574), p.panel));
        EXPECT_TRUE (sameColour (image.getPixelAt (600, 599), p.panel)); // left of the resize corner
        EXPECT_GT (near ({ 12, 574, 616, 26 }, p.rotulos), 100);
        EXPECT_TRUE (pictures::savePicture (image, "window-light-probes"));
    }

    TEST (EditorPicture, TheKnobPictureFollowsTheVolume)
    {
        OpenEditor open;
        const auto palette = currentPalette();

        // The knob's picture: a radius of 42 around (539, 146); +12 dB lights the lower right.
        const auto onArc = [] (float placeOnArc)
        {
            const float angle = juce::MathConstants<float>::pi * (1.25f + 1.5f * placeOnArc);
            return juce::Point<int> (static_cast<int> (std::floor (539.0f + 42.0f * std::sin (angle))),
                                     static_cast<int> (std::floor (146.0f - 42.0f * std::cos (angle))));
        };

        open.setParameter ("volume", 12.0f);
        auto image = pictures::render (open.editor());
        EXPECT_TRUE (sameColour (image.getPixelAt (onArc (0.95f).x, onArc (0.95f).y), palette.destacado));

        // At -60 dB the place 0.4 is lit and 0.95 isn't, while +12 dB lights 0.95. The lit part is
        // therefore not a plain fill that grows from the low end. The knob follows its parameter
        // without a tick.
        open.setParameter ("volume", -60.0f);
        image = pictures::render (open.editor());
        EXPECT_TRUE (sameColour (image.getPixelAt (onArc (0.4f).x, onArc (0.4f).y), palette.destacado));
        EXPECT_FALSE (
            sameColour (image.getPixelAt (onArc (0.95f).x, onArc (0.95f).y), palette.destacado, 40));
    }

    // Counts how often the window paints the strip it covers.
    struct PaintCounter : juce::Component
    {
        PaintCounter() { setInterceptsMouseClicks (false, false); }
        // Draws nothing. JUCE calls it whenever the area it covers is painted again, so the count
        // stands for repaints of what lies underneath.
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };

    // Runs the message loop as the host's would, until a condition holds or the time has passed.
    // JUCE 7 hands Windows a window's repaints at the display's vertical blank, which wine never
    // reports (its DXGI output cannot wait for one): there the loop gives the window that moment.
    bool
    runWithRepaintsUntil (juce::Component& window, const std::function<bool()>& condition, int milliseconds)
    {
        // On Windows the pending repaints are carried out before the condition is looked at, so a
        // condition on the paint count sees them in the same pass. Elsewhere the window isn't
        // needed, and the cast keeps the compiler quiet.
        return runMessagesUntil (
            [&]
            {
#if JUCE_WINDOWS
                if (auto* peer = window.getPeer())
                    peer->performAnyPendingRepaintsNow();
#else
                (void) window;
#endif
                return condition();
            },
            milliseconds);
    }

    // True as soon as the counter is above 0, so the caller sets it to 0 first. False means that
    // the whole time went by without a paint.
    bool paintsWithin (juce::Component& window, const PaintCounter& counter, int milliseconds)
    {
        return runWithRepaintsUntil (
            window,
            [&counter] { return counter.paints > 0; },
            milliseconds);
    }

    // The window a host shows: the plug-in wrapper's opaque frame with the editor inside. (On
    // the desktop by itself the editor, not opaque, would make a see-through window, which
    // Windows paints another way.)
    struct HostFrame : juce::Component
    {
        // The frame takes its size from the editor and holds it as a child without owning it. It
        // must be destroyed before the editor, which the order of declaration in the test ensures.
        explicit HostFrame (juce::Component& editor)
        {
            setOpaque (true);
            addAndMakeVisible (editor);
            setSize (editor.getWidth(), editor.getHeight());
            addToDesktop (0);
            setVisible (true);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };

    TEST (EditorRefresh, AnIdleTickPaintsNothingAndAChangePaintsAtTheNextTick)
    {
        OpenEditor open;
        auto& editor = open.editor();
        // With the timer stopped, ticks happen only where the test calls them. A tick of the
        // timer's own would paint the change that is expected to wait.
        editor.stopTimer();
        // A tip coming up under a pointer left over the window would paint it.
        juce::Desktop::setMousePosition ({ 1270, 1015 });
        PaintCounter counter;
        // A child of the body, because statusArea is in the body's coordinates.
        editor.body.addAndMakeVisible (counter);
        counter.setBounds (editor.statusArea);
        HostFrame frame (editor);
        // Proves that paints are seen at all. Without it, the checks further down that nothing is
        // painted would also hold for a window that can't paint.
        ASSERT_TRUE (paintsWithin (frame, counter, 2000));

        // The window settles: mapping and exposing it paints it a few times.
        for (int settled = -1; settled != counter.paints;)
        {
            // Starting from -1, which no count equals, makes the loop run at least once. Its
            // condition is never true, so each pass takes the full 200 ms, and the loop ends after
            // a pass that added no paint.
            settled = counter.paints;
            runWithRepaintsUntil (
                frame,
                [] { return false; },
                200);
        }

        counter.paints = 0;
        editor.timerCallback();
        EXPECT_FALSE (paintsWithin (frame, counter, 150));

        // Automation alone paints nothing until the tick sees it.
        open.setParameter ("mode", 1.0f);
        // The count is still 0 from the check before, so it isn't reset. The same holds for the
        // tick below, whose paint is the first one counted.
        EXPECT_FALSE (paintsWithin (frame, counter, 150));

        editor.timerCallback();
        EXPECT_TRUE (paintsWithin (frame, counter, 2000));
    }

    // Hosts close windows at any moment, also while automation arrives from other threads and
    // paints are pending: nothing may reach the closed window afterwards.
    TEST (EditorLifetime, AWindowClosedWithWorkPendingLeavesNothingBehind)
    {
        OpenEditor open;

        for (int round = 0; round < 3; ++round)
        {
            open.open();
            open.show();
            runMessagesFor (30);

            // setValueNotifyingHost takes values from 0 to 1. The volume steps through sevenths,
            // from 0 to 6/7, and starts one step further on each round.
            std::thread automation (
                [&open, round]
                {
                    for (int i = 0; i < 200; ++i)
                    {
                        open.processor().dimParam->setValueNotifyingHost (static_cast<float> (i % 2));
                        open.processor().volumeParam->setValueNotifyingHost (
                            static_cast<float> ((i + round) % 7) / 7.0f);
                    }
                });
            // The thread has finished before the window closes, but the message thread was waiting
            // here meanwhile. Updates the thread queued for the window are thus still undelivered
            // when it goes.
            automation.join();

            // Adds a repaint that is still pending at the close. The loop then runs on for 120 ms,
            // so that a message or timer still aimed at the closed editor would be delivered
            // within the test.
            open.editor().repaint();
            open.close();
            runMessagesFor (120);
        }

        open.open();
        // The last write of each round has i = 199, and 199 % 2 = 1, so DIM is left on. The new
        // window must take that from the parameter when it opens.
        EXPECT_EQ (open.editor().dimButton.getToggleState(), open.processor().dimParam->get());
    }

    // What a user sees, to look at: both languages, neutral and not, at 100 % and 200 %, with a
    // published headphone curve loaded. The README shows window-en-alert-100.
    TEST (EditorPictures, TheWholeWindowInBothLanguagesAtBothScales)
    {
        const auto file =
            juce::File (VIGILA_CURVE_DATA)
                .getChildFile ("parametric")
                .getChildFile ("legacy_harman_over-ear_2018__Sennheiser_HD_650_ParametricEQ_6282acb.txt");
        const auto parsed = vigila::parseCurveText (file.loadFileAsString().toStdString());
        // Fatal, so that no pictures are saved with a curve that could not be read.
        ASSERT_TRUE (parsed.usable);

        for (const bool english : { true, false })
        {
            for (const bool neutral : { true, false })
            {
                for (const int percent : { 100, 200 })
                {
                    // Builds names such as window-en-alert-200. The name also tags failures, so a
                    // wrong picture can be found by it.
                    const auto name = juce::String ("window-") + (english ? "en" : "es")
                                      + (neutral ? "-neutral-" : "-alert-") + juce::String (percent);
                    SCOPED_TRACE (name);
                    const ScopedLanguage language (english);
                    OpenEditor open;
                    open.processor().setCurve (parsed.curve, "Sennheiser HD 650");

                    if (! neutral)
                    {
                        open.setParameter ("mode", 7.0f);
                        open.setParameter ("headphones", 1.0f);
                        open.setParameter ("volume", -6.0f);
                    }

                    // Multiplying before dividing keeps the integer sum exact: 640 * 200 / 100 =
                    // 1280, which is also the largest width a user can reach.
                    open.editor().setSize (640 * percent / 100, 600 * percent / 100);
                    // The curve and the parameters were set behind the window's back; the tick
                    // carries the mode and the curve into what is painted.
                    open.editor().timerCallback();
                    const auto image = pictures::render (open.editor());

                    EXPECT_EQ (image.getWidth(), 640 * percent / 100);
                    EXPECT_TRUE (pictures::savePicture (image, name));
                }
            }
        }
    }

    // Every word the window shows, to read as a user would, in both languages and themes: the
    // mode grid with each mode lit in turn, and the window with a long curve name and its tip,
    // the graphic-EQ refusal, a switched-off band and the empty band row.
    TEST (EditorPictures, EveryWordReadableInBothLanguagesAndThemes)
    {
        const auto longName =
            juce::File (VIGILA_CURVE_DATA)
                .getChildFile ("parametric")
                .getChildFile (
                    "legacy_gras_43ag-7_harman_over-ear_2018__HIFIMAN_Arya_ParametricEQ_245acb2.txt");
        // Holds one line in the graphic-EQ form, which the panel refuses with a message. The test
        // writes the file itself and deletes it at the end.
        const auto graphic = juce::File::createTempFile ("eq.txt");
        graphic.replaceWithText ("GraphicEQ: 20 0; 1000 -2\n");

        for (const bool light : { false, true })
        {
            for (const bool english : { true, false })
            {
                const auto suffix = juce::String (english ? "-en" : "-es") + (light ? "-light" : "-turquesa");
                const ScopedLanguage language (english);
                OpenEditor open;
                auto& editor = open.editor();
                auto& panel = editor.eqPanel;
                // Opened and shown before the palette is set, because opening loads the stored
                // theme and would replace it.
                open.show();
                // As a theme chosen in the menu: the window takes it at its next tick.
                setCurrentPalette (light ? pictures::lightTheme() : turquesaPalette);

                // The mode grid of each mode, five in a row.
                juce::Rectangle<int> gridInBody;

                for (auto& button : editor.modeButtons)
                    gridInBody = gridInBody.isEmpty() ? button.getBoundsInParent()
                                                      : gridInBody.getUnion (button.getBoundsInParent());

                // The grid is measured in the body and converted to the editor, since the rendered
                // picture is in the editor's pixels. At scale 1 the buttons span 419 x 86, and the
                // margin of 4 makes each tile 427 x 94.
                const auto grid = editor.getLocalArea (&editor.body, gridInBody.expanded (4));
                juce::Image modes (juce::Image::ARGB, grid.getWidth() * 5, grid.getHeight() * 2, true);

                for (int mode = 0; mode < 10; ++mode)
                {
                    open.setParameter ("mode", static_cast<float> (mode));
                    editor.timerCallback();
                    // Made anew for each mode, so it has let go of the sheet before the sheet is
                    // saved. The tile goes to column mode % 5 and row mode / 5: mode 7 lands in
                    // the third column of the second row.
                    juce::Graphics g (modes);
                    g.drawImageAt (pictures::render (editor).getClippedImage (grid),
                                   (mode % 5) * grid.getWidth(),
                                   (mode / 5) * grid.getHeight());
                }

                EXPECT_TRUE (pictures::savePicture (modes, "words-modes" + suffix));

                // A long name, a switched-off band, no band chosen, and the name's tip over it.
                panel.loadCurveFile (longName);
                // Works on a copy: the change takes effect when applyCurve hands the curve back.
                // at() throws if the curve has fewer than two bands, so the second band can't be
                // switched off unnoticed in a shorter one.
                auto curve = open.processor().getCurve();
                curve.bands.at (1).active = false;
                panel.applyCurve (curve);
                panel.selectBand (-1);
                editor.timerCallback();

                const auto title = panel.getTitleArea();
                // displayTip takes screen coordinates, so the centre of the title is converted
                // from the panel's own. The text is passed in directly, without a mouse that rests
                // on the title.
                const auto mouse = panel.localPointToGlobal (title.getCentre());
                editor.tipsWindow.displayTip (mouse, open.processor().getCurveName());
                const auto window = pictures::render (editor);
                editor.tipsWindow.hideTip();
                EXPECT_TRUE (pictures::savePicture (window, "words-name" + suffix));

                // Loaded after the picture of the long name has been taken, because the refusal
                // changes what the panel shows.
                panel.loadCurveFile (graphic);
                editor.timerCallback();
                EXPECT_TRUE (pictures::savePicture (pictures::render (editor), "words-refusal" + suffix));
            }
        }

        graphic.deleteFile();
        // The palette outlives the windows, and the last round leaves the light one set, so it is
        // put back for the tests that follow.
        setCurrentPalette (turquesaPalette);
    }
} // namespace
