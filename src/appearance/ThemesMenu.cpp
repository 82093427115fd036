/*
 * Builds the menu of themes and carries out what is chosen from it. showThemesMenu lists the files
 * once and gives the same list to the builder and the handler, because a file item's id is only an
 * offset into that list. The choice arrives later, in the handler, which applies a theme, asks for
 * a new one or opens the folder.
 */
#include "appearance/ThemesMenu.h"

#include "appearance/Palette.h"
#include "appearance/ThemedPopups.h"
#include "settings/UserSettings.h"

juce::Array<juce::File> themesMenuFiles()
{
    auto files = listThemeFiles();
    // With 100 files or fewer the range is empty and nothing is dropped; with 130, entries 100 to
    // 129 go.
    files.removeRange (maximumListedThemes, files.size());
    return files;
}

namespace
{
    // Whether the file is the one of that name, as this system's file names go: on Windows and
    // macOS "Alba" and "alba" name the same file.
    bool isTheFileNamed (const juce::File& file, const juce::String& name)
    {
        return name.isNotEmpty() && file == file.getSiblingFile (name);
    }
} // namespace

juce::PopupMenu buildThemesMenu (UserSettings& settings, const juce::Array<juce::File>& files)
{
    // An empty name stands for the built-in theme: it ticks the first entry, and isTheFileNamed
    // then ticks no file.
    const auto current = currentThemeFileName();
    juce::PopupMenu menu;
    menu.addItem (builtInThemeItem,
                  settings.pick ("Turquesa (de serie)", "Turquoise (default)"),
                  true,
                  current.isEmpty());

    if (! files.isEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader (settings.pick ("Mis temas", "My themes"));

        // The limit is applied here too, as the list comes from the caller: entry 100 would get id
        // 400, which is newThemeItem.
        for (int i = 0; i < std::min (files.size(), static_cast<int> (maximumListedThemes)); ++i)
        {
            const auto& file = files.getReference (i);
            menu.addItem (firstThemeFileItem + i,
                          file.getFileNameWithoutExtension(),
                          true,
                          isTheFileNamed (file, current));
        }
    }

    menu.addSeparator();
    menu.addItem (newThemeItem,
                  settings.pick ("Crear tema con estos colores...", "New theme from these colours..."));
    menu.addItem (themesFolderItem, settings.pick ("Abrir la carpeta de temas", "Open the themes folder"));
    return menu;
}

std::function<void (int)> themesMenuHandler (UserSettings& settings,
                                             juce::Component& anchor,
                                             const juce::Array<juce::File>& files,
                                             std::function<void()> onNewTheme,
                                             std::function<void()> onThemeChanged,
                                             FolderOpener openFolder)
{
    // The list is copied, so ids keep their meaning if the folder changes while the menu is open.
    // The settings are held by reference and must live at least as long as the anchor.
    return [&settings,
            safeAnchor = juce::Component::SafePointer<juce::Component> (&anchor),
            files,
            onNewTheme = std::move (onNewTheme),
            onThemeChanged = std::move (onThemeChanged),
            openFolder = std::move (openFolder)] (int result)
    {
        if (safeAnchor == nullptr)
            return;

        const auto changed = [&onThemeChanged]
        {
            if (onThemeChanged)
                onThemeChanged();
        };

        // A menu dismissed without a choice gives 0, which matches no branch. Id 303 picks
        // files[3]; the upper bounds keep ids past the list, or from 400 on, out of the file
        // branch.
        if (result == builtInThemeItem)
        {
            restoreDefaultTheme (settings);
            changed();
        }
        else if (result >= firstThemeFileItem && result < firstThemeFileItem + files.size()
                 && result < newThemeItem)
        {
            // A file that stopped being a theme since the menu was built is passed over quietly.
            if (applyThemeFile (settings, files[result - firstThemeFileItem]))
                changed();
        }
        else if (result == newThemeItem)
        {
            if (onNewTheme)
                onNewTheme();
        }
        else if (result == themesFolderItem)
        {
            openThemesFolder (openFolder);
        }
    };
}

void showThemesMenu (UserSettings& settings,
                     juce::Component& anchor,
                     std::function<void()> onNewTheme,
                     std::function<void()> onThemeChanged,
                     FolderOpener openFolder)
{
    const auto files = themesMenuFiles();
    ui::showThemedMenu (buildThemesMenu (settings, files),
                        ui::themedMenuOptions (anchor),
                        themesMenuHandler (settings,
                                           anchor,
                                           files,
                                           std::move (onNewTheme),
                                           std::move (onThemeChanged),
                                           std::move (openFolder)));
}
