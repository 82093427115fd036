/*
 * Drives the plug-in's editor the way a keyboard user and a screen reader do, and checks what each
 * of them gets. The screen reader tests flatten the editor's accessibility tree into a map by
 * title, then compare roles, values, states and descriptions. The keyboard tests send keys and
 * clicks through PeerInput, tell where the focus is by the focused control's title, and read the
 * outcome from the processor's parameters and curve. Many tests call timerCallback by hand after
 * changing the processor directly, so that the editor catches up without waiting for its timer.
 */
#include "appearance/Palette.h"
#include "curves/Curve.h"
#include "editor/Accessibility.h"
#include "editor/VigilaEditor.h"
#include "settings/UserSettings.h"
#include "support/MessageLoop.h"
#include "support/OpenEditor.h"
#include "support/OpenWindows.h"
#include "support/PeerInput.h"
#include "support/Pictures.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
    using juce::AccessibilityRole;
    using juce::KeyPress;

    juce::String utf8 (const char* text)
    {
        // The plain const char* constructor of juce::String is meant for ASCII, so literals with
        // accents, the minus sign or the middle dot have to come through here.
        return juce::String::fromUTF8 (text);
    }

    // What a screen reader finds in the window: every element under it, by title.
    struct Element
    {
        AccessibilityRole role;
        // The type is the C++ class name and serves only the failure messages. The value stays
        // empty for an element that offers neither a value nor a text.
        juce::String type, value, description;
        bool checkable, checked;
        std::vector<juce::String> children;
    };

    // Records each element below the handler, a parent before its own children; the handler passed
    // in is not recorded itself. Titles are the keys, so a later element with the same title
    // replaces the earlier one, and elements without a title share the empty key.
    void collect (juce::AccessibilityHandler& handler, std::map<juce::String, Element>& found)
    {
        for (auto* child : handler.getChildren())
        {
            Element element{ child->getRole(),
                             typeid (child->getComponent()).name(),
                             {},
                             child->getDescription(),
                             false,
                             false,
                             {} };

            // The value interface is asked first. An element without one, such as a text field,
            // gives its whole text instead, from character 0 to the last.
            if (auto* value = child->getValueInterface())
                element.value = value->getCurrentValueAsString();
            else if (auto* text = child->getTextInterface())
                element.value = text->getText ({ 0, text->getTotalNumCharacters() });

            const auto state = child->getCurrentState();
            element.checkable = state.isCheckable();
            element.checked = state.isChecked();

            // Only the titles one level down are kept, so for the list of bands the size of this
            // vector is the number of bands.
            for (auto* grandChild : child->getChildren())
                element.children.push_back (grandChild->getTitle());

            found[child->getTitle()] = element;
            collect (*child, found);
        }
    }

    std::map<juce::String, Element> screenReaderView (VigilaEditor& editor)
    {
        std::map<juce::String, Element> found;
        auto* root = editor.getAccessibilityHandler();

        // Without a handler the map stays empty, and the look-ups in the tests then fail.
        if (root != nullptr)
            collect (*root, found);

        return found;
    }

    juce::String titleOf (juce::Component* component)
    {
        if (component == nullptr)
            return "(nothing)";

        auto* handler = component->getAccessibilityHandler();
        return handler != nullptr ? handler->getTitle() : "(no handler)";
    }

    juce::Component* focused()
    {
        // JUCE keeps one focused component for the whole process, so this needs no editor to ask.
        return juce::Component::getCurrentlyFocusedComponent();
    }

    // Tab, through the window, until the keyboard is on the control with this title.
    bool tabTo (PeerInput& input, VigilaEditor& editor, const juce::String& title)
    {
        // Sixty presses are more than one round: with two bands the walk has 31 stops before it
        // starts again. The bound ends the search when no control has the title. The key is sent
        // before the title is compared, so a control that already has the focus is found only
        // after a full round.
        for (int presses = 0; presses < 60; ++presses)
        {
            input.key (editor, KeyPress (KeyPress::tabKey));

            if (titleOf (focused()) == title)
                return true;
        }

        return false;
    }

    // The preamp comes first, then for each band whether it is on, its type, frequency, gain and
    // Q. One band is on with a negative gain and the other is off with a positive one, so the
    // titles show both the minus sign and the word for a band that is off.
    const vigila::Curve twoBands{ -2.0,
                                  { { true, vigila::bell, 1000.0, -3.0, 0.7 },
                                    { false, vigila::highShelf, 8000.0, 2.5, 0.5 } } };

    struct Expected
    {
        const char* spanish;
        const char* english;
        AccessibilityRole role;
    };

    // Every control a screen reader finds, in both languages.
    TEST (ScreenReader, EveryControlHasItsRoleAndTitleInTheInterfaceLanguage)
    {
        // Some literals are split right after a hex escape, because such an escape swallows each
        // hex digit that follows. Unsplit, \x8d and the A after it would be read as one number,
        // and so would \x92 and the 3 after it.
        const Expected rows[] = {
            { "VIGILA", "VIGILA", AccessibilityRole::button },
            { "Idioma: espa\xc3\xb1ol", "Language: English", AccessibilityRole::button },
            { "Ayudas", "Tips", AccessibilityRole::button },
            { "Modo: EST\xc3\x89REO", "Mode: STEREO", AccessibilityRole::radioButton },
            { "Modo: MONO", "Mode: MONO", AccessibilityRole::radioButton },
            { "Modo: INVERTIR L/R", "Mode: SWAP L/R", AccessibilityRole::radioButton },
            { "Modo: UNA V\xc3\x8d"
              "A",
              "Mode: SMALL SPEAKER",
              AccessibilityRole::radioButton },
            { "Modo: AGUDOS", "Mode: HIGHS", AccessibilityRole::radioButton },
            { "Volumen", "Volume", AccessibilityRole::slider },
            { "DIM", "DIM", AccessibilityRole::button },
            { "MUTE", "MUTE", AccessibilityRole::button },
            { "NEUTRO", "NEUTRAL", AccessibilityRole::button },
            { "CORREGIR", "CORRECT", AccessibilityRole::button },
            { "CARGAR", "LOAD", AccessibilityRole::button },
            { "GUARDAR", "SAVE", AccessibilityRole::button },
            { "BORRAR", "CLEAR", AccessibilityRole::button },
            { "Bandas de la curva", "Curve bands", AccessibilityRole::list },
            { "Banda 1: Campana, 1000 Hz, \xe2\x88\x92"
              "3,0 dB, Q 0,70",
              "Band 1: Bell, 1000 Hz, \xe2\x88\x92"
              "3,0 dB, Q 0,70",
              AccessibilityRole::listItem },
            { "Banda 2: Shelf agudos, 8000 Hz, 2,5 dB, Q 0,50, apagada",
              "Band 2: High shelf, 8000 Hz, 2,5 dB, Q 0,50, off",
              AccessibilityRole::listItem },
            { "Tipo de banda", "Band type", AccessibilityRole::comboBox },
            { "Frecuencia (Hz)", "Frequency (Hz)", AccessibilityRole::editableText },
            { "Ganancia (dB)", "Gain (dB)", AccessibilityRole::editableText },
            { "Q", "Q", AccessibilityRole::editableText },
            { "ACTIVA", "ON", AccessibilityRole::button },
            { "Borrar banda", "Delete band", AccessibilityRole::button },
            { "Preamplificaci\xc3\xb3n (dB)", "Preamp (dB)", AccessibilityRole::editableText },
        };

        for (const bool english : { false, true })
        {
            SCOPED_TRACE (english ? "English" : "Spanish");
            // Declared before the editor, so the language is in force while the controls are built
            // and until the editor is gone.
            const ScopedLanguage language (english);
            OpenEditor open;
            open.processor().setCurve (twoBands, "Mine");
            // Modes count from zero: 0 is STEREO and 1 is MONO, which the checks on the two radio
            // buttons below depend on.
            open.setParameter ("mode", 1.0f);
            open.setParameter ("volume", -6.0f);
            open.setParameter ("dim", 1.0f);
            open.show();
            // The values expected below for the type and the gain, Bell and −3,0, are those of
            // band 0, so that band has to be the selected one.
            open.editor().eqPanel.selectBand (0);
            // Lets the editor take over the parameters set above now, before the tree is read.
            open.editor().timerCallback();

            const auto view = screenReaderView (open.editor());

            for (const auto& row : rows)
            {
                const auto title = utf8 (english ? row.english : row.spanish);
                SCOPED_TRACE (title);
                const auto found = view.find (title);
                // An assertion and not an expectation, because the next line dereferences the
                // iterator.
                ASSERT_NE (found, view.end());
                EXPECT_EQ (found->second.role, row.role);
            }

            // States and values as a reader says them.
            const auto mono = view.at (utf8 (english ? "Mode: MONO" : "Modo: MONO"));
            EXPECT_TRUE (mono.checked);
            // Choosing one mode must also release the one that was on before.
            EXPECT_FALSE (view.at (utf8 (english ? "Mode: STEREO" : "Modo: EST\xc3\x89REO")).checked);
            EXPECT_TRUE (view.at ("DIM").checkable && view.at ("DIM").checked);
            // MUTE was left off, so it shows the other half: a switch must be known as checkable
            // even while it is not checked.
            EXPECT_TRUE (view.at ("MUTE").checkable && ! view.at ("MUTE").checked);
            // Numbers are written alike in both languages, with a decimal comma and the true minus
            // sign U+2212 in place of a hyphen, so only the title depends on the language.
            EXPECT_EQ (view.at (english ? "Volume" : "Volumen").value,
                       utf8 ("\xe2\x88\x92"
                             "6,0 dB"));
            EXPECT_EQ (view.at (english ? "Gain (dB)" : "Ganancia (dB)").value,
                       utf8 ("\xe2\x88\x92"
                             "3,0"));
            EXPECT_EQ (view.at (english ? "Band type" : "Tipo de banda").value, english ? "Bell" : "Campana");
            // The band that is switched off counts as well, since it stays in the list.
            EXPECT_EQ (view.at (english ? "Curve bands" : "Bandas de la curva").children.size(), 2u);

            // Tips are read as descriptions.
            EXPECT_EQ (view.at ("MUTE").description, english ? "Silence" : "Silencio");
            EXPECT_EQ (view.at ("VIGILA").description, english ? "About VIGILA" : "Acerca de VIGILA");

            // Frames and the picture of the curve are not read: the list speaks for it.
            for (const auto& [title, element] : view)
                EXPECT_NE (element.role, AccessibilityRole::unspecified) << title << " " << element.type;
        }
    }

    TEST (ScreenReader, TitlesAndValuesFollowTheLanguageAndTheParameters)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        open.show();
        open.setParameter ("volume", 3.5f);
        open.editor().timerCallback();
        // A positive volume is read without a plus sign.
        EXPECT_EQ (screenReaderView (open.editor()).at ("Volume").value, "3,5 dB");

        UserSettings::shared().setEnglish (false);
        // The setting has changed under an open editor, and this call has to rename the controls
        // that already exist.
        open.editor().refreshTexts();
        const auto spanish = screenReaderView (open.editor());
        // Both counts are needed: the new title must be there and the old one gone, so that no
        // control answers to its former name.
        EXPECT_TRUE (spanish.count ("Volumen") == 1 && spanish.count ("Volume") == 0);
        EXPECT_TRUE (spanish.count ("Modo: MONO") == 1 && spanish.count ("Mode: MONO") == 0);
    }

    // What the window said last, after each change a user does not see happen under the mouse.
    TEST (ScreenReader, AChangedStatusIsAnnounced)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        open.show();
        // The last announcement belongs to no particular editor and may still hold words from an
        // earlier test, so the starting text is remembered instead of being expected empty.
        const auto before = ui::lastAnnouncement();
        open.editor().timerCallback();
        EXPECT_EQ (ui::lastAnnouncement(), before) << "opening is no news";

        open.setParameter ("mode", 1.0f);
        open.setParameter ("dim", 1.0f);
        // Both changes fall before a single tick, so they are expected as one text with a middle
        // dot between them.
        open.editor().timerCallback();
        EXPECT_EQ (ui::lastAnnouncement(), utf8 ("MONO \xc2\xb7 DIM"));

        open.editor().eqPanel.loadCurveFile (juce::File (VIGILA_CURVE_DATA)
                                                 .getChildFile ("graphic")
                                                 .getChildFile ("earbud__Shozy_Stardust_(bK)_GraphicEQ.txt"));
        // The words come with the tick after the loading, and they must be the same ones the panel
        // shows as its status.
        open.editor().timerCallback();
        EXPECT_TRUE (ui::lastAnnouncement().contains ("graphic EQ"));
        EXPECT_EQ (ui::lastAnnouncement(), open.editor().eqPanel.getStatusText());
    }

    TEST (KeyboardFocus, TabWalksEveryControlInReadingOrderAndWraps)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        open.processor().setCurve (twoBands, "Mine");
        open.show();
        open.editor().timerCallback();
        PeerInput input;

        // The list holds 31 different stops and then VIGILA again, which proves the wrap. The band
        // that is off has its stop too. A control that is added, removed or moved in the window
        // needs the same change here.
        const char* const order[] = {
            "VIGILA",
            "Language: English",
            "Tips",
            "Mode: STEREO",
            "Mode: MONO",
            "Mode: SIDE",
            "Mode: SWAP L/R",
            "Mode: SMALL SPEAKER",
            "Mode: LEFT ONLY",
            "Mode: RIGHT ONLY",
            "Mode: LOWS",
            "Mode: MIDS",
            "Mode: HIGHS",
            "Volume",
            "DIM",
            "MUTE",
            "NEUTRAL",
            "CORRECT",
            "LOAD",
            "SAVE",
            "CLEAR",
            "Curve bands",
            "Band 1: Bell, 1000 Hz, \xe2\x88\x92"
            "3,0 dB, Q 0,70",
            "Band 2: High shelf, 8000 Hz, 2,5 dB, Q 0,50, off",
            "Band type",
            "Frequency (Hz)",
            "Gain (dB)",
            "Q",
            "ON",
            "Delete band",
            "Preamp (dB)",
            "VIGILA",
        };

        for (const auto* title : order)
        {
            input.key (open.editor(), KeyPress (KeyPress::tabKey));
            // Stops at the first wrong title, since one extra or missing stop would shift all
            // those after it.
            ASSERT_EQ (titleOf (focused()), utf8 (title));
        }

        // And back.
        input.key (open.editor(), KeyPress (KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
        // The walk ended on VIGILA, the first control, so one step back has to cross the wrap the
        // other way and land on the last one.
        EXPECT_EQ (titleOf (focused()), "Preamp (dB)");
    }

    // The keyboard's outline is on the control it is on, and goes when the mouse is used.
    TEST (KeyboardFocus, TheFocusedControlIsOutlinedUntilTheMouseIsUsed)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();
        open.show();
        PeerInput input;
        // The focus has to arrive by key here, as the outline belongs to the use of the keyboard.
        ASSERT_TRUE (tabTo (input, editor, "DIM"));

        const auto highlight = currentPalette().destacado;
        const auto dim = editor.dimButton.getBoundsInParent();
        // The ring's middle, on the button's left edge, in the window's pixels at 100 %.
        const juce::Point<int> onRing (dim.getX() - 3, dim.getCentreY());
        const auto outlined = pictures::render (editor);
        // The ring lies just outside the button's own bounds, 3 pixels left of its edge, so this
        // pixel does not belong to the button's face.
        EXPECT_TRUE (pictures::sameColour (outlined.getPixelAt (onRing.x, onRing.y), highlight, 40));
        EXPECT_TRUE (pictures::savePicture (outlined, "keyboard-focus-dim"));

        // This spot holds no control, so the click takes the focus away from DIM without pressing
        // anything.
        input.click (editor, { 300.0f, 10.0f });
        dispatchPendingMessages();
        EXPECT_EQ (focused(), &editor) << "the window keeps the keyboard, its controls do not";
        const auto plain = pictures::render (editor);
        // The same pixel and tolerance as before the click, so the two checks differ only by what
        // the click changed.
        EXPECT_FALSE (pictures::sameColour (plain.getPixelAt (onRing.x, onRing.y), highlight, 40));
    }

    TEST (KeyboardKeys, ReturnAndSpaceActOnTheFocusedButton)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();
        open.show();
        PeerInput input;
        // Listens from before the first key, so that both changes of the parameter below are
        // counted.
        GestureLog dimGestures (*open.processor().dimParam);

        ASSERT_TRUE (tabTo (input, editor, "DIM"));
        input.key (editor, KeyPress (KeyPress::spaceKey));
        // A JUCE button triggered from code clicks through a posted message, so the queue is run
        // before the parameter is read.
        dispatchPendingMessages();
        EXPECT_TRUE (open.processor().dimParam->get());
        // The second key acts on the same button and must undo the first, so each key is shown to
        // work by a change of its own.
        input.key (editor, KeyPress (KeyPress::returnKey));
        dispatchPendingMessages();
        EXPECT_FALSE (open.processor().dimParam->get());
        // Hosts record a change as the user's when it lies between the begin and the end of a
        // gesture, so none may fall outside.
        EXPECT_EQ (dimGestures.changesOutsideGesture, 0);

        ASSERT_TRUE (tabTo (input, editor, "Mode: LOWS"));
        input.key (editor, KeyPress (KeyPress::returnKey));
        dispatchPendingMessages();
        EXPECT_EQ (open.processor().modeParam->getIndex(), 6);
    }

    // The band type from the keyboard: arrows step it, Return opens its list, which gives the
    // keyboard back to the box when it closes.
    TEST (KeyboardKeys, TheTypeBoxStepsByArrowsAndOpensByReturn)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();
        open.processor().setCurve ({ 0.0, { { true, vigila::bell, 1000.0, -3.0, 0.7 } } }, "Mine");
        open.show();
        editor.timerCallback();
        PeerInput input;
        ASSERT_TRUE (tabTo (input, editor, "Band type"));

        input.key (editor, KeyPress (KeyPress::downKey));
        // The arrow alone has changed the type, from bell to lowShelf, with no list opened.
        EXPECT_EQ (open.processor().getCurve().bands.at (0).type, vigila::lowShelf);

        input.key (editor, KeyPress (KeyPress::returnKey));
        // The list opens through the message loop and not within the key press, so the test has to
        // wait until it is there.
        ASSERT_TRUE (runMessagesUntil ([] { return openWindows::popupMenu() != nullptr; }));
        openWindows::chooseMenuEntry (1); // one down from where the list opens
        // The choice and the return of the focus also arrive by messages, and both must be done
        // before the checks below.
        runMessagesFor (50);
        // Asks only that the type has moved on from lowShelf, whichever type the chosen entry
        // stands for.
        EXPECT_NE (open.processor().getCurve().bands.at (0).type, vigila::lowShelf);
        EXPECT_EQ (titleOf (focused()), "Band type");
    }

    TEST (KeyboardKeys, TheKnobStepsHalfADecibelATenthWithShiftAndHomeGoesToZero)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();
        open.show();
        PeerInput input;
        GestureLog volumeGestures (*open.processor().volumeParam);
        ASSERT_TRUE (tabTo (input, editor, "Volume"));

        const auto shift = juce::ModifierKeys::shiftModifier;
        // Each row goes on from the one before, starting at 0 dB. Two plain steps give 1.0, a step
        // with Shift adds 0.1 for 1.1, and a plain step down gives 0.6: steps are added to the
        // current value, not snapped to half decibels. Shift then takes it to 0.5, Home to 0 and
        // the last key to −0.5.
        const struct
        {
            KeyPress key;
            float volumeAfter;
        } steps[] = {
            { KeyPress (KeyPress::upKey), 0.5f },
            { KeyPress (KeyPress::rightKey), 1.0f },
            { KeyPress (KeyPress::upKey, shift, 0), 1.1f },
            { KeyPress (KeyPress::downKey), 0.6f },
            { KeyPress (KeyPress::leftKey, shift, 0), 0.5f },
            { KeyPress (KeyPress::homeKey), 0.0f },
            { KeyPress (KeyPress::downKey), -0.5f },
        };

        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.key.getTextDescription());
            input.key (editor, step.key);
            // Tenths have no exact binary form, hence a tolerance in place of equality.
            EXPECT_NEAR (open.processor().volumeParam->get(), step.volumeAfter, 1.0e-5f);
        }

        EXPECT_EQ (volumeGestures.changesOutsideGesture, 0);
        // A gesture left open would make a host believe that the knob is still held.
        EXPECT_EQ (volumeGestures.begins, volumeGestures.ends);

        // At the end of the range it stays.
        open.setParameter ("volume", 12.0f);
        // 12 dB is the top of the range, so half a decibel more must be cut off there.
        input.key (editor, KeyPress (KeyPress::upKey));
        EXPECT_FLOAT_EQ (open.processor().volumeParam->get(), 12.0f);
    }

    // A focused band's keys, each through the limits and rounding of the mouse's edits.
    TEST (KeyboardKeys, AFocusedBandMovesStepsItsQAndIsDeletedAndAddedByKeys)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();
        open.processor().setCurve ({ -1.0, { { true, vigila::bell, 1000.0, -3.0, 0.7 } } }, "Mine");
        open.show();
        editor.timerCallback();
        PeerInput input;
        ASSERT_TRUE (tabTo (input,
                            editor,
                            utf8 ("Band 1: Bell, 1000 Hz, \xe2\x88\x92"
                                  "3,0 dB, Q 0,70")));
        EXPECT_EQ (editor.eqPanel.graph.selectedBand, 0) << "the focused band is the selected one";

        // Copies the band out of the current curve at each call, so an edit is seen at once. It
        // needs a band to be there: at throws when the curve is empty.
        const auto band = [&] { return open.processor().getCurve().bands.at (0); };
        // The keys come in pairs that lead back to the start, so rounding must not drift. The
        // frequency moves by a ratio: 1059 agrees with a semitone, as 1000 × 2^(1/12) is 1059.46,
        // and 1059 divided by the same ratio is 999.6, which rounds to 1000. The gain moves by
        // half a decibel, and Q goes from 0.7 to 0.78 and back.
        const struct
        {
            KeyPress key;
            double frequency, gain, q;
        } steps[] = {
            { KeyPress (KeyPress::rightKey), 1059.0, -3.0, 0.7 },
            { KeyPress (KeyPress::leftKey), 1000.0, -3.0, 0.7 },
            { KeyPress (KeyPress::upKey), 1000.0, -2.5, 0.7 },
            { KeyPress (KeyPress::downKey), 1000.0, -3.0, 0.7 },
            { KeyPress ('+', {}, '+'), 1000.0, -3.0, 0.78 },
            { KeyPress ('-', {}, '-'), 1000.0, -3.0, 0.7 },
        };

        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.key.getTextDescription());
            input.key (editor, step.key);
            EXPECT_DOUBLE_EQ (band().frequency, step.frequency);
            EXPECT_DOUBLE_EQ (band().gain, step.gain);
            EXPECT_DOUBLE_EQ (band().q, step.q);
        }

        // The graph's limits hold.
        open.processor().setCurve ({ -1.0, { { true, vigila::bell, 20.0, 15.0, 20.0 } } }, "Mine");
        // The band now stands at the lowest frequency, the highest gain and the highest Q, and
        // each of the three keys pushes against one of these ends, so it must come out unchanged.
        editor.timerCallback();
        for (const auto& key :
             { KeyPress (KeyPress::leftKey), KeyPress (KeyPress::upKey), KeyPress ('+', {}, '+') })
            input.key (editor, key);
        EXPECT_EQ (band(), (vigila::CurveBand{ true, vigila::bell, 20.0, 15.0, 20.0 }));
        // The band's keys leave the preamp as it was set.
        EXPECT_DOUBLE_EQ (open.processor().getCurve().preamp, -1.0);

        input.key (editor, KeyPress (KeyPress::deleteKey));
        EXPECT_TRUE (open.processor().getCurve().bands.empty());
        // The element that had the focus is gone with its band, so the focus has to pass to the
        // list; the Insert key below depends on that.
        EXPECT_EQ (titleOf (focused()), "Curve bands");

        input.key (editor, KeyPress (KeyPress::insertKey));
        ASSERT_EQ (open.processor().getCurve().bands.size(), 1u);
        // A new band starts as a bell at 1000 Hz with a gain of 0 dB, so adding it does not alter
        // the sound yet.
        EXPECT_EQ (band(), (vigila::CurveBand{ true, vigila::bell, 1000.0, 0.0, 1.0 }));
        EXPECT_EQ (titleOf (focused()), "Band 1: Bell, 1000 Hz, 0,0 dB, Q 1,00");

        // Twelve bands are the most.
        for (int i = 0; i < 14; ++i)
            input.key (editor, KeyPress (KeyPress::insertKey));
        // One band is there and fourteen more presses would make fifteen, so the last three must
        // add nothing.
        EXPECT_EQ (open.processor().getCurve().bands.size(), 12u);
    }

    // A host's window around the plug-in's, which hears every key the plug-in leaves.
    class HostFrame : public juce::Component
    {
    public:
        explicit HostFrame (juce::Component& editor)
        {
            setSize (editor.getWidth(), editor.getHeight());
            // The frame does not take ownership: the editor still belongs to the OpenEditor that
            // made it.
            addAndMakeVisible (editor);
            addToDesktop (0);
            setVisible (true);
        }

        // Only detaches the editor, which outlives the frame because the test declares its
        // OpenEditor first.
        ~HostFrame() override { removeAllChildren(); }

        bool keyPressed (const KeyPress& key) override
        {
            heard.add (key);
            // JUCE hands a key from the focused component up through its parents until one returns
            // true, so what arrives here was left unused by the editor and its controls. False
            // keeps it unused here as well.
            return false;
        }

        juce::Array<KeyPress> heard;
    };

    TEST (KeyboardKeys, AFieldKeepsEveryKeyAndOtherwiseNoneIsSwallowed)
    {
        const ScopedLanguage english (true);
        OpenEditor open;
        auto& editor = open.editor();
        open.processor().setCurve (twoBands, "Mine");
        HostFrame host (editor);
        PeerInput input;
        // One function key, one letter with Ctrl and one plain letter, the last being a key that a
        // text field would type.
        const KeyPress shortcuts[] = { KeyPress (KeyPress::F5Key),
                                       KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'),
                                       KeyPress ('r', {}, 'r') };

        // Nothing focused: the host hears them all.
        for (const auto& key : shortcuts)
            input.key (editor, key);
        EXPECT_EQ (host.heard.size(), 3);

        // In a field: none.
        host.heard.clear();
        input.click (editor.eqPanel.preampEditor);
        // Without the focus in the field, the count of zero below would prove nothing about it.
        ASSERT_TRUE (editor.eqPanel.preampEditor.hasKeyboardFocus (true));
        for (const auto& key : shortcuts)
            input.key (editor, key);
        EXPECT_TRUE (host.heard.isEmpty());

        // On a button: all but what it uses.
        input.click (editor, { 300.0f, 10.0f });
        ASSERT_TRUE (tabTo (input, editor, "MUTE"));
        // Cleared after the walk to MUTE, so that nothing heard during the walk is counted.
        host.heard.clear();
        for (const auto& key : shortcuts)
            input.key (editor, key);
        input.key (editor, KeyPress (KeyPress::spaceKey));
        dispatchPendingMessages();
        // Four keys were sent. The three shortcuts reach the host, while Space is used by the
        // button, which the parameter confirms.
        EXPECT_EQ (host.heard.size(), 3);
        EXPECT_TRUE (open.processor().muteParam->get());
    }
} // namespace
