#pragma once

#include <juce_graphics/juce_graphics.h>

class UserSettings;

// The eight colour roles every window draws with, in their fixed order (the order of the theme
// file's attributes and of the theme editor's swatches). Themes hold opaque colours only.
struct Palette
{
    static constexpr int numRoles = 8;

    juce::Colour fondo;      // window backgrounds
    juce::Colour panel;      // header and footer bands, menus, alert windows
    juce::Colour placa;      // plates of controls, tooltips, separators, outlines
    juce::Colour acento;     // the active state: lit buttons, focus, caret
    juce::Colour destacado;  // emphasis: the volume ring, the selected band
    juce::Colour texto;      // main text
    juce::Colour rotulos;    // captions and secondary text
    juce::Colour secundario; // the correction curve when the correction is off

    juce::Colour& operator[] (int role);
    const juce::Colour& operator[] (int role) const;

    bool operator== (const Palette& other) const;
    bool operator!= (const Palette& other) const { return ! operator== (other); }
};

// A role's key in theme files ("fondo", "panel", ...), by its index.
const char* roleKey (int role);

// A role's label in the theme editor, by its index.
juce::String roleLabel (int role, bool english);

// The built-in theme, Turquesa.
extern const Palette turquesaPalette;

// The alert colour of warning states: in no theme, never changed.
extern const juce::Colour alerta;

// The palette in use, shared by every window of every instance in the process. A copy: REAPER's
// embedded view paints on a thread of the host's while windows change the theme on JUCE's.
Palette currentPalette();

// Grows on every replacement of the palette except live previews; windows poll it.
int paletteGeneration();

// File name, with extension, of the theme file in use; empty for the built-in theme.
juce::String currentThemeFileName();

// Makes a palette current and tells every window (the generation grows).
void setCurrentPalette (const Palette& palette);

// Makes a theme current, its file name and its palette together, and tells every window.
void setCurrentTheme (const juce::String& fileName, const Palette& palette);

// Shows a palette at the next repaint without telling the other windows (theme editor preview).
void previewPalette (const Palette& palette);

// Makes Turquesa current and remembers it as the user's choice.
void restoreDefaultTheme (UserSettings& settings);
