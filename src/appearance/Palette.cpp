/*
 * Holds the one theme shared by all callers, and reaches a palette's colours and their names by
 * role number. The tables of names and of members follow the same role order, so they must change
 * together. The theme is read and replaced under a lock, and readers get copies. A separate atomic
 * counter, raised by setCurrentPalette and setCurrentTheme, can be compared without taking that
 * lock.
 */
#include "appearance/Palette.h"

#include "settings/UserSettings.h"

#include <atomic>
#include <mutex>

namespace
{
    struct RoleNames
    {
        const char* key;
        const char* spanish;
        const char* english;
    };

    // If numRoles grows without a new row here, the missing names are null pointers, not a compile
    // error.
    constexpr RoleNames roleNames[Palette::numRoles] = {
        { "fondo", "Fondo", "Background" },        { "panel", "Panel", "Panel" },
        { "placa", "Placas", "Plates" },           { "acento", "Acento", "Accent" },
        { "destacado", "Destacado", "Highlight" }, { "texto", "Texto", "Text" },
        { "rotulos", "Rótulos", "Labels" },        { "secundario", "Secundario", "Secondary" },
    };

    // Out-of-range roles are clamped: -1 gives the first row, and too large a number the last.
    const RoleNames& namesOf (int role)
    {
        return roleNames[juce::jlimit (0, Palette::numRoles - 1, role)];
    }

    // Pointers to members, so that one index can reach a named colour in whichever Palette it is
    // applied to.
    constexpr juce::Colour Palette::*roleMembers[Palette::numRoles] = {
        &Palette::fondo,     &Palette::panel, &Palette::placa,   &Palette::acento,
        &Palette::destacado, &Palette::texto, &Palette::rotulos, &Palette::secundario,
    };

    std::atomic<int> generation{ 0 };
} // namespace

const Palette turquesaPalette = {
    juce::Colour (0xff0c1112u), juce::Colour (0xff131a1bu), juce::Colour (0xff1f2a2bu),
    juce::Colour (0xff3cc8b4u), juce::Colour (0xffd9c9a3u), juce::Colour (0xffe9e4d8u),
    juce::Colour (0xff82908fu), juce::Colour (0xff82908fu),
};

namespace
{
    // The theme in use. Turquesa from the moment the library is loaded, before any instance
    // exists. Read and replaced on JUCE's message thread and on the thread REAPER paints its
    // embedded view on, so always under the lock.
    struct CurrentTheme
    {
        std::mutex lock;
        Palette palette = turquesaPalette;
        juce::String fileName;
    };

    // Built on the first call, which C++ guarantees happens once even if two threads arrive
    // together.
    CurrentTheme& currentTheme()
    {
        static CurrentTheme theme;
        return theme;
    }
} // namespace

const juce::Colour alerta (0xffff6a4du);

juce::Colour& Palette::operator[] (int role)
{
    return this->*roleMembers[juce::jlimit (0, numRoles - 1, role)];
}

const juce::Colour& Palette::operator[] (int role) const
{
    return this->*roleMembers[juce::jlimit (0, numRoles - 1, role)];
}

// Compares through the role table, so a colour missing from roleMembers would not count.
bool Palette::operator== (const Palette& other) const
{
    for (int role = 0; role < numRoles; ++role)
        if ((*this)[role] != other[role])
            return false;

    return true;
}

const char* roleKey (int role)
{
    return namesOf (role).key;
}

juce::String roleLabel (int role, bool english)
{
    const auto& names = namesOf (role);
    // The labels hold accented letters, as in "Rótulos", so they must be decoded as UTF-8.
    return juce::String::fromUTF8 (english ? names.english : names.spanish);
}

Palette currentPalette()
{
    auto& theme = currentTheme();
    const std::scoped_lock hold (theme.lock);
    // The copy is made before the lock is released, so it cannot mix two palettes.
    return theme.palette;
}

int paletteGeneration()
{
    return generation.load();
}

juce::String currentThemeFileName()
{
    auto& theme = currentTheme();
    const std::scoped_lock hold (theme.lock);
    return theme.fileName;
}

void setCurrentPalette (const Palette& newPalette)
{
    auto& theme = currentTheme();
    const std::scoped_lock hold (theme.lock);
    theme.palette = newPalette;
    // Raised while the lock is still held: a reader who sees the new number and then calls
    // currentPalette waits for this palette or gets a later one.
    ++generation;
}

// Name and colours change under a single hold. It does not call setCurrentPalette for the colours,
// as that would lock the same non-recursive mutex twice.
void setCurrentTheme (const juce::String& fileName, const Palette& newPalette)
{
    auto& theme = currentTheme();
    const std::scoped_lock hold (theme.lock);
    theme.fileName = fileName;
    theme.palette = newPalette;
    ++generation;
}

void previewPalette (const Palette& newPalette)
{
    auto& theme = currentTheme();
    const std::scoped_lock hold (theme.lock);
    // The file name stays that of the theme set before the preview.
    theme.palette = newPalette;
}

void restoreDefaultTheme (UserSettings& settings)
{
    // Stored before the theme's lock is taken, so painting never waits on the settings.
    settings.storeThemeFileName ({});
    setCurrentTheme ({}, turquesaPalette);
}
