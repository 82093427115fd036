#include "settings/UserSettings.h"

#include "settings/SafeXml.h"
#include "settings/UserFiles.h"

#include <cstdlib>

#if JUCE_WINDOWS
    #include <windows.h>
#endif

namespace
{
    constinit UserSettings processSettings;

    const char* const languageKey = "lang";
    const char* const tipsKey = "tips";
    const char* const themeKey = "temaPropio";

#if ! JUCE_WINDOWS && ! JUCE_MAC
    // The language part of a POSIX locale name such as "es_AR.UTF-8@euro".
    juce::String languageOfLocaleName (const juce::String& localeName)
    {
        const auto language = localeName.initialSectionNotContaining ("_.@");
        return language == "C" || language == "POSIX" ? juce::String() : language;
    }
#endif
} // namespace

UserSettings& UserSettings::shared() noexcept
{
    return processSettings;
}

juce::PropertiesFile::Options UserSettings::fileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = ".settings";
    options.folderName = "Ferrolira";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File UserSettings::settingsFile()
{
    const auto options = fileOptions();

#if JUCE_LINUX || JUCE_BSD
    // JUCE would put the folder straight into the home folder; Linux users expect it in
    // their configuration folder.
    const juce::String configHome (std::getenv ("XDG_CONFIG_HOME"));
    const auto configFolder =
        juce::File::isAbsolutePath (configHome)
            ? juce::File (configHome)
            : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");

    return configFolder.getChildFile (options.folderName)
        .getChildFile (options.applicationName + options.filenameSuffix);
#else
    return options.getDefaultFile();
#endif
}

bool UserSettings::isUnreadable (const juce::File& file)
{
    return file.existsAsFile() && ! vigila::readSafeXmlText (file, maximumFileSize).has_value();
}

std::unique_ptr<juce::PropertiesFile> UserSettings::openFile() const
{
    const auto file = settingsFile();

    // A file JUCE's reader cannot take safely (it could hang the host or read out of bounds)
    // counts as a malformed one: it reads as empty, and stays as it is until a save.
    if (isUnreadable (file))
    {
        auto options = fileOptions();
        options.doNotSave = true;
        return std::make_unique<juce::PropertiesFile> (juce::File(), options);
    }

    return std::make_unique<juce::PropertiesFile> (file, fileOptions());
}

juce::String UserSettings::localeLanguage()
{
#if JUCE_WINDOWS
    wchar_t buffer[255] = {};

    if (GetLocaleInfoW (LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, buffer, 255) > 0 && buffer[0] != 0)
        return juce::String (buffer);

    return "en";
#elif JUCE_MAC
    const auto language = juce::SystemStats::getUserLanguage();
    return language.isNotEmpty() ? language : juce::String ("en");
#else
    // The first of these that is set and not empty decides, as it does for the C library.
    for (const auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const juce::String localeName (std::getenv (variable));

        if (localeName.isNotEmpty())
        {
            const auto language = languageOfLocaleName (localeName);
            return language.isNotEmpty() ? language : juce::String ("en");
        }
    }

    return "en";
#endif
}

bool UserSettings::isEnglish()
{
    if (const auto cached = languageCache.load(); cached >= 0)
        return cached == 1;

    const auto file = openFile();
    const auto spanishByDefault = localeLanguage().startsWithIgnoreCase ("es");
    // Only the two answers are cached: any other stored value would read as "not read yet",
    // and every later call would open the file again.
    const auto english = file->getIntValue (languageKey, spanishByDefault ? 0 : 1) == 1;
    languageCache.exchange (english ? 1 : 0);
    return english;
}

bool UserSettings::tipsEnabled()
{
    if (const auto cached = tipsCache.load(); cached >= 0)
        return cached == 1;

    const auto file = openFile();
    const auto tips = file->getIntValue (tipsKey, 1) != 0 ? 1 : 0;
    tipsCache.exchange (tips);
    return tips == 1;
}

void UserSettings::setEnglish (bool english)
{
    storeFlag (languageCache, languageKey, english);
}

void UserSettings::setTipsEnabled (bool on)
{
    storeFlag (tipsCache, tipsKey, on);
}

void UserSettings::storeFlag (std::atomic<int>& cache, const char* key, bool value)
{
    // The cache first, so that every window in the process sees the change at once, even
    // when the file cannot be written.
    cache.exchange (value ? 1 : 0);
    storeValue (key, value);
}

void UserSettings::storeValue (const char* key, const juce::var& value) const
{
    // A save replaces a malformed file with the values it holds from now on.
    if (const auto path = settingsFile(); isUnreadable (path))
        path.deleteFile();

    const auto file = openFile();
    file->setValue (key, value);

    // Written here, whole or not at all, never by the properties file itself: its own writer
    // takes a short write for a complete one and would leave a settings file cut short.
    const juce::ScopedLock fileLock (file->getLock());
    const auto& path = file->getFile();

    if (file->needsToBeSaved() && path != juce::File() && path.getParentDirectory().createDirectory().wasOk())
        vigila::replaceWithXml (path, *file->createXml ("PROPERTIES"));

    file->setNeedsToBeSaved (false);
}

juce::String UserSettings::pick (const char* spanish, const char* english)
{
    const auto* text = isEnglish() ? english : spanish;
    return text != nullptr ? juce::String::fromUTF8 (text) : juce::String();
}

juce::String UserSettings::storedThemeFileName() const
{
    return openFile()->getValue (themeKey, {});
}

void UserSettings::storeThemeFileName (const juce::String& fileName)
{
    storeValue (themeKey, fileName);
}
