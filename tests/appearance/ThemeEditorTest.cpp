/*
 * Drives the theme editor as a user would, by clicks, typed names and picked colours, and checks
 * what it leaves in the palette, the settings and the themes folder. A picked colour is only a
 * preview: it changes the current palette but not the generation. Saving writes the file, makes it
 * current and raises the generation, while cancelling returns to the stored theme. Clicks and
 * pickers work through messages, so tests must run the message loop before looking at the outcome,
 * and the fixture's counters tell how often the editor reported a change or asked to close.
 */
#include "appearance/ThemeEditor.h"
#include "appearance/Palette.h"
#include "settings/UserSettings.h"
#include "support/FreshThemes.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/OpenWindows.h"
#include "support/PeerInput.h"
#include "support/Pictures.h"
#include "support/ScopedLanguage.h"

#include "editor/TextHelpers.h"

#include <gtest/gtest.h>

namespace
{
    using juce::Colour;
    using juce::String;
    using ui::tema::Editor;

    // Message boxes and colour pickers left open by a test are closed after it.
    class ThemeEditor : public FreshThemes
    {
    protected:
        // Alerts are answered and pickers dismissed first, then messages run so that the closing
        // can finish, and only then does the base class clear up. Otherwise a window of this test
        // could still be open in the next one.
        void TearDown() override
        {
            openWindows::answerAlertWindows ("OK");
            for (auto* box : openWindows::callOutBoxes())
                box->dismiss();
            runMessagesFor (30);
            FreshThemes::TearDown();
        }

        // A theme editor sized by its window, whose actions count their calls.
        std::unique_ptr<Editor> makeEditor()
        {
            // The callbacks capture the fixture, so an editor must not outlive it; each is a local
            // of a test body. The folder opener is replaced by one that records the folder, which
            // keeps a file browser from opening during the tests.
            auto editor = std::make_unique<Editor> (settings);
            editor->setSize (440, 300);
            editor->onChange = [this] { ++changes; };
            editor->onClose = [this] { ++closes; };
            editor->folderOpener = [this] (const juce::File& folder) { openedFolders.add (folder); };
            return editor;
        }

        // The theme editor on the desktop in a window of its own, as its window shows it.
        static void show (Editor& editor, juce::Component& window)
        {
            // The window does not own the editor. Tests declare the window first, so the editor is
            // destroyed first and takes itself out of its parent.
            window.setBounds (50, 50, 440, 300);
            window.addAndMakeVisible (editor);
            // Gives the window a native peer, without which it would not really be on screen and
            // could take no input.
            window.addToDesktop (0);
            window.setVisible (true);
        }

        // Clicks a button as the framework delivers a click, then lets the messages run.
        static void click (juce::Button& button)
        {
            // triggerClick only posts a message, so the button's action has not run when it
            // returns. The wait after it is part of the click.
            button.triggerClick();
            runMessagesFor (20);
        }

        // These start at 0 for each test. Tests that loop over cases set closes back to 0
        // themselves.
        int changes = 0;
        int closes = 0;
        juce::Array<juce::File> openedFolders;
    };

    TEST_F (ThemeEditor, StartsFromTheBuiltInThemeUnderTheDefaultName)
    {
        for (const bool english : { true, false })
        {
            // In force before the editor is made, because its button texts and starting name are
            // checked without any later refresh.
            const ScopedLanguage language (english);
            const auto editor = makeEditor();

            EXPECT_EQ (editor->nameEditor.getText(), english ? "My theme" : "Mi tema");
            EXPECT_EQ (editor->getWorkingTheme().colours, turquesaPalette);
            EXPECT_EQ (editor->swatches[3].colour, Colour (0xff3cc8b4));
            EXPECT_EQ (editor->saveButton.getButtonText(), english ? "SAVE" : "GUARDAR");
            EXPECT_EQ (editor->cancelButton.getButtonText(), english ? "CANCEL" : "CANCELAR");
            EXPECT_EQ (editor->folderButton.getButtonText(), english ? "FOLDER" : "CARPETA");
            // The button that saves carries the accent as its "colour" property, which the look
            // reads as its text colour.
            EXPECT_EQ (editor->saveButton.getProperties()["colour"].toString(), "ff3cc8b4");
        }
    }

    // The name it starts with is written as what is typed into it: bold 13.
    TEST_F (ThemeEditor, TheNameItStartsWithIsInTheFontOfTypedText)
    {
        const auto editor = makeEditor();
        auto& field = editor->nameEditor;
        const auto shown = pictures::render (field);

        // Setting the expected font again and rendering a second time must change nothing. Had the
        // starting text been in another font, the two pictures would differ.
        field.applyFontToAllText (boldFont (13.0f));
        EXPECT_TRUE (pictures::samePicture (shown, pictures::render (field)));
    }

    TEST_F (ThemeEditor, StartsFromTheFileThemeInUseUnderItsFileName)
    {
        // The name inside the file is not the one shown: the file's name is.
        const auto file = themesFolder().getChildFile ("Alba.v2.fltema");
        // The file name has a dot inside it, so the test also shows that only the extension is
        // taken off and ".v2" survives.
        ASSERT_TRUE (writeThemeFile ({ "Otro nombre", pictures::lightTheme() }, file));
        ASSERT_TRUE (applyThemeFile (settings, file));
        const auto editor = makeEditor();

        EXPECT_EQ (editor->nameEditor.getText(), "Alba.v2");
        for (int role = 0; role < Palette::numRoles; ++role)
            EXPECT_EQ (editor->swatches[static_cast<size_t> (role)].colour, pictures::lightTheme()[role]);
    }

    TEST_F (ThemeEditor, LaysOutItsChildrenAt440By300)
    {
        // Swatches stand in two columns of four, 36 pixels apart: swatch 3 is at 50 + 3 x 36 =
        // 158, and swatch 4 starts the second column at 50 again. The buttons are 84 wide with
        // gaps of 6 and end at 420, which leaves the same margin of 20 as on the left.
        const auto editor = makeEditor();
        const struct
        {
            juce::Component& child;
            juce::Rectangle<int> bounds;
        } cases[] = {
            { editor->swatches[0], { 20, 50, 44, 26 } },    { editor->swatches[3], { 20, 158, 44, 26 } },
            { editor->swatches[4], { 230, 50, 44, 26 } },   { editor->swatches[7], { 230, 158, 44, 26 } },
            { editor->nameEditor, { 100, 206, 320, 24 } },  { editor->folderButton, { 156, 256, 84, 26 } },
            { editor->cancelButton, { 246, 256, 84, 26 } }, { editor->saveButton, { 336, 256, 84, 26 } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.child.getName() + " " + c.bounds.toString());
            EXPECT_EQ (c.child.getBounds(), c.bounds);
            EXPECT_TRUE (c.child.isVisible());
        }

        EXPECT_EQ (editor->swatches[5].getBounds(), juce::Rectangle<int> (230, 86, 44, 26));
        EXPECT_EQ (editor->swatches[0].getMouseCursor(),
                   juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }

    TEST_F (ThemeEditor, TheNameTakesSixtyCharactersWhenTypedButKeepsALongerOneFromAFile)
    {
        // Ten characters over the limit. The limit works on what is inserted, so a name the editor
        // sets itself keeps its full length.
        const auto longName = String::repeatedString ("x", 70);
        ASSERT_TRUE (
            writeThemeFile ({ "a", turquesaPalette }, themesFolder().getChildFile (longName + ".fltema")));
        ASSERT_TRUE (applyThemeFile (settings, themesFolder().getChildFile (longName + ".fltema")));
        const auto editor = makeEditor();
        EXPECT_EQ (editor->nameEditor.getText(), longName);

        editor->nameEditor.clear();
        // Eleven characters repeated eight times make 88; the field keeps the first 60 and drops
        // the rest.
        editor->nameEditor.insertTextAtCaret (String::repeatedString ("Crepúsculo ", 8));
        EXPECT_EQ (editor->nameEditor.getText(), String::repeatedString ("Crepúsculo ", 8).substring (0, 60));
    }

    TEST_F (ThemeEditor, APickedColourIsPreviewedOpaqueWithoutANewGeneration)
    {
        const auto editor = makeEditor();
        const auto generation = paletteGeneration();

        // The half-transparent alpha 80 must come out as ff in all four places checked below,
        // since a theme's colours are opaque.
        editor->setRoleColour (3, Colour (0x80ff2000));

        EXPECT_EQ (currentPalette().acento, Colour (0xffff2000));
        EXPECT_EQ (editor->getWorkingTheme().colours.acento, Colour (0xffff2000));
        EXPECT_EQ (editor->swatches[3].colour, Colour (0xffff2000));
        EXPECT_EQ (editor->saveButton.getProperties()["colour"].toString(), "ffff2000");
        EXPECT_EQ (paletteGeneration(), generation);
        EXPECT_EQ (changes, 1);
        EXPECT_EQ (currentPalette().fondo, turquesaPalette.fondo);

        // The nearest indices outside the valid 0 to 7. They are ignored without a change being
        // reported, so the counter stays at 1.
        for (const int outside : { -1, 8 })
            editor->setRoleColour (outside, Colour (0xff00ff00));

        EXPECT_EQ (changes, 1);
        EXPECT_EQ (editor->getWorkingTheme().colours, currentPalette());
    }

    TEST_F (ThemeEditor, ASwatchClickOpensAPickerWhoseColoursArriveLive)
    {
        const ScopedLanguage english (true);
        juce::Component window;
        auto editor = makeEditor();
        show (*editor, window);

        // The middle of a 44 by 26 swatch.
        MouseEvents (editor->swatches[1]).click ({ 22.0f, 13.0f });
        const auto boxes = openWindows::callOutBoxes();
        ASSERT_EQ (boxes.size(), 1);
        // The picker is the first child of the call-out box. The cast gives null if anything else
        // is there, and the test then stops before using it.
        auto* picker = dynamic_cast<Editor::LivePicker*> (boxes[0]->getChildComponent (0));
        ASSERT_NE (picker, nullptr);
        EXPECT_EQ (picker->getCurrentColour(), turquesaPalette.panel);
        EXPECT_EQ (picker->getWidth(), 260);
        EXPECT_EQ (picker->getHeight(), 300);

        picker->setCurrentColour (Colour (0xff203040));
        // The picker reports a colour by message, not within the call above, so the test waits for
        // it to reach the palette.
        ASSERT_TRUE (runMessagesUntil ([] { return currentPalette().panel == Colour (0xff203040); }));
        EXPECT_EQ (editor->getWorkingTheme().colours.panel, Colour (0xff203040));
        EXPECT_EQ (changes, 1);

        // A colour on its way when the theme editor goes arrives nowhere, and the picker,
        // drawn in the theme editor's look, goes with it.
        picker->setCurrentColour (Colour (0xff999999));
        // No messages may run between the last colour and this line, or that colour would arrive
        // normally. The picker goes together with its box, so its pointer must not be used from
        // here on.
        editor.reset();
        runMessagesFor (30);
        EXPECT_EQ (currentPalette().panel, Colour (0xff203040));
        EXPECT_EQ (changes, 1);
        EXPECT_TRUE (openWindows::callOutBoxes().isEmpty());
    }

    // A press on a swatch that the user drags away and releases elsewhere is no click.
    TEST_F (ThemeEditor, ASwatchReleasedOutsideItselfOpensNoPicker)
    {
        juce::Component window;
        auto editor = makeEditor();
        show (*editor, window);
        PeerInput input;

        // The press lands in the middle of the swatch, but y = 60 is well below its height of 26.
        // The events go through the window's peer, which is why the editor has to be shown first.
        auto& swatch = editor->swatches[1];
        input.press (swatch, { 22.0f, 13.0f });
        input.drag (swatch, { 22.0f, 60.0f });
        input.release (swatch, { 22.0f, 60.0f });
        runMessagesFor (30);

        EXPECT_TRUE (openWindows::callOutBoxes().isEmpty());
        EXPECT_EQ (changes, 0);
    }

    TEST_F (ThemeEditor, SavingCleansTheNameWritesTheFileAndMakesItCurrent)
    {
        const auto editor = makeEditor();
        editor->setRoleColour (0, Colour (0xff405060));
        // The colon goes, then the outer spaces and the final dot, which leaves "Noche azul". The
        // space inside the name stays.
        editor->nameEditor.setText ("  Noche: azul.  ");
        const auto generation = paletteGeneration();

        click (editor->saveButton);

        const auto file = themesFolder().getChildFile ("Noche azul.fltema");
        const auto saved = readThemeFile (file);
        ASSERT_TRUE (saved.has_value());
        EXPECT_EQ (saved->name, "Noche azul");
        EXPECT_EQ (saved->colours.fondo, Colour (0xff405060));
        EXPECT_EQ (currentThemeFileName(), "Noche azul.fltema");
        EXPECT_EQ (settings.storedThemeFileName(), "Noche azul.fltema");
        EXPECT_EQ (currentPalette().fondo, Colour (0xff405060));
        // Exactly one step: saving writes the file and applies it, and other windows must not be
        // told twice.
        EXPECT_EQ (paletteGeneration(), generation + 1);
        EXPECT_EQ (closes, 1);
        // Cleaning applies to the saved name alone; the field keeps what was typed.
        EXPECT_EQ (editor->nameEditor.getText(), "  Noche: azul.  ");
        EXPECT_TRUE (openWindows::alertWindows().isEmpty());
    }

    // JUCE reads a path starting with "~" as a home folder, or as a name relative to the host's
    // working folder. Typed as theme names, such texts are plain names: saved in the themes
    // folder, listed there, current and remembered.
    TEST_F (ThemeEditor, NamesThatLookLikePathsAreSavedInTheThemesFolderAndListed)
    {
        // Needed for the ".." case: once cleaned nothing is left of it, and the default name that
        // takes its place depends on the language.
        const ScopedLanguage english (true);
        const struct
        {
            const char* typed;
            const char* fileName;
        } cases[] = {
            { "~Noche", "~Noche.fltema" },
            { "~", "~.fltema" },
            { "..", "My theme.fltema" },
            { "a/b", "ab.fltema" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.typed);
            const auto editor = makeEditor();
            editor->nameEditor.setText (c.typed);
            closes = 0;

            click (editor->saveButton);

            // Joined by hand, because getChildFile can take a name starting with "~" as an
            // absolute path and leave the themes folder.
            const juce::File inside (themesFolder().getFullPathName() + "/" + c.fileName);
            EXPECT_EQ (closes, 1);
            EXPECT_TRUE (openWindows::alertWindows().isEmpty());
            EXPECT_TRUE (inside.existsAsFile());
            EXPECT_TRUE (listThemeFiles().contains (inside));
            EXPECT_EQ (currentThemeFileName(), c.fileName);
            EXPECT_EQ (settings.storedThemeFileName(), c.fileName);

            // Loads again from the stored name alone, as a new session would, to show that the
            // name still leads to the file in the themes folder.
            loadStoredTheme (settings);
            EXPECT_EQ (currentThemeFileName(), c.fileName);
        }

        // Each case has added a file of its own and none has replaced another.
        EXPECT_EQ (listThemeFiles().size(), 4);
    }

    TEST_F (ThemeEditor, ABlankNameSavesUnderTheDefaultNameOfTheLanguageAtSaveTime)
    {
        const struct
        {
            const char* typed;
            bool english;
            const char* fileName;
        } cases[] = {
            { "", true, "My theme.fltema" },
            { "   ", false, "Mi tema.fltema" },
            { " ... ", true, "My theme.fltema" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (String ("\"") + c.typed + "\"");
            const auto editor = makeEditor();
            editor->nameEditor.setText (c.typed);
            // Set after the editor exists, so the language in force at the click decides the
            // default name, not the one in which the editor was opened.
            const ScopedLanguage language (c.english);
            closes = 0;

            click (editor->saveButton);

            EXPECT_EQ (closes, 1);
            EXPECT_EQ (currentThemeFileName(), c.fileName);
            EXPECT_TRUE (themesFolder().getChildFile (c.fileName).existsAsFile());
        }
    }

    TEST_F (ThemeEditor, SavingUnderAnExistingNameReplacesThatFileWithoutAsking)
    {
        // Writing the file does not make it current, so the editor still starts from Turquesa and
        // its save is a real replacement.
        const auto file = writeTheme ("Alba", pictures::lightTheme());
        const auto editor = makeEditor();
        editor->nameEditor.setText ("Alba");
        editor->setRoleColour (5, Colour (0xff112233));

        click (editor->saveButton);

        EXPECT_EQ (closes, 1);
        EXPECT_TRUE (openWindows::alertWindows().isEmpty());
        const auto saved = readThemeFile (file);
        ASSERT_TRUE (saved.has_value());
        EXPECT_EQ (saved->colours.texto, Colour (0xff112233));
        // The light theme's background is gone: the file is rewritten whole from the working
        // theme, not merged with what it held.
        EXPECT_EQ (saved->colours.fondo, turquesaPalette.fondo);
        EXPECT_EQ (listThemeFiles().size(), 1);
    }

    TEST_F (ThemeEditor, CancelBringsBackTheStoredThemeForEveryWindow)
    {
        // Turquesa has to come first, because the file theme applied in the second pass stays in
        // use.
        for (const bool fileTheme : { false, true })
        {
            SCOPED_TRACE (fileTheme ? "a theme file in use" : "Turquesa in use");
            const auto stored = fileTheme ? pictures::lightTheme() : turquesaPalette;
            if (fileTheme)
            {
                ASSERT_TRUE (applyThemeFile (settings, writeTheme ("Alba", stored)));
            }

            const auto editor = makeEditor();
            editor->setRoleColour (1, Colour (0xff00ff00));
            // Without a visible preview, the comparison after the click would pass even if
            // cancelling did nothing.
            ASSERT_NE (currentPalette(), stored);
            const auto generation = paletteGeneration();
            closes = 0;

            click (editor->cancelButton);

            EXPECT_EQ (currentPalette(), stored);
            // Other windows notice the generation at their next tick.
            EXPECT_EQ (paletteGeneration(), generation + 1);
            EXPECT_EQ (closes, 1);
            // Cancelling reads the stored choice and leaves it as it was, so a theme file in use
            // is still the one remembered.
            EXPECT_EQ (settings.storedThemeFileName(), fileTheme ? "Alba.fltema" : "");
        }
    }

    TEST_F (ThemeEditor, FolderOpensTheThemesFolderCreatingIt)
    {
        const auto editor = makeEditor();
        // The folder must be missing at the start, or the test would not show that the button
        // creates it.
        ASSERT_FALSE (themesFolder().exists());

        click (editor->folderButton);

        ASSERT_EQ (openedFolders.size(), 1);
        EXPECT_EQ (openedFolders[0], themesFolder());
        EXPECT_TRUE (themesFolder().isDirectory());
        // Opening the folder is no decision about the theme, so the editor stays open.
        EXPECT_EQ (closes, 0);
    }

    // Failures that hold even for a user allowed to write anywhere: a file where the themes
    // folder should be, or a folder with content where the theme file should be.
    TEST_F (ThemeEditor, AFailedSaveWarnsAndLosesNothing)
    {
        const ScopedLanguage english (true);

        for (const bool folderIsAFile : { true, false })
        {
            SCOPED_TRACE (folderIsAFile ? "the themes folder is a file" : "the theme file is a folder");
            // The first pass leaves a plain file where the folder should be and a preview in the
            // palette. Both are cleared here, and the parent is created so that the next pass can
            // write.
            themesFolder().deleteRecursively();
            themesFolder().getParentDirectory().createDirectory();
            restoreDefaultTheme (settings);

            if (folderIsAFile)
            {
                ASSERT_TRUE (themesFolder().replaceWithText ("not a folder"));
            }
            else
            {
                ASSERT_TRUE (applyThemeFile (settings, writeTheme ("Alba", pictures::lightTheme())));
                // Makes "Noche.fltema" a folder with a file in it. A theme file of that name
                // cannot take its place unless the content is deleted, which is checked further
                // down.
                ASSERT_TRUE (themesFolder().getChildFile ("Noche.fltema").getChildFile ("inside").create());
            }

            const auto storedBefore = settings.storedThemeFileName();
            const auto fileNameBefore = currentThemeFileName();
            const auto editor = makeEditor();
            editor->nameEditor.setText ("Noche");
            editor->setRoleColour (4, Colour (0xff123456));
            // Taken after the colour is picked, because a failed save must leave the preview
            // standing, not fall back to the stored theme.
            const auto preview = currentPalette();
            const auto generation = paletteGeneration();
            closes = 0;

            click (editor->saveButton);

            const auto alerts = openWindows::alertWindows();
            ASSERT_EQ (alerts.size(), 1);
            // The alert lies inside the editor rather than in a desktop window of its own.
            EXPECT_TRUE (editor->isParentOf (alerts[0]));
            EXPECT_EQ (alerts[0]->getName(), "Theme");
            EXPECT_EQ (alerts[0]->getNumButtons(), 1);
            EXPECT_EQ (closes, 0);
            EXPECT_EQ (currentPalette(), preview);
            EXPECT_EQ (editor->getWorkingTheme().colours.destacado, Colour (0xff123456));
            EXPECT_EQ (paletteGeneration(), generation);
            EXPECT_EQ (settings.storedThemeFileName(), storedBefore);
            EXPECT_EQ (currentThemeFileName(), fileNameBefore);

            if (! folderIsAFile)
            {
                // The theme in use before the failed save must still be complete on disk. Only the
                // second pass has such a file.
                const auto kept = readThemeFile (themesFolder().getChildFile ("Alba.fltema"));
                ASSERT_TRUE (kept.has_value());
                EXPECT_EQ (kept->colours, pictures::lightTheme());
                EXPECT_TRUE (
                    themesFolder().getChildFile ("Noche.fltema").getChildFile ("inside").existsAsFile());
            }

            // Closed within the pass, since the next one expects to find exactly one alert.
            openWindows::answerAlertWindows ("OK");
            EXPECT_TRUE (openWindows::alertWindows().isEmpty());
        }
    }

    // A suite cannot mix plain fixture tests with parameterised ones, so the pictures get a class
    // of their own. The parameter is the language, true for English.
    class ThemeEditorPicture : public ThemeEditor, public ::testing::WithParamInterface<bool>
    {
    };

    TEST_P (ThemeEditorPicture, ShowsItsPanelSwatchesAndTexts)
    {
        const ScopedLanguage language (GetParam());
        // In place before the editor is made, so that its swatches and its panel both show the
        // light theme.
        const pictures::ScopedPalette light (pictures::lightTheme());
        const auto editor = makeEditor();
        const auto picture = pictures::render (*editor);
        const auto& p = pictures::lightTheme();

        EXPECT_TRUE (pictures::sameColour (picture.getPixelAt (14, 150), p.panel));
        // Points inside the first and the last swatch. In the light theme these two roles differ
        // clearly from the panel around them.
        EXPECT_TRUE (pictures::sameColour (picture.getPixelAt (40, 63), p.fondo));
        EXPECT_TRUE (pictures::sameColour (picture.getPixelAt (250, 171), p.secundario));
        // The corner pixel stays transparent because the panel's corners are rounded.
        EXPECT_TRUE (pictures::sameColour (picture.getPixelAt (0, 0), juce::Colours::transparentBlack));
        // The outline, the title and a caption in their roles.
        EXPECT_TRUE (pictures::sameColour (picture.getPixelAt (220, 0), p.placa, 40));
        // Counts matching pixels in a region instead of testing one, since the exact place of a
        // stroke depends on the typeface. The caption's region starts 10 pixels right of the first
        // swatch.
        EXPECT_GT (pictures::countPixelsNear (picture, { 20, 14, 140, 20 }, p.texto, 40), 20);
        EXPECT_GT (pictures::countPixelsNear (picture, { 74, 50, 120, 26 }, p.rotulos, 40), 10);

        // One file name per language, so the second run does not overwrite the first picture.
        EXPECT_TRUE (pictures::savePicture (picture, GetParam() ? "theme-editor-en" : "theme-editor-es"));
    }

    INSTANTIATE_TEST_SUITE_P (BothLanguages,
                              ThemeEditorPicture,
                              ::testing::Bool(),
                              [] (const auto& instance) { return instance.param ? "English" : "Spanish"; });
} // namespace
