/*
 * Runs UserSettings against a real settings file and checks both its answers and what ends up on
 * disk. Tests put the file in place by hand or through the setters, then ask an object for its
 * values; a separate reader looks at the stored ones, so a cached answer cannot pass for a saved
 * one. The tests share the file at settingsFile() and the environment that its path and the
 * default language come from. Files and locales must be set before an object is first asked for a
 * flag, as it keeps the first answer.
 */
#include "settings/UserSettings.h"
#include "support/ChildProcessCheck.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedUserLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#if JUCE_WINDOWS
    #include <windows.h>

    #include <shlobj.h> // builds on windows.h
#else
    #include <sys/stat.h>
#endif

namespace
{
    class UserSettingsTest : public ::testing::Test
    {
    protected:
        // Deletes before as well as after, because a test that was killed midway leaves its file
        // behind and the next would read it.
        void SetUp() override { UserSettings::settingsFile().deleteFile(); }
        void TearDown() override { UserSettings::settingsFile().deleteFile(); }

        // The settings file as the framework writes it, with the given values.
        static void writeSettingsFile (std::initializer_list<std::pair<const char*, const char*>> values)
        {
            // Keys and values go in unescaped, so callers must not pass quotes, ampersands or
            // angle brackets.
            juce::String xml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n");

            for (const auto& [key, value] : values)
                xml << "  <VALUE name=\"" << key << "\" val=\"" << value << "\"/>\n";

            xml << "</PROPERTIES>\n";
            const auto file = UserSettings::settingsFile();
            // A failed ASSERT here leaves only this helper: the failure is recorded, but the
            // calling test runs on.
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText (xml));
        }

        // Opens the file anew on every call and so sees what is on disk, not what a UserSettings
        // object remembers. The fallback tells a missing key from one stored with an empty value,
        // which comes back as an empty string.
        static juce::String storedValue (const char* key)
        {
            return juce::PropertiesFile (UserSettings::settingsFile(), UserSettings::fileOptions())
                .getValue (key, "absent");
        }
    };

    // A null pointer stands for a variable that is unset, an empty string for one that is set to
    // nothing; both must let the next variable decide. The order is LC_ALL, LC_MESSAGES, LANG.
    struct LocaleCase
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool expectEnglish;
    };

#if JUCE_WINDOWS
    TEST_F (UserSettingsTest, LanguageWithoutFileFollowsTheLanguageWindowsReports)
    {
        // Of these, only es turns English off: another language such as pt, or no answer, falls
        // back to English.
        const std::pair<const char*, bool> cases[] = {
            { "es", false },
            { "en", true },
            { "pt", true },
            { nullptr, true },
        };

        for (const auto& [language, expectEnglish] : cases)
        {
            SCOPED_TRACE (language != nullptr ? language : "(Windows does not answer)");
            const ScopedUserLocale locale (language);
            UserSettings settings;
            EXPECT_EQ (settings.isEnglish(), expectEnglish);
        }
    }
#else
    TEST_F (UserSettingsTest, LanguageWithoutFileFollowsTheLocale)
    {
        // The first variable with a value decides alone. With LC_ALL en_US, LC_MESSAGES es_MX and
        // LANG es_ES the result is English; with the first two empty, LANG es_AR gives Spanish. C
        // and POSIX count as values, so they give English over a Spanish LANG.
        const LocaleCase cases[] = {
            { nullptr, nullptr, "es_ES.UTF-8", false }, { nullptr, nullptr, "ES", false },
            { nullptr, nullptr, "es@euro", false },     { nullptr, nullptr, "en_GB.UTF-8", true },
            { nullptr, nullptr, "pt_BR", true },        { nullptr, nullptr, nullptr, true },
            { "", "", "es_AR.UTF-8", false },           { nullptr, "es_MX", "en_US.UTF-8", false },
            { "en_US.UTF-8", "es_MX", "es_ES", true },  { "C.UTF-8", nullptr, "es_ES.UTF-8", true },
            { "POSIX", nullptr, "es_ES.UTF-8", true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String ("LC_ALL=") + (c.lcAll ? c.lcAll : "(unset)")
                          + " LC_MESSAGES=" + (c.lcMessages ? c.lcMessages : "(unset)")
                          + " LANG=" + (c.lang ? c.lang : "(unset)"));
            const ScopedEnvironment locale (
                { { "LC_ALL", c.lcAll }, { "LC_MESSAGES", c.lcMessages }, { "LANG", c.lang } });
            UserSettings settings;
            EXPECT_EQ (settings.isEnglish(), c.expectEnglish);
        }
    }
#endif

    TEST_F (UserSettingsTest, StoredLanguageWinsOverTheLocale)
    {
        struct FileCase
        {
            const char* stored;
            const char* locale;
            bool expectEnglish;
        };

        // Every row pairs the stored value with a locale that would give the opposite answer, so a
        // pass shows the file was used. Only 1 reads as English here: 2, -1 and a word all count
        // as Spanish.
        const FileCase cases[] = {
            { "0", "en_US.UTF-8", false },  { "1", "es_ES.UTF-8", true },       { "2", "en_US.UTF-8", false },
            { "-1", "en_US.UTF-8", false }, { "inglés", "en_US.UTF-8", false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.stored);
            const ScopedUserLocale locale (c.locale);
            writeSettingsFile ({ { "lang", c.stored } });
            UserSettings settings;
            EXPECT_EQ (settings.isEnglish(), c.expectEnglish);

            // Whatever was stored, the answer now comes from the cache, not from the file.
            writeSettingsFile ({ { "lang", c.expectEnglish ? "0" : "1" } });
            EXPECT_EQ (settings.isEnglish(), c.expectEnglish);
        }
    }

    TEST_F (UserSettingsTest, TipsAreOnUnlessStoredOff)
    {
        EXPECT_TRUE (UserSettings().tipsEnabled());

        writeSettingsFile ({ { "tips", "0" } });
        EXPECT_FALSE (UserSettings().tipsEnabled());

        writeSettingsFile ({ { "tips", "1" } });
        EXPECT_TRUE (UserSettings().tipsEnabled());
    }

    TEST_F (UserSettingsTest, MalformedFileReadsAsEmptyUntilASaveReplacesIt)
    {
        // Two of the files below hold lang 1; under a Spanish locale, the answer false shows that
        // no part of a refused file was used.
        const ScopedUserLocale locale ("es_ES.UTF-8");

        const std::pair<const char*, const char*> cases[] = {
            { "cut short", "<PROPERTIES><VALUE name=\"lang\" val=" },
            // JUCE's XML reader never returns from the first and reads past the end of the second.
            { "processing instruction",
              "<PROPERTIES><?x?>a<VALUE name=\"lang\" val=\"1\"/><VALUE name=\"temaPropio\" val=\"a\"/></PROPERTIES>" },
            { "character reference cut by the end",
              "<PROPERTIES><VALUE name=\"lang\" val=\"1\"/><VALUE name=\"temaPropio\" val=\"a\"/>&#x" },
        };

        for (const auto& [what, text] : cases)
        {
            SCOPED_TRACE (what);
            const auto file = UserSettings::settingsFile();
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText (text));

            UserSettings settings;
            EXPECT_FALSE (settings.isEnglish());
            EXPECT_TRUE (settings.tipsEnabled());
            EXPECT_EQ (settings.storedThemeFileName(), "");
            EXPECT_EQ (file.loadFileAsString(), text);

            settings.setTipsEnabled (false);
            EXPECT_EQ (storedValue ("tips"), "0");
            // The lang of the old file is not carried over, and the language taken from the locale
            // is not written either.
            EXPECT_EQ (storedValue ("lang"), "absent");
        }
    }

#if ! JUCE_WINDOWS
    // A FIFO waits for a writer, /dev/zero never ends, and the file system gives both a size of
    // 0: at the settings path, neither may hang the host or fill its memory.
    TEST_F (UserSettingsTest, AFifoOrADeviceReadsAsEmptyWithoutWaitingOrReading)
    {
        const auto file = UserSettings::settingsFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());

        for (const bool isFifo : { true, false })
        {
            SCOPED_TRACE (isFifo ? "FIFO" : "link to /dev/zero");
            // The first round ends with a regular file at this path, and both mkfifo and the link
            // need the name to be free.
            file.deleteFile();

            if (isFifo)
            {
                ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
            }
            else
            {
                ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file, false));
            }

            EXPECT_TRUE (passesInAChildProcess (
                [&]
                {
                    // Nothing sets a locale here, so the true from isEnglish needs a test run
                    // whose own locale is not Spanish.
                    UserSettings settings;
                    return settings.isEnglish() && settings.tipsEnabled()
                           && settings.storedThemeFileName().isEmpty();
                }));
            EXPECT_TRUE (file.exists());
            EXPECT_FALSE (file.existsAsFile() && file.getSize() > 0);

            // A change is kept: the save puts a settings file of its own in their place.
            EXPECT_TRUE (passesInAChildProcess (
                []
                {
                    // Two objects on purpose: the second has no cache, so its answer comes from
                    // the file the first one saved.
                    UserSettings().setTipsEnabled (false);
                    return ! UserSettings().tipsEnabled();
                }));
            // The check follows links, so a link to /dev/zero still in place would fail it. It
            // must stop the test, because storedValue then reads in this process, where no alarm
            // ends a wait on a FIFO.
            ASSERT_TRUE (std::filesystem::is_regular_file (file.getFullPathName().toStdString()));
            EXPECT_EQ (storedValue ("tips"), "0");
        }
    }
#endif

    TEST_F (UserSettingsTest, FlagsAreReadOnceThenAnsweredFromTheCache)
    {
        writeSettingsFile ({ { "lang", "1" }, { "tips", "0" } });
        UserSettings settings;
        ASSERT_TRUE (settings.isEnglish());
        ASSERT_FALSE (settings.tipsEnabled());

        // Another process changes the file: this one keeps what it read, a new reader sees it.
        writeSettingsFile ({ { "lang", "0" }, { "tips", "1" } });
        EXPECT_TRUE (settings.isEnglish());
        EXPECT_FALSE (settings.tipsEnabled());
        EXPECT_FALSE (UserSettings().isEnglish());
        EXPECT_TRUE (UserSettings().tipsEnabled());
    }

    TEST_F (UserSettingsTest, FlagChangesAreWrittenAtOnce)
    {
        UserSettings settings;
        settings.setEnglish (false);
        // Read while settings is still alive, so the value was written by the setter and not on
        // destruction.
        EXPECT_EQ (storedValue ("lang"), "0");
        EXPECT_FALSE (settings.isEnglish());

        settings.setEnglish (true);
        EXPECT_EQ (storedValue ("lang"), "1");
        EXPECT_TRUE (settings.isEnglish());

        settings.setTipsEnabled (false);
        EXPECT_EQ (storedValue ("tips"), "0");
        EXPECT_FALSE (settings.tipsEnabled());

        // Writing one flag keeps the other and the theme.
        settings.storeThemeFileName ("Noche.fltema");
        settings.setTipsEnabled (true);
        EXPECT_EQ (storedValue ("lang"), "1");
        EXPECT_EQ (storedValue ("temaPropio"), "Noche.fltema");
    }

    // A full disk or quota while a flag is stored: the settings file keeps every byte it had
    // (language, tips and theme), and the change holds for this process.
    TEST_F (UserSettingsTest, AWriteThatFailsLeavesTheFileAsItWas)
    {
        writeSettingsFile ({ { "lang", "0" }, { "tips", "1" }, { "temaPropio", "Noche.fltema" } });
        const auto before = UserSettings::settingsFile().loadFileAsString();

        // At 0 not even the first byte can be written; at 40 a save gets part of its text out, as
        // the XML declaration alone takes 38 bytes. A save that wrote straight into the file would
        // leave it empty or cut off.
        for (const long limit : { 0L, 40L })
        {
            SCOPED_TRACE (limit);
            EXPECT_TRUE (passesInAChildProcess (
                [limit]
                {
                    UserSettings settings;
                    limitFileSizesTo (limit);
                    settings.setTipsEnabled (false);
                    return ! settings.tipsEnabled();
                }));

            EXPECT_EQ (UserSettings::settingsFile().loadFileAsString(), before);
            // One file in the folder means the failed save left no temporary file next to it.
            EXPECT_EQ (UserSettings::settingsFile().getParentDirectory().getNumberOfChildFiles (
                           juce::File::findFiles),
                       1);
        }
    }

    TEST_F (UserSettingsTest, UnwritableFolderChangesTheFlagForThisProcessOnly)
    {
        // A plain file where the settings folder should be: the folder cannot exist.
        const auto blocker = UserSettings::settingsFile().getParentDirectory();
        ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
        ASSERT_TRUE (blocker.replaceWithText ("x"));

        // Both saves fail, yet each setter still updates the cache, which the two reads below
        // answer from.
        UserSettings settings;
        settings.setTipsEnabled (false);
        settings.setEnglish (true);
        EXPECT_FALSE (settings.tipsEnabled());
        EXPECT_TRUE (settings.isEnglish());
        EXPECT_FALSE (UserSettings::settingsFile().exists());
        EXPECT_TRUE (blocker.existsAsFile());
    }

    TEST_F (UserSettingsTest, ThemeNameIsReadFreshEveryTime)
    {
        UserSettings settings;
        EXPECT_EQ (settings.storedThemeFileName(), "");

        settings.storeThemeFileName ("Noche.fltema");
        EXPECT_EQ (settings.storedThemeFileName(), "Noche.fltema");

        // Changed behind the object's back: unlike the flags, which would keep the old value, the
        // name must follow the file.
        writeSettingsFile ({ { "temaPropio", "Día claro.fltema" } });
        EXPECT_EQ (settings.storedThemeFileName(), juce::String::fromUTF8 ("Día claro.fltema"));

        settings.storeThemeFileName ({});
        EXPECT_EQ (settings.storedThemeFileName(), "");
        // Clearing the theme stores an empty value and keeps the key; a removed key would give
        // "absent" here.
        EXPECT_EQ (storedValue ("temaPropio"), "");
    }

#if JUCE_WINDOWS
    TEST_F (UserSettingsTest, FileLivesInTheRoamingApplicationDataFolder)
    {
        wchar_t appData[MAX_PATH] = {};
        ASSERT_TRUE (SHGetSpecialFolderPathW (nullptr, appData, CSIDL_APPDATA, FALSE));
        EXPECT_EQ (UserSettings::settingsFile().getFullPathName(),
                   juce::String (appData) + "\\Ferrolira\\Vigila.settings");
        // The test program's own, not the user's.
        EXPECT_TRUE (juce::File (juce::String (appData))
                         .isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));
    }
#else
    TEST_F (UserSettingsTest, FileLivesInTheUserConfigurationFolder)
    {
        // juce::String turns a null from getenv into an empty string and copies the text, which is
        // needed because the environment changes below. The first expectation holds only in a run
        // that sets XDG_CONFIG_HOME to an absolute path.
        const juce::String configHome (std::getenv ("XDG_CONFIG_HOME"));
        const juce::String home (std::getenv ("HOME"));
        EXPECT_EQ (UserSettings::settingsFile().getFullPathName(), configHome + "/Ferrolira/Vigila.settings");

        // Unset, empty or relative: the folder the XDG rules give instead.
        for (const auto* unusable : { static_cast<const char*> (nullptr), "", "relative/config" })
        {
            SCOPED_TRACE (unusable != nullptr ? unusable : "(unset)");
            const ScopedEnvironment environment ({ { "XDG_CONFIG_HOME", unusable } });
            EXPECT_EQ (UserSettings::settingsFile().getFullPathName(),
                       home + "/.config/Ferrolira/Vigila.settings");
        }
    }
#endif
} // namespace
