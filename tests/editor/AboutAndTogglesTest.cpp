/*
 * Drives whole plug-in windows with clicks and the message loop, then checks their texts, pixels,
 * colours and the pop-ups they open. The language and tips tests build their own windows; the rest
 * use a fixture that puts one window on the desktop and compares the number of open windows before
 * and after. User actions run from the header to the About box, on to the Themes menu and then to
 * the theme editor, with messages run between steps because the pop-ups appear later than the
 * click. Settings, palette and palette generation are shared by the windows, so some tests open a
 * second window or reopen the first to see what it picks up.
 */
#include "appearance/Palette.h"
#include "appearance/ThemedPopups.h"
#include "appearance/ThemesMenu.h"
#include "editor/TextHelpers.h"
#include "editor/VigilaEditor.h"
#include "settings/UserSettings.h"
#include "support/FreshThemes.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/OpenEditor.h"
#include "support/OpenWindows.h"
#include "support/PeerInput.h"
#include "support/Pictures.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

namespace
{
    using juce::Colour;

    // The point is in the component's own coordinates, so nesting does not matter: a component 80
    // by 21 is clicked at (40, 10) wherever it sits.
    void clickCentre (juce::Component& component)
    {
        MouseEvents (component).click (component.getLocalBounds().getCentre().toFloat());
    }

    // The first component of a kind inside another, depth first.
    template <typename Kind>
    Kind* findChild (juce::Component& component)
    {
        // Each child is tested before its own descendants, and the starting component is not
        // tested itself. The result is null when nothing inside it matches, so callers check
        // before use.
        for (auto* child : component.getChildren())
        {
            if (auto* found = dynamic_cast<Kind*> (child))
                return found;

            if (auto* found = findChild<Kind> (*child))
                return found;
        }

        return nullptr;
    }

    // Every caption, tip and list entry of a window, child by child, in a fixed order.
    void collectTexts (juce::Component& component, const std::string& path, std::vector<std::string>& texts)
    {
        // These checks are not exclusive. A juce::Button is also a TooltipClient, so one button
        // gives a caption line and a tip line.
        if (auto* button = dynamic_cast<juce::Button*> (&component))
            texts.push_back (path + " caption: " + button->getButtonText().toStdString());

        if (auto* client = dynamic_cast<juce::TooltipClient*> (&component))
            texts.push_back (path + " tip: " + client->getTooltip().toStdString());

        if (auto* box = dynamic_cast<juce::ComboBox*> (&component))
            for (int i = 0; i < box->getNumItems(); ++i)
                texts.push_back (path + " item: " + box->getItemText (i).toStdString());

        if (auto* label = dynamic_cast<juce::Label*> (&component))
            texts.push_back (path + " label: " + label->getText().toStdString());

        // The path grows by the child's index, so the third child of the first child gets "/0/2".
        // Equal captions in different places stay apart, and two windows give equal lists only if
        // their children come in the same order too.
        for (int i = 0; i < component.getNumChildComponents(); ++i)
            collectTexts (*component.getChildComponent (i), path + "/" + std::to_string (i), texts);
    }

    std::vector<std::string> textsOf (VigilaEditor& editor)
    {
        std::vector<std::string> texts;
        collectTexts (editor, "", texts);
        return texts;
    }

    // A window opened in one language and switched with its button shows exactly what a window
    // opened in the other language shows: every caption and tip, the correction panel's too,
    // and every painted text.
    TEST (LanguageButton, SwitchesEveryCaptionTipAndPaintedText)
    {
        for (const bool startInEnglish : { false, true })
        {
            SCOPED_TRACE (startInEnglish ? "from English" : "from Spanish");
            std::vector<std::string> englishTexts, spanishTexts;
            juce::Image englishPicture, spanishPicture;

            // The reference texts and pictures come from windows built in each language and never
            // switched. The language is declared before the window, so the window is destroyed
            // first, while its language is still in force.
            for (const bool english : { true, false })
            {
                const ScopedLanguage language (english);
                OpenEditor fresh;
                (english ? englishTexts : spanishTexts) = textsOf (fresh.editor());
                (english ? englishPicture : spanishPicture) = pictures::render (fresh.editor());
            }

            // Without a difference here, the comparisons below would pass even if the button
            // changed nothing.
            ASSERT_NE (englishTexts, spanishTexts);
            const ScopedLanguage language (startInEnglish);
            OpenEditor open;
            auto& editor = open.editor();

            clickCentre (editor.langButton);

            EXPECT_EQ (UserSettings::shared().isEnglish(), ! startInEnglish);
            // The caption names the language now in use, not the one a click would bring: a start
            // in English gives "ES" after the click.
            EXPECT_EQ (editor.langButton.getButtonText(), startInEnglish ? "ES" : "EN");
            // The Spanish tip has an "ñ", so it must be read as UTF-8; a plain literal given to
            // juce::String is meant to be ASCII.
            EXPECT_EQ (editor.langButton.getTooltip(),
                       startInEnglish ? juce::String::fromUTF8 ("Idioma: español (pulsa para inglés)")
                                      : juce::String ("Language: English (click for Spanish)"));
            EXPECT_EQ (editor.eqPanel.correctButton.getButtonText(), startInEnglish ? "CORREGIR" : "CORRECT");
            EXPECT_EQ (textsOf (editor), startInEnglish ? spanishTexts : englishTexts);
            const auto picture = pictures::render (editor);
            const auto& expected = startInEnglish ? spanishPicture : englishPicture;
            // Pixels are counted instead of checked one by one, so a failure reports one number
            // and not a message for each pixel.
            int differing = 0;
            for (int y = 0; y < picture.getHeight(); ++y)
                for (int x = 0; x < picture.getWidth(); ++x)
                    differing += picture.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
            EXPECT_EQ (differing, 0);

            // The second click has to bring back the starting language in full, so nothing may be
            // left behind from the first switch.
            clickCentre (editor.langButton);
            EXPECT_EQ (textsOf (editor), startInEnglish ? englishTexts : spanishTexts);
        }
    }

    // Both windows read one shared setting, but only the first is clicked. The second gets two
    // refresh periods plus 50 ms to follow, enough for a tick that has just been missed.
    TEST (TipsButton, TurnsTipsOffInEveryWindowWithinATick)
    {
        OpenEditor first, second;
        // The expected values in the loop, first off and then on, hold only if tips start on.
        ASSERT_TRUE (UserSettings::shared().tipsEnabled());

        for (const bool expected : { false, true })
        {
            SCOPED_TRACE (expected ? "on again" : "off");
            clickCentre (first.editor().tipsButton);

            EXPECT_EQ (UserSettings::shared().tipsEnabled(), expected);
            EXPECT_EQ (first.editor().tipsButton.getToggleState(), expected);
            // JUCE does not flip this button by itself on a click. The state checked above
            // therefore has to be set by code that follows the setting, which keeps the button and
            // the setting from drifting apart.
            EXPECT_FALSE (first.editor().tipsButton.getClickingTogglesState());

            // The other window's button follows at its own next tick, which the timer brings.
            EXPECT_TRUE (
                runMessagesUntil ([&] { return second.editor().tipsButton.getToggleState() == expected; },
                                  2 * VigilaEditor::refreshMilliseconds + 50));
        }
    }

    // The About box and the Themes menu reached from the plug-in window's header.
    class EditorThemes : public FreshThemes
    {
    protected:
        void SetUp() override
        {
            FreshThemes::SetUp();
            // Counted before the window opens, so the same number at the end means that this
            // window and whatever it opened are gone.
            windowsBefore = openWindows::count();
            open = std::make_unique<OpenEditor>();
            editor().setTopLeftPosition (100, 100);
            // Gives the editor a desktop window and a peer of its own, which input sent through
            // the peer needs. Style flags of 0 ask for no title bar or border.
            editor().addToDesktop (0);
            editor().setVisible (true);
        }

        // Pop-ups are closed while the editor still exists, then the editor goes, and then
        // messages run so that closings which were only posted are finished before the count. The
        // base class comes last, after the last window has let go of the themes.
        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            // The button is found by its caption, so the answer must be in the language in use at
            // this moment.
            openWindows::answerAlertWindows (UserSettings::shared().pick ("Cerrar", "Close"));
            for (auto* box : openWindows::callOutBoxes())
                box->dismiss();
            open.reset();
            runMessagesFor (50);
            EXPECT_EQ (openWindows::count(), windowsBefore);
            FreshThemes::TearDown();
        }

        // Valid only while the window is open: after open->close() a test must call open->open()
        // before using this again.
        VigilaEditor& editor() const { return open->editor(); }

        // A click on the header; the box comes up through the message loop.
        void openAbout() const
        {
            // An ASSERT in a helper leaves only the helper, so callers wrap this in
            // ASSERT_NO_FATAL_FAILURE to stop the test as well. The wait needs exactly one box, so
            // an earlier one must be closed first.
            clickCentre (editor().aboutZone);
            ASSERT_TRUE (runMessagesUntil ([] { return openWindows::alertWindows().size() == 1; }));
        }

        // The About box's answer, as its buttons give it.
        static void answerAbout (const char* spanish, const char* english)
        {
            const auto alerts = openWindows::alertWindows();
            // Guards the index below, and makes sure the answer goes to the only box there is.
            ASSERT_EQ (alerts.size(), 1);
            alerts[0]->triggerButtonClick (UserSettings::shared().pick (spanish, english));
            runMessagesFor (50);
        }

        // Header, About, Themes, then "New theme from these colours...", after the theme files.
        void openThemeEditorAsAUserDoes()
        {
            ASSERT_NO_FATAL_FAILURE (openAbout());
            answerAbout ("Temas", "Themes");
            ASSERT_TRUE (runMessagesUntil ([] { return openWindows::popupMenu() != nullptr; }));
            // Entry 1 is the built-in theme and the theme files follow it, so the entry for a new
            // theme comes right after them: entry 2 with no files, entry 3 with one.
            openWindows::chooseMenuEntry (2 + themesMenuFiles().size());
            ASSERT_NE (editor().themeWindow, nullptr);
        }

        std::unique_ptr<OpenEditor> open;
        int windowsBefore = 0;
    };

    TEST_F (EditorThemes, TheHeaderLeadsToTheThemeEditorBesideTheWindow)
    {
        ASSERT_NO_FATAL_FAILURE (openThemeEditorAsAUserDoes());

        ASSERT_NE (editor().themeEditor, nullptr);
        EXPECT_EQ (editor().themeWindow->getContentComponent(), editor().themeEditor.get());
        EXPECT_EQ (editor().themeWindow->getName(), "VIGILA");
        // The theme window stands 8 pixels to the right with the bottoms level. An editor 900 wide
        // placed at x 100 ends at 1000, so the theme window starts at 1008.
        EXPECT_EQ (editor().themeWindow->getX(), editor().getScreenBounds().getRight() + 8);
        EXPECT_EQ (editor().themeWindow->getBottom(), editor().getScreenBounds().getBottom());
    }

    TEST_F (EditorThemes, AColourPickedShowsHereAtOnceAndElsewhereAtTheNextRepaint)
    {
        OpenEditor other;
        // The tick is called by hand so that the second window is up to date with the current
        // theme before the preview starts.
        other.editor().timerCallback();
        editor().openThemeEditor();
        // The generation moves when a theme is made current, not when a colour is previewed, so it
        // must be the same after the change below.
        const auto generation = paletteGeneration();

        // Role 2 is the colour called placa, which also fills the text buttons.
        editor().themeEditor->setRoleColour (2, Colour (0xff405060));

        // This window's colour table follows at once; the other's keeps its own until a theme
        // is made current, while everything painted from the palette changes for both.
        EXPECT_EQ (editor().lookAndFeel.findColour (juce::TextButton::buttonColourId), Colour (0xff405060));
        EXPECT_EQ (other.editor().lookAndFeel.findColour (juce::TextButton::buttonColourId),
                   turquesaPalette.placa);
        EXPECT_EQ (currentPalette().placa, Colour (0xff405060));
        EXPECT_EQ (paletteGeneration(), generation);
    }

    TEST_F (EditorThemes, CancelAndTheCloseButtonBringBackTheStoredThemeEverywhere)
    {
        // The stored theme is not the built-in one, so going back to the stored theme can be told
        // from falling back to the default.
        ASSERT_TRUE (applyThemeFile (settings, writeTheme ("Alba", pictures::lightTheme())));
        OpenEditor other;

        for (const bool byCloseButton : { false, true })
        {
            SCOPED_TRACE (byCloseButton ? "close button" : "CANCEL");
            editor().openThemeEditor();
            editor().themeEditor->setRoleColour (0, Colour (0xff00ff00));

            // The two ways out differ in timing: closeButtonPressed() runs here and now, while
            // triggerClick() only posts the click, which takes effect when messages run.
            if (byCloseButton)
                editor().themeWindow->closeButtonPressed();
            else
                editor().themeEditor->cancelButton.triggerClick();

            // Every window takes the restored theme at one of its own next ticks, which come
            // later on a busy machine.
            runMessagesUntil (
                [&]
                {
                    return editor().lastThemeGeneration == paletteGeneration()
                           && other.editor().lastThemeGeneration == paletteGeneration();
                });
            EXPECT_EQ (editor().themeWindow, nullptr);
            EXPECT_EQ (editor().themeEditor, nullptr);
            EXPECT_EQ (currentPalette(), pictures::lightTheme());

            for (auto* window : { &editor(), &other.editor() })
            {
                EXPECT_EQ (window->lastThemeGeneration, paletteGeneration());
                // The background is role 0, the colour previewed above, so a window still showing
                // the preview would give green here.
                EXPECT_EQ (window->lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId),
                           pictures::lightTheme().fondo);
            }
        }
    }

    TEST_F (EditorThemes, SaveMakesTheNewThemeCurrentAndClosesTheEditor)
    {
        editor().openThemeEditor();
        // The name typed here becomes the file name: "Noche" has to be stored as "Noche.fltema"
        // and appear among the Themes menu's files.
        editor().themeEditor->nameEditor.setText ("Noche");
        editor().themeEditor->setRoleColour (0, Colour (0xff102030));

        editor().themeEditor->saveButton.triggerClick();
        runMessagesFor (30);

        EXPECT_EQ (editor().themeWindow, nullptr);
        EXPECT_EQ (editor().themeEditor, nullptr);
        EXPECT_EQ (settings.storedThemeFileName(), "Noche.fltema");
        EXPECT_EQ (editor().lastThemeGeneration, paletteGeneration());
        EXPECT_EQ (editor().lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId),
                   Colour (0xff102030));
        EXPECT_TRUE (themesMenuFiles().contains (themesFolder().getChildFile ("Noche.fltema")));
    }

    // Hosts close plug-in windows at any moment: what was open from it must not reach it.
    TEST_F (EditorThemes, ClosingTheWindowUnderAnOpenAboutBoxClosesIt)
    {
        ASSERT_NO_FATAL_FAILURE (openAbout());

        open->close();
        runMessagesFor (50);

        EXPECT_TRUE (openWindows::alertWindows().isEmpty());
        // Closing the box along with its window must not count as the answer "Themes", which would
        // open the menu.
        EXPECT_EQ (openWindows::popupMenu(), nullptr);
    }

    TEST_F (EditorThemes, ClosingTheWindowUnderAnOpenMenuLeavesAMenuThatDoesNothing)
    {
        ASSERT_NO_FATAL_FAILURE (openAbout());
        answerAbout ("Temas", "Themes");
        ASSERT_TRUE (runMessagesUntil ([] { return openWindows::popupMenu() != nullptr; }));
        const auto generation = paletteGeneration();

        open->close();
        // The menu may go with its window or outlive it, and both are accepted. If it is still
        // there, choosing an entry must have no effect, as the unchanged generation shows.
        if (openWindows::popupMenu() != nullptr)
            openWindows::chooseMenuEntry (1); // Turquesa, which would change the generation

        EXPECT_EQ (paletteGeneration(), generation);
        juce::PopupMenu::dismissAllActiveMenus();
        runMessagesFor (30);
        EXPECT_EQ (openWindows::popupMenu(), nullptr);
    }

    TEST_F (EditorThemes, ClosingTheWindowUnderAnOpenThemeEditorClosesItAndStoresNothing)
    {
        ASSERT_TRUE (applyThemeFile (settings, writeTheme ("Alba", pictures::lightTheme())));
        ASSERT_NO_FATAL_FAILURE (openThemeEditorAsAUserDoes());
        // Opens the colour picker as a call-out, so three layers are open when the window closes:
        // editor, theme window and picker.
        clickCentre (editor().themeEditor->swatches[3]);
        ASSERT_EQ (openWindows::callOutBoxes().size(), 1);
        editor().themeEditor->setRoleColour (3, Colour (0xffff0000));
        const auto generation = paletteGeneration();

        open->close();
        runMessagesFor (30);

        // The theme window is gone, and the picker drawn in its look with it.
        EXPECT_EQ (openWindows::count(), windowsBefore);
        EXPECT_TRUE (openWindows::callOutBoxes().isEmpty());

        // The preview stays in use, nothing is stored, and the next window loads the stored theme.
        EXPECT_EQ (currentPalette().acento, Colour (0xffff0000));
        EXPECT_EQ (paletteGeneration(), generation);
        EXPECT_EQ (settings.storedThemeFileName(), "Alba.fltema");
        // The file is read back from disk, because an unchanged stored name alone would not show
        // that the previewed red was kept out of it.
        EXPECT_EQ (readThemeFile (themesFolder().getChildFile ("Alba.fltema"))->colours,
                   pictures::lightTheme());

        open->open();
        EXPECT_EQ (currentPalette(), pictures::lightTheme());
    }

    // What the window opens, as a user sees it in each theme: drawn in the theme's colours,
    // inside the window, and pictured in Spanish to be looked at.
    class EditorPopupLooks : public EditorThemes
    {
    protected:
        // The name labels failures and ends the picture names, as in "about-es-turquesa"; the
        // colours are what the pixels are compared with.
        struct Theme
        {
            const char* name;
            Palette colours;
        };

        std::vector<Theme> themes() const
        {
            return { { "turquesa", turquesaPalette }, { "light", pictures::lightTheme() } };
        }

        // The built-in palette is brought back through the default theme, while other colours are
        // written to a theme file and applied from it. This can fail with an ASSERT, so callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        void useTheme (const Theme& theme)
        {
            if (theme.colours == turquesaPalette)
                restoreDefaultTheme (settings);
            else
                ASSERT_TRUE (applyThemeFile (settings, writeTheme ("Alba", theme.colours)));

            // Calling the tick by hand makes the window take the theme now, so what is opened next
            // is not drawn in the old colours.
            editor().timerCallback();
            ASSERT_EQ (currentPalette(), theme.colours);
        }

        // More than a third of the picture must be within 3 of the panel colour, and more than 20
        // pixels within 24 of the text colour. A picture of 300 by 200 has 60000 pixels, so over
        // 20000 must match the panel. Text gets the wider tolerance because smoothed letter edges
        // blend into the background.
        static void expectDrawnIn (const juce::Image& picture, const Palette& colours)
        {
            const auto area = picture.getBounds();
            const auto pixels = area.getWidth() * area.getHeight();
            EXPECT_GT (pictures::countPixelsNear (picture, area, colours.panel, 3), pixels / 3);
            EXPECT_GT (pictures::countPixelsNear (picture, area, colours.texto, 24), 20);
        }

        // As a member it is built before SetUp and destroyed after TearDown, so the window opens,
        // runs and closes in Spanish, and the Spanish button captions used in these tests match.
        const ScopedLanguage spanish{ false };
    };

    TEST_F (EditorPopupLooks, AboutIsOverTheWindowInTheThemeAndTheWindowStaysUsable)
    {
        for (const auto& theme : themes())
        {
            SCOPED_TRACE (theme.name);
            ASSERT_NO_FATAL_FAILURE (useTheme (theme));
            ASSERT_NO_FATAL_FAILURE (openAbout());
            auto* box = openWindows::alertWindows()[0];

            // The box has to be a part of the window and not a desktop window of its own, so it
            // lies within the window's bounds.
            EXPECT_TRUE (editor().getScreenBounds().contains (box->getScreenBounds()));
            EXPECT_FALSE (box->isOnDesktop());
            const auto picture = pictures::render (*box);
            EXPECT_TRUE (
                pictures::sameColour (picture.getPixelAt (8, picture.getHeight() / 2), theme.colours.panel));
            expectDrawnIn (picture, theme.colours);
            EXPECT_TRUE (pictures::savePicture (picture, juce::String ("about-es-") + theme.name));

            // A click through the window's peer, as the system gives it, reaches the mode button.
            const auto mode = editor().audioProcessor.modeParam->getIndex();
            PeerInput input;
            // Clicks the mode after the current one, wrapping from 9 to 0, so the index always has
            // to change. The box must stay open, as a click outside it is not an answer.
            input.click (editor().modeButtons[static_cast<size_t> ((mode + 1) % 10)]);
            runMessagesFor (30);
            EXPECT_EQ (editor().audioProcessor.modeParam->getIndex(), (mode + 1) % 10);
            EXPECT_EQ (openWindows::alertWindows().size(), 1);

            // The header again keeps the one box.
            clickCentre (editor().aboutZone);
            runMessagesFor (30);
            EXPECT_EQ (openWindows::alertWindows().size(), 1);

            // Each pass closes its box, since openAbout() in the next one waits for exactly one.
            answerAbout ("Cerrar", "Close");
            EXPECT_TRUE (openWindows::alertWindows().isEmpty());
            EXPECT_EQ (editor().aboutBox, nullptr);
        }
    }

    TEST_F (EditorPopupLooks, AnOpenAboutBoxTakesTheNewThemeWithTheWindow)
    {
        const auto builtIn = themes()[0], light = themes()[1];
        ASSERT_NO_FATAL_FAILURE (useTheme (builtIn));
        ASSERT_NO_FATAL_FAILURE (openAbout());
        // The same pointer is used after the theme changes: the open box has to be restyled, not
        // replaced by another.
        auto* box = openWindows::alertWindows()[0];
        // Only the centre is compared, which leaves the box free to change size with the new look.
        const auto centre = box->getBounds().getCentre();

        ASSERT_NO_FATAL_FAILURE (useTheme (light));

        expectDrawnIn (pictures::render (*box), light.colours);
        EXPECT_EQ (box->getBounds().getCentre(), centre);
        answerAbout ("Cerrar", "Close");
    }

    TEST_F (EditorPopupLooks, TheThemesMenuAndTheBandMenuOpenInsideTheWindowInTheTheme)
    {
        EXPECT_EQ (&ui::lookAndFeelRoot (editor().eqPanel), &editor());

        for (const auto& theme : themes())
        {
            SCOPED_TRACE (theme.name);
            ASSERT_NO_FATAL_FAILURE (useTheme (theme));
            ASSERT_NO_FATAL_FAILURE (openAbout());
            answerAbout ("Temas", "Themes");
            ASSERT_TRUE (runMessagesUntil ([] { return openWindows::popupMenu() != nullptr; }));
            auto* menu = openWindows::popupMenu();

            // isParentOf() is true at any depth, so this shows that the menu lives inside the
            // window and not on the desktop.
            EXPECT_TRUE (editor().isParentOf (menu));
            const auto picture = pictures::render (*menu);
            expectDrawnIn (picture, theme.colours);
            EXPECT_TRUE (pictures::savePicture (picture, juce::String ("themes-menu-es-") + theme.name));

            // Dismissed without a choice, so the theme stays as it was. A menu left open would
            // also satisfy the next pass's wait at once and be pictured in the old theme.
            juce::PopupMenu::dismissAllActiveMenus();
            runMessagesFor (30);
        }
    }

    TEST_F (EditorPopupLooks, TheThemeEditorAndItsColourPickerAreInTheTheme)
    {
        for (const auto& theme : themes())
        {
            SCOPED_TRACE (theme.name);
            ASSERT_NO_FATAL_FAILURE (useTheme (theme));
            editor().openThemeEditor();
            // Compared by address: the button has to use the window's own look, so that a colour
            // changed there reaches it too.
            EXPECT_EQ (&editor().themeEditor->saveButton.getLookAndFeel(), &editor().lookAndFeel);

            clickCentre (editor().themeEditor->swatches[1]);
            ASSERT_EQ (openWindows::callOutBoxes().size(), 1);
            auto* box = openWindows::callOutBoxes()[0];
            auto* picker = box->getChildComponent (0);
            ASSERT_NE (picker, nullptr);

            // The colours are counted on the picker alone, without the call-out's frame and arrow,
            // while the saved picture takes in the whole box.
            const auto picture = pictures::render (*picker);
            expectDrawnIn (picture, theme.colours);
            EXPECT_TRUE (pictures::savePicture (pictures::render (*box),
                                                juce::String ("colour-picker-es-") + theme.name));

            // Cancelling has to close the picker along with the theme editor. One left over would
            // also break the count of one in the next pass.
            editor().themeEditor->cancelEditing();
            runMessagesFor (30);
            EXPECT_TRUE (openWindows::callOutBoxes().isEmpty());
        }
    }

    TEST_F (EditorPopupLooks, TheThemeEditorsWarningIsInsideItInTheTheme)
    {
        for (const auto& theme : themes())
        {
            SCOPED_TRACE (theme.name);
            ASSERT_NO_FATAL_FAILURE (useTheme (theme));
            editor().openThemeEditor();
            // The reference is good only while the theme editor is open, so nothing uses it after
            // cancelEditing() below.
            auto& themeEditor = *editor().themeEditor;

            // The theme file's place is taken by a folder: the theme cannot be saved.
            themeEditor.nameEditor.setText ("Noche");
            // create() also makes the parent folders, so "Noche.fltema" becomes a folder holding
            // the file "inside", and a theme file of that name cannot be written.
            ASSERT_TRUE (themesFolder().getChildFile ("Noche.fltema").getChildFile ("inside").create());
            themeEditor.saveButton.triggerClick();
            runMessagesFor (30);

            const auto alerts = openWindows::alertWindows();
            ASSERT_EQ (alerts.size(), 1);
            EXPECT_TRUE (themeEditor.isParentOf (alerts[0]));
            // The warning's bounds are relative to its parent, so they are compared with the theme
            // editor's local bounds, not with its place on the screen.
            EXPECT_TRUE (themeEditor.getLocalBounds().contains (alerts[0]->getBounds()));
            const auto picture = pictures::render (*alerts[0]);
            expectDrawnIn (picture, theme.colours);
            EXPECT_TRUE (pictures::savePicture (picture, juce::String ("theme-warning-es-") + theme.name));

            openWindows::answerAlertWindows ("Aceptar");
            EXPECT_TRUE (openWindows::alertWindows().isEmpty());
            // A failed save leaves the theme editor open, so it has to be cancelled here before
            // the next pass opens it again.
            themeEditor.cancelEditing();
            runMessagesFor (30);
            // The folder is not empty, so a plain delete would fail. It is removed so that the
            // next theme starts without it.
            EXPECT_TRUE (themesFolder().getChildFile ("Noche.fltema").deleteRecursively());
        }
    }

    TEST_F (EditorPopupLooks, JuceOwnFileDialogOpensInsideTheWindowInTheThemeAndInSpanish)
    {
        // A dialog drawn by the system is not a JUCE component, so it could be neither found among
        // the editor's children nor rendered.
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "the system's own file dialog is used here";

        editor().refreshTexts();

        for (const auto& theme : themes())
        {
            SCOPED_TRACE (theme.name);
            ASSERT_NO_FATAL_FAILURE (useTheme (theme));
            editor().eqPanel.loadButton.triggerClick();
            runMessagesFor (30);

            juce::FileChooserDialogBox* dialog = nullptr;

            // The dialog must be a direct child of the editor; if it opened anywhere else the
            // pointer stays null and the test stops below.
            for (auto* child : editor().getChildren())
                if (auto* found = dynamic_cast<juce::FileChooserDialogBox*> (child))
                    dialog = found;

            ASSERT_NE (dialog, nullptr);
            EXPECT_TRUE (editor().getLocalBounds().contains (dialog->getBounds()));
            const auto picture = pictures::render (*dialog);
            EXPECT_TRUE (
                pictures::sameColour (picture.getPixelAt (3, picture.getHeight() / 2), theme.colours.panel));
            EXPECT_TRUE (pictures::savePicture (picture, juce::String ("file-chooser-es-") + theme.name));

            // The file name's field in the theme, its caption whole beside it.
            auto* browser = findChild<juce::FileBrowserComponent> (*dialog);
            ASSERT_NE (browser, nullptr);
            auto* nameField = findChild<juce::TextEditor> (*browser);
            ASSERT_NE (nameField, nullptr);
            EXPECT_EQ (nameField->findColour (juce::TextEditor::backgroundColourId), theme.colours.placa);

            // The browser has other labels too, so the caption is recognised by being attached to
            // the name field. Its width must cover the text plus both side borders: a text 50 wide
            // with borders of 5 needs at least 60.
            for (auto* child : browser->getChildren())
                if (auto* caption = dynamic_cast<juce::Label*> (child);
                    caption != nullptr && caption->getAttachedComponent() == nameField)
                {
                    EXPECT_EQ (caption->getText(), juce::String ("archivo:"));
                    EXPECT_GE (caption->getWidth(),
                               textWidth (caption->getFont(), caption->getText())
                                   + (float) caption->getBorderSize().getLeftAndRight());
                }

            // A result of 0 means cancelled, so no file is loaded, and running messages lets the
            // dialog go before the next pass looks for its own.
            dialog->exitModalState (0);
            runMessagesFor (30);
        }
    }

    TEST_F (EditorPopupLooks, TheWindowClosedWithAboutOpenTakesTheBoxWithIt)
    {
        ASSERT_NO_FATAL_FAILURE (openAbout());
        open->close();
        runMessagesFor (50);
        EXPECT_TRUE (openWindows::alertWindows().isEmpty());

        open->open();
        editor().addToDesktop (0);
        editor().setVisible (true);
        // The reopened window is a new one and must be able to show About again. As openAbout()
        // waits for exactly one box, a leftover from the closed window would make it fail.
        ASSERT_NO_FATAL_FAILURE (openAbout());
    }
} // namespace
