#pragma once

#include "appearance/Palette.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

class UserSettings;

// The longest theme name: typing stops there, and a name read from a file is cut to it.
constexpr int maximumThemeNameLength = 60;

// What one theme file holds.
struct ThemeRecord
{
    juce::String name; // at most maximumThemeNameLength characters when read from a file
    Palette colours;   // all opaque
};

// Documents/Ferrolira/Temas; created only when something is saved there or the user opens it.
juce::File themesFolder();

// Text typed by the user as a theme name that is also a legal file name.
juce::String sanitiseThemeName (const juce::String& text);

// The file of that name ("Noche.fltema") directly inside the themes folder, or nothing when the
// name could lead anywhere else. Every theme path is built here: File::getChildFile would read
// a name starting with "~" as a home folder.
std::optional<juce::File> themeFileNamed (const juce::String& fileName);

// The file that holds the theme of that name: "~Noche" is "~Noche.fltema" in the themes folder.
std::optional<juce::File> themeFileFor (const juce::String& themeName);

// "#3cc8b4", "3CC8B4" or " #3cc8b4 " as an opaque colour; anything else is no colour.
std::optional<juce::Colour> parseThemeColour (const juce::String& text);

// Nothing when the file is missing, larger than 64 KiB, not XML, or lacks any colour.
std::optional<ThemeRecord> readThemeFile (const juce::File& file);
bool writeThemeFile (const ThemeRecord& record, const juce::File& file);

// The ".fltema" files of the themes folder in natural order, case ignored ("…9" before "…10").
juce::Array<juce::File> listThemeFiles();

// Shows a folder in the system's file browser, as a double click would.
using FolderOpener = std::function<void (const juce::File& folder)>;
void showInFileBrowser (const juce::File& folder);

// Creates the themes folder if needed and shows it.
void openThemesFolder (const FolderOpener& open = showInFileBrowser);

// The theme in use, as the theme editor starts from it.
ThemeRecord currentThemeRecord();

// Makes a theme file current and remembers it; false, and nothing changes, for a bad file.
bool applyThemeFile (UserSettings& settings, const juce::File& file);

// Makes the remembered theme current, or Turquesa when it cannot be used. A remembered name
// that is not a plain file name is refused, so the settings never point outside the folder.
void loadStoredTheme (UserSettings& settings);
