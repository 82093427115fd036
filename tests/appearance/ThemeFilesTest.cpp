#include "appearance/ThemeFiles.h"
#include "settings/UserSettings.h"
#include "support/ChildProcessCheck.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if JUCE_WINDOWS
    #include "support/ImportPatch.h"

    #include <windows.h>

    #include <shellapi.h> // builds on windows.h
#else
    #include <csignal>
    #include <fcntl.h>
    #include <sys/stat.h>
    #include <sys/wait.h>
    #include <unistd.h>
#endif

namespace
{
    using juce::String;

    // Every test starts with no themes folder and no stored choice, with Turquesa current.
    class ThemeFiles : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            themesFolder().deleteRecursively();
            restoreDefaultTheme (settings);
        }

        void TearDown() override
        {
            themesFolder().deleteRecursively();
            restoreDefaultTheme (settings);
        }

        static juce::File themeFile (const String& fileName, const String& content)
        {
            const auto file = themesFolder().getChildFile (fileName);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (content, false, false, "\n");
            return file;
        }

        // A theme file as a user might write it by hand, with one attribute's text chosen.
        static String themeText (const String& root = "FLTEMA", const String& fondo = "#102030")
        {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root
                   + " version=\"1\" nombre=\"Mano\" fondo=\"" + fondo
                   + "\" panel=\"#111111\" placa=\"#222222\" acento=\"#333333\" destacado=\"#444444\" texto=\"#555555\""
                     " rotulos=\"#666666\" secundario=\"#777777\"/>\n";
        }

        static Palette sample()
        {
            return { juce::Colour (0xfff4f1ea), juce::Colour (0xffe8e3d8), juce::Colour (0xffd6cfc0),
                     juce::Colour (0xff0a7d6e), juce::Colour (0xff9a5b13), juce::Colour (0xff1c1a17),
                     juce::Colour (0xff5e5a52), juce::Colour (0xff8c877c) };
        }

        UserSettings settings;
    };

    TEST_F (ThemeFiles, WritingThenReadingGivesTheSameOpaqueColoursAndAShortName)
    {
        auto colours = sample();
        colours.acento = colours.acento.withAlpha (0.5f);
        const auto longName = String::repeatedString ("Crepúsculo ", 8);
        const auto file = themesFolder().getChildFile ("Crepusculo.fltema");
        ASSERT_TRUE (writeThemeFile ({ longName, colours }, file));

        const auto record = readThemeFile (file);
        ASSERT_TRUE (record.has_value());
        EXPECT_EQ (record->colours, sample());
        EXPECT_EQ (record->name, longName.substring (0, 60));

        // JUCE's XML writer, colours as six lower-case digits without alpha.
        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
        EXPECT_TRUE (text.contains ("version=\"1\""));
        EXPECT_TRUE (text.contains ("acento=\"#0a7d6e\""));
        EXPECT_TRUE (text.indexOf ("fondo=") < text.indexOf ("secundario="));
    }

    TEST_F (ThemeFiles, ColoursReadInTheirUsualFormsAndSpoilTheFileOtherwise)
    {
        struct ColourCase
        {
            const char* text;
            bool readable;
        };

        const ColourCase cases[] = {
            { "#102030", true },   { "#1A2B3C", true },  { " #102030 ", true },
            { "102030", true },    { "#10203", false },  { "#10203040", false },
            { "##102030", false }, { "#10203g", false }, { "", false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.text);
            const auto record = readThemeFile (themeFile ("Prueba.fltema", themeText ("FLTEMA", c.text)));
            EXPECT_EQ (record.has_value(), c.readable);

            if (record.has_value())
            {
                EXPECT_EQ (record->colours.fondo, *parseThemeColour (c.text));
            }
        }

        EXPECT_EQ (*parseThemeColour ("#3CC8B4"), juce::Colour (0xff3cc8b4));
    }

    TEST_F (ThemeFiles, TheRootIsMatchedWithoutCaseAndTheAttributesWithCase)
    {
        EXPECT_TRUE (readThemeFile (themeFile ("a.fltema", themeText ("fltema"))).has_value());
        EXPECT_FALSE (readThemeFile (themeFile ("b.fltema", themeText ("TEMA"))).has_value());

        auto capitalised = themeText().replace ("fondo=", "Fondo=");
        EXPECT_FALSE (readThemeFile (themeFile ("c.fltema", capitalised)).has_value());
        EXPECT_FALSE (readThemeFile (themeFile ("d.fltema", "not XML at all")).has_value());
        EXPECT_FALSE (readThemeFile (themesFolder().getChildFile ("missing.fltema")).has_value());
    }

    TEST_F (ThemeFiles, HandWrittenFormsReadButTextThatCouldHangTheReaderDoesNot)
    {
        const auto withComment = themeText().replace ("<FLTEMA", "<!-- mine, not yours --><FLTEMA");
        EXPECT_TRUE (readThemeFile (themeFile ("comment.fltema", withComment)).has_value());

        // As a Windows editor saves "Unicode" and "UTF-8 with BOM".
        const auto utf16 = themesFolder().getChildFile ("utf16.fltema");
        ASSERT_TRUE (utf16.replaceWithText (themeText(), true, true, "\n"));
        EXPECT_TRUE (readThemeFile (utf16).has_value());
        const auto utf8WithMark = themesFolder().getChildFile ("mark.fltema");
        const auto utf8 = themeText().toStdString();
        ASSERT_TRUE (utf8WithMark.replaceWithData (("\xef\xbb\xbf" + utf8).data(), utf8.size() + 3));
        EXPECT_TRUE (readThemeFile (utf8WithMark).has_value());

        // JUCE's XML reader never returns from the first and reads past the end of the second.
        const auto instruction = themeText().replace ("/>", "><?x?>a</FLTEMA>");
        EXPECT_FALSE (readThemeFile (themeFile ("instruction.fltema", instruction)).has_value());
        const auto cutReference = themeText().replace ("/>", ">&#x");
        EXPECT_FALSE (readThemeFile (themeFile ("reference.fltema", cutReference)).has_value());
    }

#if ! JUCE_WINDOWS
    // A FIFO waits for a writer, /dev/zero never ends, and the file system gives both a size of
    // 0: neither may hang the host or fill its memory, as a chosen theme or as the stored one.
    TEST_F (ThemeFiles, OnlyRegularFilesAreReadAndNeverBeyondTheLimit)
    {
        ASSERT_TRUE (themesFolder().createDirectory());
        const auto fifo = themesFolder().getChildFile ("Tubo.fltema");
        ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
        const auto zero = themesFolder().getChildFile ("Cero.fltema");
        ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, false));

        for (const auto& odd : { fifo, zero })
        {
            SCOPED_TRACE (odd.getFileName());
            settings.storeThemeFileName (odd.getFileName());

            EXPECT_TRUE (passesInAChildProcess (
                [&]
                {
                    loadStoredTheme (settings);
                    return ! readThemeFile (odd).has_value() && ! applyThemeFile (settings, odd)
                           && currentPalette() == turquesaPalette && currentThemeFileName().isEmpty();
                }));

            // Nothing lost: the file is where it was, and so is the choice naming it.
            EXPECT_TRUE (odd.exists());
            EXPECT_EQ (settings.storedThemeFileName(), odd.getFileName());
        }

        // A link to a theme file reads as the theme.
        const auto real = themeFile ("Real.fltema", themeText());
        const auto link = themesFolder().getChildFile ("Enlace.fltema");
        ASSERT_TRUE (real.createSymbolicLink (link, false));
        EXPECT_TRUE (readThemeFile (link).has_value());
    }
#endif

    // A full disk or quota while a theme is saved over an existing one: that theme stays whole.
    TEST_F (ThemeFiles, AWriteThatFailsLeavesTheOldThemeAsItWas)
    {
        const auto file = themesFolder().getChildFile ("Noche.fltema");
        ASSERT_TRUE (writeThemeFile ({ "Noche", sample() }, file));
        const auto before = file.loadFileAsString();

        for (const long limit : { 0L, 50L })
        {
            SCOPED_TRACE (limit);
            EXPECT_TRUE (passesInAChildProcess (
                [&]
                {
                    limitFileSizesTo (limit);
                    return ! writeThemeFile ({ "Noche", turquesaPalette }, file);
                }));

            EXPECT_EQ (file.loadFileAsString(), before);
            EXPECT_EQ (themesFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
        }
    }

    TEST_F (ThemeFiles, AFileWithoutANameIsNamedAfterItself)
    {
        const auto record =
            readThemeFile (themeFile ("Noche clara.fltema", themeText().replace ("nombre=\"Mano\"", "")));
        ASSERT_TRUE (record.has_value());
        EXPECT_EQ (record->name, "Noche clara");
    }

    TEST_F (ThemeFiles, AFileLargerThan64KiBIsNotRead)
    {
        // The same theme, padded with spaces inside its root element to an exact size.
        const auto padded = [] (int bytes)
        {
            const auto text = themeText();
            const auto padding = bytes - static_cast<int> (text.getNumBytesAsUTF8());
            return text.replace ("/>", String::repeatedString (" ", padding) + "/>");
        };

        EXPECT_EQ (themeFile ("limit.fltema", padded (65536)).getSize(), 65536);
        EXPECT_EQ (themeFile ("over.fltema", padded (65537)).getSize(), 65537);
        EXPECT_TRUE (readThemeFile (themesFolder().getChildFile ("limit.fltema")).has_value());
        EXPECT_FALSE (readThemeFile (themesFolder().getChildFile ("over.fltema")).has_value());
    }

    TEST_F (ThemeFiles, TheFolderIsListedInNaturalOrderIgnoringCase)
    {
        for (const auto* name :
             { "Tema 10.fltema", "tema 9.fltema", "azul.fltema", "Bosque.fltema", "notas.txt" })
            themeFile (name, themeText());

        themesFolder().getChildFile ("carpeta.fltema").createDirectory();

        juce::StringArray names;

        for (const auto& file : listThemeFiles())
            names.add (file.getFileName());

        EXPECT_EQ (names,
                   juce::StringArray ({ "azul.fltema", "Bosque.fltema", "tema 9.fltema", "Tema 10.fltema" }));
    }

    TEST_F (ThemeFiles, NamesTypedByTheUserBecomeLegalFileNames)
    {
        const std::pair<const char*, const char*> cases[] = {
            { "  Mi tema  ", "Mi tema" },
            { "Noche/Día", "NocheDía" },
            { "¿Qué? \"tema\": <1>", "¿Qué tema 1" },
            { "Fin...  ", "Fin" },
        };

        for (const auto& [typed, expected] : cases)
            EXPECT_EQ (sanitiseThemeName (String::fromUTF8 (typed)), String::fromUTF8 (expected)) << typed;

        EXPECT_EQ (sanitiseThemeName (String::repeatedString ("x", 100)).length(), 60);
    }

    TEST_F (ThemeFiles, ApplyingAFileMakesItCurrentAndRemembersIt)
    {
        const auto file = themesFolder().getChildFile ("Arena.fltema");
        ASSERT_TRUE (writeThemeFile ({ "Arena", sample() }, file));
        const int before = paletteGeneration();

        EXPECT_TRUE (applyThemeFile (settings, file));
        EXPECT_EQ (currentPalette(), sample());
        EXPECT_EQ (currentThemeFileName(), "Arena.fltema");
        EXPECT_EQ (settings.storedThemeFileName(), "Arena.fltema");
        EXPECT_EQ (paletteGeneration(), before + 1);
        EXPECT_EQ (currentThemeRecord().name, "Arena");
        EXPECT_EQ (currentThemeRecord().colours, sample());

        // A file gone bad since the menu was built changes nothing.
        const auto bad = themeFile ("Roto.fltema", themeText ("FLTEMA", "#12"));
        EXPECT_FALSE (applyThemeFile (settings, bad));
        EXPECT_EQ (currentPalette(), sample());
        EXPECT_EQ (currentThemeFileName(), "Arena.fltema");
        EXPECT_EQ (settings.storedThemeFileName(), "Arena.fltema");
        EXPECT_EQ (paletteGeneration(), before + 1);
    }

    TEST_F (ThemeFiles, TheStoredThemeLoadsAtTheNextStart)
    {
        const auto name = String::repeatedString ("n", 60);
        ASSERT_TRUE (writeThemeFile ({ name, sample() }, themesFolder().getChildFile (name + ".fltema")));
        settings.storeThemeFileName (name + ".fltema");
        const int before = paletteGeneration();

        loadStoredTheme (settings);
        EXPECT_EQ (currentPalette(), sample());
        EXPECT_EQ (currentThemeFileName(), name + ".fltema");
        EXPECT_EQ (paletteGeneration(), before + 1);

        // A missing file falls back to Turquesa but keeps the user's choice for later.
        themesFolder().getChildFile (name + ".fltema").deleteFile();
        loadStoredTheme (settings);
        EXPECT_EQ (currentPalette(), turquesaPalette);
        EXPECT_TRUE (currentThemeFileName().isEmpty());
        EXPECT_EQ (settings.storedThemeFileName(), name + ".fltema");
    }

    // The settings file must never lead the plug-in outside the themes folder.
    TEST_F (ThemeFiles, AStoredChoiceThatIsNotAPlainFileNameIsRefused)
    {
        // A valid theme sits where each refused name would lead.
        const auto documents = themesFolder().getParentDirectory().getParentDirectory();
        ASSERT_TRUE (writeThemeFile ({ "Fuera", sample() }, documents.getChildFile ("Fuera.fltema")));
        ASSERT_TRUE (
            writeThemeFile ({ "Fuera", sample() }, themesFolder().getChildFile ("sub/Fuera.fltema")));

        for (const auto* stored : { "../../Fuera.fltema",
                                    "sub/Fuera.fltema",
                                    "C:Fuera.fltema",
                                    "..",
                                    "sub\\Fuera.fltema",
                                    " Fuera.fltema",
                                    "/etc/passwd" })
        {
            SCOPED_TRACE (stored);
            settings.storeThemeFileName (stored);
            setCurrentPalette (sample());
            const int before = paletteGeneration();

            loadStoredTheme (settings);
            EXPECT_EQ (currentPalette(), turquesaPalette);
            EXPECT_TRUE (currentThemeFileName().isEmpty());
            EXPECT_EQ (paletteGeneration(), before + 1);
            EXPECT_EQ (settings.storedThemeFileName(), stored);
        }

        documents.getChildFile ("Fuera.fltema").deleteFile();
    }

    // JUCE reads a path starting with "~" as a home folder: "~root" is root's, "~" the user's,
    // and "~x" a name relative to the host's working folder. As theme names they are plain
    // names, and their files lie in the themes folder like any other.
    TEST_F (ThemeFiles, NamesStartingWithATildeStayInsideTheFolder)
    {
        for (const auto* name : { "~x.fltema", "~.fltema", "~root.fltema", "~x", "~", "~root" })
        {
            SCOPED_TRACE (name);
            const juce::File inside (themesFolder().getFullPathName() + "/" + name);
            ASSERT_EQ (inside.getParentDirectory(), themesFolder());
            ASSERT_EQ (themeFileNamed (name), inside);

            ASSERT_TRUE (writeThemeFile ({ "Noche", sample() }, *themeFileNamed (name)));
            EXPECT_TRUE (inside.existsAsFile());

            settings.storeThemeFileName (name);
            loadStoredTheme (settings);
            EXPECT_EQ (currentPalette(), sample());
            EXPECT_EQ (currentThemeFileName(), name);

            inside.deleteFile();
            restoreDefaultTheme (settings);
        }

        // The folder's own name, or one that leaves it, names no theme file.
        for (const auto* name : { "", ".", "..", "../Temas.fltema", "a/b.fltema" })
            EXPECT_EQ (themeFileNamed (name), std::nullopt) << name;
    }

#if ! JUCE_WINDOWS
    int countOwnThreads()
    {
        return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    }

    // The descriptor numbers a process holds open, in order.
    juce::String descriptorsOf (int pid)
    {
        juce::StringArray numbers;

        for (const auto& entry : juce::File ("/proc/" + juce::String (pid) + "/fd")
                                     .findChildFiles (juce::File::findFilesAndDirectories, false))
            numbers.add (entry.getFileName());

        numbers.sortNatural();
        return numbers.joinIntoString (" ");
    }

    // The desktop's opener may wait until the file manager closes, and the host may unload the
    // plug-in meanwhile: nothing of ours may still wait for it, and it may hold none of the
    // host's files open. A stand-in, first on the PATH, notes its argument and its process,
    // then lingers as a file manager does.
    TEST_F (ThemeFiles, OpeningAFolderLeavesNothingOfOursBehind)
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        const auto bin = home.getChildFile ("bin");
        const auto opener = bin.getChildFile ("xdg-open");
        ASSERT_TRUE (bin.createDirectory());
        ASSERT_TRUE (opener.replaceWithText (
            "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.argument\"\necho $$ > \"$0.pid\"\nexec sleep 30\n",
            false,
            false,
            "\n"));
        ASSERT_TRUE (opener.setExecutePermission (true));
        const auto searchPath = bin.getFullPathName().toStdString() + ":" + std::getenv ("PATH");
        const ScopedEnvironment path ({ { "PATH", searchPath.c_str() } });

        // A folder whose name a shell would misread, and a file of the host's left open.
        const auto folder = home.getChildFile ("it's a \"$(touch pwned)\" `folder`");
        ASSERT_TRUE (folder.createDirectory());
        const int hostFile = ::open ("/dev/null", O_RDONLY);
        const int threadsBefore = countOwnThreads();

        showInFileBrowser (folder);
        ::close (hostFile);

        const auto pidFile = bin.getChildFile ("xdg-open.pid");

        for (int wait = 0; wait < 100 && pidFile.loadFileAsString().trim().isEmpty(); ++wait)
            juce::Thread::sleep (50);

        const auto openerPid = pidFile.loadFileAsString().trim().getIntValue();
        ASSERT_GT (openerPid, 0);

        // Until it has become the lingering program, the stand-in's shell holds its script open.
        const juce::File program ("/proc/" + juce::String (openerPid) + "/exe");

        for (int wait = 0; wait < 100 && program.getLinkedTarget().getFileName() != "sleep"; ++wait)
            juce::Thread::sleep (50);

        EXPECT_EQ (countOwnThreads(), threadsBefore);
        EXPECT_EQ (waitpid (-1, nullptr, WNOHANG), -1) << "a child of ours is still running";
        EXPECT_EQ (bin.getChildFile ("xdg-open.argument").loadFileAsString(), folder.getFullPathName());
        EXPECT_EQ (descriptorsOf (openerPid), "0 1 2");
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());

        kill (openerPid, SIGTERM);
    }
#else
    // What the shell is asked: to open the folder, named as it is, nothing read as arguments.
    struct ShellRequest
    {
        std::wstring verb, file;
        bool hasParameters = false;
        int calls = 0;
    };

    ShellRequest shellRequest;

    HINSTANCE WINAPI recordShellRequest (HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT)
    {
        shellRequest.verb = verb != nullptr ? verb : L"";
        shellRequest.file = file != nullptr ? file : L"";
        shellRequest.hasParameters = parameters != nullptr;
        ++shellRequest.calls;
        return reinterpret_cast<HINSTANCE> (static_cast<INT_PTR> (33)); // above 32: success
    }

    TEST_F (ThemeFiles, OpeningAFolderAsksTheShellToOpenThatFolder)
    {
        const auto system =
            patchImports ("SHELL32.dll", "ShellExecuteW", reinterpret_cast<void*> (&recordShellRequest));
        ASSERT_NE (system, nullptr);

        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        const auto folder = home.getChildFile ("it's a %PATH% & ^folder");
        ASSERT_TRUE (folder.createDirectory());

        showInFileBrowser (folder);
        EXPECT_EQ (shellRequest.calls, 1);
        EXPECT_EQ (shellRequest.verb, L"open");
        EXPECT_EQ (juce::String (shellRequest.file.c_str()), folder.getFullPathName());
        EXPECT_FALSE (shellRequest.hasParameters);
        patchImports ("SHELL32.dll", "ShellExecuteW", system);
    }
#endif

    TEST_F (ThemeFiles, OpeningTheFolderCreatesItAndHandsItToTheOpener)
    {
        ASSERT_FALSE (themesFolder().exists());
        juce::Array<juce::File> opened;

        openThemesFolder ([&] (const juce::File& folder) { opened.add (folder); });
        EXPECT_TRUE (themesFolder().isDirectory());
        EXPECT_EQ (opened, juce::Array<juce::File> ({ themesFolder() }));
        EXPECT_TRUE (themesFolder().getFullPathName().endsWith ("Ferrolira" + juce::File::getSeparatorString()
                                                                + "Temas"));
    }
} // namespace
