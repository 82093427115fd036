#include "appearance/ThemeFiles.h"

#include "settings/SafeXml.h"
#include "settings/UserFiles.h"
#include "settings/UserSettings.h"

#if JUCE_WINDOWS
    // shellapi.h builds on what windows.h declares.
    #include <windows.h>

    #include <shellapi.h>
#elif ! JUCE_MAC
    #include <cerrno>
    #include <cstdlib>
    #include <dirent.h>
    #include <spawn.h>
    #include <sys/wait.h>
extern char** environ;
#endif

namespace
{
    constexpr juce::int64 maximumFileSize = 65536;
    const char* const extension = ".fltema";

    // Trimmed, legal as a file name, without dots or spaces at its end.
    juce::String legalName (const juce::String& text)
    {
        return juce::File::createLegalFileName (text.trim()).trimCharactersAtEnd (". ");
    }

    juce::String colourText (juce::Colour colour)
    {
        return "#"
               + juce::String::toHexString (static_cast<int> (colour.getARGB() & 0xffffffu))
                     .paddedLeft ('0', 6);
    }
} // namespace

juce::File themesFolder()
{
    // On Windows this is the shell's personal folder (CSIDL_PERSONAL).
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Ferrolira")
        .getChildFile ("Temas");
}

juce::String sanitiseThemeName (const juce::String& text)
{
    return legalName (text).substring (0, maximumThemeNameLength);
}

std::optional<juce::File> themeFileNamed (const juce::String& fileName)
{
    return vigila::fileNamedInside (themesFolder(), fileName);
}

std::optional<juce::File> themeFileFor (const juce::String& themeName)
{
    return themeFileNamed (themeName + extension);
}

std::optional<juce::Colour> parseThemeColour (const juce::String& text)
{
    auto digits = text.trim();

    if (digits.startsWithChar ('#'))
        digits = digits.substring (1);

    if (digits.length() != 6 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;

    return juce::Colour (0xff000000u | static_cast<juce::uint32> (digits.getHexValue32()));
}

std::optional<ThemeRecord> readThemeFile (const juce::File& file)
{
    // Theme files pass from user to user: their text is checked before JUCE's XML reader,
    // which a crafted file could otherwise hang or lead out of bounds.
    const auto text = vigila::readSafeXmlText (file, maximumFileSize);

    if (! text.has_value())
        return std::nullopt;

    const auto xml = juce::XmlDocument (*text).getDocumentElement();

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("FLTEMA"))
        return std::nullopt;

    ThemeRecord record;
    record.name = (xml->hasAttribute ("nombre") ? xml->getStringAttribute ("nombre")
                                                : file.getFileNameWithoutExtension())
                      .substring (0, maximumThemeNameLength);

    for (int role = 0; role < Palette::numRoles; ++role)
    {
        const auto colour = parseThemeColour (xml->getStringAttribute (roleKey (role)));

        if (! colour.has_value())
            return std::nullopt;

        record.colours[role] = *colour;
    }

    return record;
}

bool writeThemeFile (const ThemeRecord& record, const juce::File& file)
{
    juce::XmlElement xml ("FLTEMA");
    xml.setAttribute ("version", "1");
    xml.setAttribute ("nombre", record.name);

    for (int role = 0; role < Palette::numRoles; ++role)
        xml.setAttribute (roleKey (role), colourText (record.colours[role]));

    file.getParentDirectory().createDirectory();
    return vigila::replaceWithXml (file, xml);
}

juce::Array<juce::File> listThemeFiles()
{
    auto files = themesFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + extension);

    struct NaturalOrderIgnoringCase
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFileName().compareNatural (b.getFileName(), false);
        }
    } order;

    files.sort (order);
    return files;
}

#if ! JUCE_WINDOWS && ! JUCE_MAC
namespace
{
    // Closes, in a child about to start, every descriptor above the standard three.
    void keepOnlyTheStandardDescriptors (posix_spawn_file_actions_t& actions)
    {
    #if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        posix_spawn_file_actions_addclosefrom_np (&actions, 3);
    #else
        // Each descriptor open now, but the one that lists them.
        if (auto* folder = opendir ("/dev/fd"))
        {
            while (const auto* entry = readdir (folder))
            {
                const auto descriptor = std::atoi (entry->d_name);

                if (descriptor > 2 && descriptor != dirfd (folder))
                    posix_spawn_file_actions_addclose (&actions, descriptor);
            }

            closedir (folder);
        }
    #endif
    }
} // namespace
#endif

void showInFileBrowser (const juce::File& folder)
{
#if JUCE_WINDOWS
    ShellExecuteW (nullptr,
                   L"open",
                   folder.getFullPathName().toWideCharPointer(),
                   nullptr,
                   nullptr,
                   SW_SHOWNORMAL);
#elif JUCE_MAC
    folder.startAsProcess();
#else
    // xdg-open may wait until the file manager closes, and the host may unload the plug-in long
    // before. So a shell starts it in the background and ends at once, and is waited for here:
    // no thread, callback or child of ours outlives this call. The path is the shell's "$1",
    // never read as part of a command, and the shell keeps none of the host's open files but
    // the standard three.
    const auto path = folder.getFullPathName().toStdString();
    const char* const script = "xdg-open \"$1\" >/dev/null 2>&1 &";
    const char* const arguments[] = { "sh", "-c", script, "sh", path.c_str(), nullptr };

    posix_spawn_file_actions_t actions;

    if (posix_spawn_file_actions_init (&actions) != 0)
        return;

    keepOnlyTheStandardDescriptors (actions);
    pid_t shell = 0;
    char* const* argv = const_cast<char* const*> (arguments);
    const bool started = posix_spawn (&shell, "/bin/sh", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy (&actions);

    // The shell only starts the opener and ends: a wait of milliseconds.
    while (started && waitpid (shell, nullptr, 0) < 0 && errno == EINTR)
    {
    }
#endif
}

void openThemesFolder (const FolderOpener& open)
{
    const auto folder = themesFolder();
    folder.createDirectory();

    if (folder.isDirectory())
        open (folder);
}

ThemeRecord currentThemeRecord()
{
    return { currentThemeFileName().upToLastOccurrenceOf (".", false, false), currentPalette() };
}

bool applyThemeFile (UserSettings& settings, const juce::File& file)
{
    const auto record = readThemeFile (file);

    if (! record.has_value())
        return false;

    settings.storeThemeFileName (file.getFileName());
    setCurrentTheme (file.getFileName(), record->colours);
    return true;
}

void loadStoredTheme (UserSettings& settings)
{
    const auto stored = settings.storedThemeFileName();
    std::optional<ThemeRecord> record;

    if (const auto file = themeFileNamed (stored); file.has_value() && legalName (stored) == stored)
        record = readThemeFile (*file);

    setCurrentTheme (record.has_value() ? stored : juce::String(),
                     record.has_value() ? record->colours : turquesaPalette);
}
