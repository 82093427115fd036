#pragma once

#include "appearance/ThemeFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class UserSettings;

// Item ids of the Themes menu. Theme file i of the list has the id firstThemeFileItem + i.
enum ThemesMenuItem
{
    builtInThemeItem = 200,
    firstThemeFileItem = 300,
    newThemeItem = 400,
    themesFolderItem = 401
};

// More would run into the ids of the last two entries.
constexpr int maximumListedThemes = newThemeItem - firstThemeFileItem;

// The theme files the menu offers: the first 100 of the themes folder, in natural order.
juce::Array<juce::File> themesMenuFiles();

// The menu, in the current language, offering the given files; the theme in use is ticked.
juce::PopupMenu buildThemesMenu (UserSettings& settings, const juce::Array<juce::File>& files);

// What choosing an item of a menu built from these files does. It does nothing once the
// anchor is gone, since its actions belong to the window the anchor lives in.
std::function<void (int)> themesMenuHandler (UserSettings& settings,
                                             juce::Component& anchor,
                                             const juce::Array<juce::File>& files,
                                             std::function<void()> onNewTheme,
                                             std::function<void()> onThemeChanged,
                                             FolderOpener openFolder = showInFileBrowser);

// Lists the themes folder anew and shows the menu attached to the anchor; returns at once.
void showThemesMenu (UserSettings& settings,
                     juce::Component& anchor,
                     std::function<void()> onNewTheme,
                     std::function<void()> onThemeChanged,
                     FolderOpener openFolder = showInFileBrowser);
