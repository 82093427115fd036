/*
 * Checks the themes menu from its contents to the effects of a choice. A list of theme files is
 * taken once and given both to the menu builder and to the handler, because an item id is a
 * position in that list. Most tests call the handler directly with an id, while counters and a
 * folder list in the fixture record which action ran. The last group opens the real menu on a
 * window and needs the message loop and a foreground process. Palette generation, current file
 * name and stored file name together show whether a theme was really applied.
 */
#include "appearance/ThemesMenu.h"
#include "appearance/Palette.h"
#include "settings/UserSettings.h"
#include "support/FreshThemes.h"
#include "support/MessageLoop.h"
#include "support/OpenWindows.h"
#include "support/ScopedLanguage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
    using juce::String;
    using ::testing::ElementsAreArray;

    // Each item as one line: "id text" with " [x]" when ticked, "---" for a separator and
    // "[text]" for a section header.
    std::vector<std::string> describe (const juce::PopupMenu& menu)
    {
        // A disabled entry also gets " (disabled)" at its end, so an expected line without it
        // proves that the entry can be chosen.
        std::vector<std::string> lines;

        // The iterator starts before the first item, so next() has to succeed before getItem() is
        // used.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSeparator)
                lines.emplace_back ("---");
            else if (item.isSectionHeader)
                lines.push_back (("[" + item.text + "]").toStdString());
            else
                lines.push_back ((String (item.itemID) + " " + item.text + (item.isTicked ? " [x]" : "")
                                  + (item.isEnabled ? "" : " (disabled)"))
                                     .toStdString());
        }

        return lines;
    }

    class ThemesMenu : public FreshThemes
    {
    protected:
        // Builds a full palette that differs from the built-in one in fondo alone, so a test can
        // recognise the applied theme by that single colour. The call is qualified because this
        // function hides the inherited one of the same name.
        static juce::File writeTheme (const String& name, juce::Colour fondo = juce::Colour (0xff102030))
        {
            auto colours = turquesaPalette;
            colours.fondo = fondo;
            return FreshThemes::writeTheme (name, colours);
        }

        // A handler whose actions count their calls and whose folder opener records the folder.
        std::function<void (int)> handler (juce::Component& target, const juce::Array<juce::File>& files)
        {
            // The returned function takes the id chosen in the menu. It works on the list given
            // here, so a test can change the files on disk afterwards and still choose the old
            // entry.
            return themesMenuHandler (
                settings,
                target,
                files,
                [this] { ++newThemeCalls; },
                [this] { ++themeChangedCalls; },
                [this] (const juce::File& folder) { openedFolders.add (folder); });
        }

        // Stands in for the component the menu belongs to; the handler acts only while its target
        // exists.
        juce::Component anchor;
        int newThemeCalls = 0;
        int themeChangedCalls = 0;
        juce::Array<juce::File> openedFolders;
    };

    TEST_F (ThemesMenu, WithoutThemeFilesOffersTheBuiltInThemeTickedAndNoHeader)
    {
        // True selects English and false Spanish. The object must stay alive while the menu is
        // built, because the texts are compared word for word.
        const ScopedLanguage english (true);
        ASSERT_TRUE (themesMenuFiles().isEmpty());

        EXPECT_THAT (describe (buildThemesMenu (settings, themesMenuFiles())),
                     ElementsAreArray ({ "200 Turquoise (default) [x]",
                                         "---",
                                         "400 New theme from these colours...",
                                         "401 Open the themes folder" }));
    }

    TEST_F (ThemesMenu, ListsThreeFilesInNaturalOrderAndTicksTheOneInUse)
    {
        const ScopedLanguage spanish (false);
        // Written out of order on purpose. Natural order ignores case and compares digits as
        // numbers, so "noche 9" comes before "Noche 10", where a plain text sort would put 10
        // first. Ids are given after sorting, hence 301 for the second file.
        writeTheme ("Noche 10");
        const auto inUse = writeTheme ("noche 9");
        writeTheme ("Alba");
        ASSERT_TRUE (applyThemeFile (settings, inUse));

        EXPECT_THAT (describe (buildThemesMenu (settings, themesMenuFiles())),
                     ElementsAreArray ({ "200 Turquesa (de serie)",
                                         "---",
                                         "[Mis temas]",
                                         "300 Alba",
                                         "301 noche 9 [x]",
                                         "302 Noche 10",
                                         "---",
                                         "400 Crear tema con estos colores...",
                                         "401 Abrir la carpeta de temas" }));
    }

    TEST_F (ThemesMenu, OnlyAFileNamedExactlyAsTheOneInUseIsTicked)
    {
        const ScopedLanguage english (true);
        const auto inUse = writeTheme ("Alba");
        // Shares its beginning with the file in use, so a comparison by prefix, or one that cuts
        // the name at the first dot, would tick it as well.
        writeTheme ("Alba.copia");
        writeTheme ("alba");
        ASSERT_TRUE (applyThemeFile (settings, inUse));

        using ::testing::Contains;
        using ::testing::EndsWith;
        const auto lines = describe (buildThemesMenu (settings, themesMenuFiles()));
        // A tick would add " [x]" to the line, so matching the end of the line also proves that
        // this file is not ticked.
        EXPECT_THAT (lines, Contains (EndsWith (" Alba.copia")));

        // Where case matters, "Alba" and "alba" are two files and just the first may be ticked.
        if (juce::File::areFileNamesCaseSensitive())
        {
            EXPECT_THAT (lines, Contains (EndsWith (" Alba [x]")));
            EXPECT_THAT (lines, Contains (EndsWith (" alba"))); // the same name in another case
            EXPECT_THAT (lines, ::testing::Not (Contains (EndsWith ("alba [x]"))));
        }
        else
        {
            // There "alba" was written over the file in use, which it names as well as "Alba".
            EXPECT_THAT (lines, Contains (EndsWith (" alba [x]")));
        }
    }

    TEST_F (ThemesMenu, With150FilesListsTheFirst100AndTheLastEntriesStillWork)
    {
        const ScopedLanguage english (true);

        // Each file gets its own number as its colour, so the colour applied later tells which
        // file was read.
        for (int i = 1; i <= 150; ++i)
            writeTheme ("Tema " + String (i), juce::Colour (0xff000000u | static_cast<juce::uint32> (i)));

        const auto files = themesMenuFiles();
        // The list is cut to 100 files, which keeps their ids within 300 to 399. One more would
        // reach 400, the id for a new theme.
        ASSERT_EQ (files.size(), 100);
        const auto lines = describe (buildThemesMenu (settings, files));

        std::vector<std::string> expected{ "200 Turquoise (default) [x]", "---", "[My themes]" };
        // Entry i has id 300 + i and shows theme i + 1, so the last line is "399 Tema 100". A
        // plain text sort would have put "Tema 10" right after "Tema 1".
        for (int i = 0; i < 100; ++i)
            expected.push_back ((String (300 + i) + " Tema " + String (i + 1)).toStdString());
        expected.insert (expected.end(),
                         { "---", "400 New theme from these colours...", "401 Open the themes folder" });
        EXPECT_THAT (lines, ElementsAreArray (expected));

        const auto choose = handler (anchor, files);
        choose (newThemeItem);
        EXPECT_EQ (newThemeCalls, 1);
        choose (themesFolderItem);
        ASSERT_EQ (openedFolders.size(), 1);
        EXPECT_EQ (openedFolders[0], themesFolder());

        // The last listed file: 300 + 99 = 399 selects index 99, "Tema 100", whose colour ends in
        // 100 = 0x64.
        choose (firstThemeFileItem + 99);
        EXPECT_EQ (currentThemeFileName(), "Tema 100.fltema");
        EXPECT_EQ (currentPalette().fondo, juce::Colour (0xff000064));
        EXPECT_EQ (themeChangedCalls, 1);
        EXPECT_EQ (newThemeCalls, 1);
    }

    TEST_F (ThemesMenu, ChoosingAFileMakesItCurrentAndRemembered)
    {
        writeTheme ("Alba", juce::Colour (0xff405060));
        const auto files = themesMenuFiles();
        // Read after the file is written and before the choice, so the difference below comes from
        // the choice alone. It must be exactly one: a theme applied twice would also fail.
        const auto generation = paletteGeneration();

        handler (anchor, files) (firstThemeFileItem);

        EXPECT_EQ (currentPalette().fondo, juce::Colour (0xff405060));
        EXPECT_EQ (currentThemeFileName(), "Alba.fltema");
        // The stored name is what gets remembered, apart from the name in use, so both have to be
        // updated.
        EXPECT_EQ (settings.storedThemeFileName(), "Alba.fltema");
        EXPECT_EQ (paletteGeneration(), generation + 1);
        EXPECT_EQ (themeChangedCalls, 1);
    }

    TEST_F (ThemesMenu, ChoosingTheBuiltInThemeRestoresTurquesaEvenWhenInUse)
    {
        ASSERT_TRUE (applyThemeFile (settings, writeTheme ("Alba")));
        const auto choose = handler (anchor, themesMenuFiles());

        // The first round leaves the theme file, the second starts with the built-in theme already
        // in use. The second choice must still apply the palette and report a change, so there is
        // no shortcut for an unchanged theme.
        for (int round = 1; round <= 2; ++round)
        {
            SCOPED_TRACE (round);
            const auto generation = paletteGeneration();
            choose (builtInThemeItem);

            EXPECT_EQ (currentPalette(), turquesaPalette);
            EXPECT_TRUE (currentThemeFileName().isEmpty());
            EXPECT_TRUE (settings.storedThemeFileName().isEmpty());
            EXPECT_EQ (paletteGeneration(), generation + 1);
            EXPECT_EQ (themeChangedCalls, round);
        }
    }

    TEST_F (ThemesMenu, AFileThatStoppedBeingAThemeChangesNothing)
    {
        const auto inUse = writeTheme ("Alba", juce::Colour (0xff405060));
        const auto spoilt = writeTheme ("Bruma");
        ASSERT_TRUE (applyThemeFile (settings, inUse));
        // Taken while both files are still good. Alba is entry 0 and Bruma entry 1, and the list
        // keeps Bruma after the file is damaged or deleted.
        const auto files = themesMenuFiles();

        // Spoilt (then removed) between the menu's opening and the user's choice.
        for (const bool removed : { false, true })
        {
            SCOPED_TRACE (removed ? "removed" : "spoilt");
            if (removed)
            {
                ASSERT_TRUE (spoilt.deleteFile());
            }
            else
            {
                // The colour has five digits, and the theme must be refused as a whole.
                ASSERT_TRUE (spoilt.replaceWithText ("<FLTEMA fondo=\"#12345\"/>"));
            }

            const auto generation = paletteGeneration();
            // Neither round may touch the theme in use: the palette, both names and the generation
            // stay as Alba left them, and no change is reported.
            handler (anchor, files) (firstThemeFileItem + 1);

            EXPECT_EQ (currentPalette().fondo, juce::Colour (0xff405060));
            EXPECT_EQ (currentThemeFileName(), "Alba.fltema");
            EXPECT_EQ (settings.storedThemeFileName(), "Alba.fltema");
            EXPECT_EQ (paletteGeneration(), generation);
            EXPECT_EQ (themeChangedCalls, 0);
        }
    }

    TEST_F (ThemesMenu, DismissingOrAnUnknownIdDoesNothing)
    {
        writeTheme ("Alba");
        const auto files = themesMenuFiles();
        const auto generation = paletteGeneration();
        const auto choose = handler (anchor, files);

        // 0 is what a JUCE menu returns when it is dismissed. The others sit just outside the
        // valid ids: 199 and 201 around the built-in theme, 301 past the single listed file, 399
        // at the end of the file range and 402 after the last entry. The handler must therefore
        // check an id against the list it was given, not just against the range.
        for (const int result : { 0, -1, 199, 201, firstThemeFileItem + 1, 399, 402 })
            choose (result);

        EXPECT_EQ (paletteGeneration(), generation);
        EXPECT_EQ (currentThemeFileName(), "");
        // None of these counts can be negative, so a sum of zero means that each of them is zero.
        EXPECT_EQ (newThemeCalls + themeChangedCalls + openedFolders.size(), 0);
    }

    TEST_F (ThemesMenu, AChoiceAfterTheAnchorIsGoneDoesNothing)
    {
        writeTheme ("Alba");
        auto doomed = std::make_unique<juce::Component>();
        // The handler is given a reference but outlives the component, so it has to notice the
        // deletion before it runs an action.
        const auto choose = handler (*doomed, themesMenuFiles());
        doomed.reset();
        const auto generation = paletteGeneration();

        // One id of each kind, since a check made for just some of the branches would let the
        // others through.
        for (const int result : { builtInThemeItem, firstThemeFileItem, newThemeItem, themesFolderItem })
            choose (result);

        EXPECT_EQ (paletteGeneration(), generation);
        EXPECT_EQ (newThemeCalls + themeChangedCalls + openedFolders.size(), 0);
    }

    // The real menu, shown on screen attached to a window, then closed by the user or by the
    // window going away.
    class ShownThemesMenu : public ThemesMenu
    {
    protected:
        void SetUp() override
        {
            // The base setup comes first, so the window and the menu start from fresh settings and
            // an empty themes folder.
            FreshThemes::SetUp();
            window = std::make_unique<juce::Component>();
            window->setBounds (100, 100, 300, 200);
            window->addToDesktop (0);
            window->setVisible (true);

            // A menu stays open only while its program is the one in front, as a user's is.
            window->toFront (true);
            // Coming to the front can take a few messages. If it fails, the assertion stops the
            // test here and its body does not run.
            ASSERT_TRUE (runMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
        }

        void TearDown() override
        {
            // Menus close through the message loop and their callbacks capture this fixture, so
            // the messages run while the fixture is still whole. The base class cleans up last.
            juce::PopupMenu::dismissAllActiveMenus();
            window.reset();
            runMessagesFor (50);
            FreshThemes::TearDown();
        }

        void show()
        {
            showThemesMenu (
                settings,
                *window,
                [this] { ++newThemeCalls; },
                [this] { ++themeChangedCalls; },
                [this] (const juce::File& folder) { openedFolders.add (folder); });
            // The menu appears asynchronously. The result of the wait is ignored here, so a test
            // that depends on the menu checks popupMenu() itself.
            runMessagesUntil ([] { return openWindows::popupMenu() != nullptr; });
        }

        std::unique_ptr<juce::Component> window;
    };

    TEST_F (ShownThemesMenu, OpensInsideItsWindowAndAKeyboardChoiceReachesTheActions)
    {
        const auto windowsBefore = openWindows::count();
        show();
        ASSERT_NE (openWindows::popupMenu(), nullptr);
        // The menu is a child of the window rather than a desktop window of its own, which is why
        // the window count stays the same.
        EXPECT_TRUE (window->isParentOf (openWindows::popupMenu()));
        EXPECT_EQ (openWindows::count(), windowsBefore);
        const auto generation = paletteGeneration();

        // The argument is the position among the entries that can be chosen, not an item id. With
        // no theme files, 1 is the built-in theme and 2 is the new theme entry.
        openWindows::chooseMenuEntry (1); // Turquesa

        EXPECT_EQ (themeChangedCalls, 1);
        EXPECT_EQ (paletteGeneration(), generation + 1);
        EXPECT_EQ (openWindows::count(), windowsBefore);

        show();
        openWindows::chooseMenuEntry (2); // new theme
        EXPECT_EQ (newThemeCalls, 1);
        // Still one from the first choice: asking for a new theme does not by itself report a
        // change.
        EXPECT_EQ (themeChangedCalls, 1);
    }

    TEST_F (ShownThemesMenu, DismissedChangesNothing)
    {
        const auto generation = paletteGeneration();
        show();
        ASSERT_NE (openWindows::popupMenu(), nullptr);

        // Returns true when there was a menu to dismiss. The closing itself finishes in the
        // message loop, hence the wait before checking that the menu is gone.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        runMessagesFor (30);
        EXPECT_EQ (openWindows::popupMenu(), nullptr);
        EXPECT_EQ (paletteGeneration(), generation);
        EXPECT_EQ (newThemeCalls + themeChangedCalls + openedFolders.size(), 0);
    }

    TEST_F (ShownThemesMenu, AChoiceAfterItsWindowClosedDoesNothing)
    {
        show();
        ASSERT_NE (openWindows::popupMenu(), nullptr);
        const auto generation = paletteGeneration();

        window.reset();
        // The menu may or may not survive the window it was attached to. If it does, choosing the
        // new theme entry must have no effect.
        if (openWindows::popupMenu() != nullptr)
            openWindows::chooseMenuEntry (2);

        EXPECT_EQ (newThemeCalls + themeChangedCalls + openedFolders.size(), 0);
        EXPECT_EQ (paletteGeneration(), generation);
        juce::PopupMenu::dismissAllActiveMenus();
        runMessagesFor (30);
        EXPECT_EQ (openWindows::popupMenu(), nullptr);
    }
} // namespace
