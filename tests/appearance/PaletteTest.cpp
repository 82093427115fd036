/*
 * Pins down the palette's fixed values and the generation counter by which windows learn of a new
 * theme. Palette, generation and theme file name are shared by the whole process, so the counter
 * is checked by its growth from a starting value, and only the test of the initial state needs a
 * process of its own. Tests that change the palette finish by restoring Turquesa.
 */
#include "appearance/Palette.h"
#include "appearance/ThemeFiles.h"
#include "settings/UserSettings.h"

#include <gtest/gtest.h>

namespace
{
    // Eight colours in role order, each different from the one Turquesa has for that role, so a
    // role left unreplaced makes the comparison fail.
    Palette lightPalette()
    {
        return { juce::Colour (0xfff4f1ea), juce::Colour (0xffe8e3d8), juce::Colour (0xffd6cfc0),
                 juce::Colour (0xff0a7d6e), juce::Colour (0xff9a5b13), juce::Colour (0xff1c1a17),
                 juce::Colour (0xff5e5a52), juce::Colour (0xff8c877c) };
    }

    // A process starts with Turquesa at generation 0. Checked in a fresh copy of the test program,
    // whatever other tests did to this one.
    TEST (Palette, AFreshProcessStartsWithTurquesaAtGenerationZero)
    {
        // In this style the child process runs the test program again from its start and goes
        // straight to this test. The default style may only fork, and the child would then inherit
        // a palette and generation already changed.
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        // The child can hand back only its exit code, so three conditions are folded into 0 for
        // fresh and 1 for not.
        EXPECT_EXIT (
            {
                const bool fresh = currentPalette() == turquesaPalette && paletteGeneration() == 0
                                   && currentThemeFileName().isEmpty();
                std::exit (fresh ? 0 : 1);
            },
            testing::ExitedWithCode (0),
            "");
    }

    TEST (Palette, TurquesaAndTheAlertColourAreFixed)
    {
        // In role order, with alpha first. The last two are equal: in Turquesa, labels and
        // secondary text share one colour.
        const juce::uint32 expected[] = { 0xff0c1112, 0xff131a1b, 0xff1f2a2b, 0xff3cc8b4,
                                          0xffd9c9a3, 0xffe9e4d8, 0xff82908f, 0xff82908f };

        for (int role = 0; role < Palette::numRoles; ++role)
            EXPECT_EQ (turquesaPalette[role].getARGB(), expected[role]) << roleKey (role);

        EXPECT_EQ (alerta.getARGB(), 0xffff6a4du);
    }

    TEST (Palette, RolesHaveTheirKeysAndLabelsInOrder)
    {
        struct RoleCase
        {
            const char* key;
            const char* spanish;
            const char* english;
        };

        const RoleCase roles[] = {
            { "fondo", "Fondo", "Background" },        { "panel", "Panel", "Panel" },
            { "placa", "Placas", "Plates" },           { "acento", "Acento", "Accent" },
            { "destacado", "Destacado", "Highlight" }, { "texto", "Texto", "Text" },
            { "rotulos", "Rótulos", "Labels" },        { "secundario", "Secundario", "Secondary" },
        };

        for (int role = 0; role < Palette::numRoles; ++role)
        {
            SCOPED_TRACE (role);
            // Compares the characters, not the addresses, of two C strings.
            EXPECT_STREQ (roleKey (role), roles[role].key);
            EXPECT_EQ (roleLabel (role, false), juce::String::fromUTF8 (roles[role].spanish));
            EXPECT_EQ (roleLabel (role, true), juce::String::fromUTF8 (roles[role].english));
        }

        // Fields and indices name the same colours.
        auto palette = lightPalette();
        // Written through index 2 and read back through the field, since index and field must
        // reach the same storage.
        palette[2] = juce::Colours::red;
        EXPECT_EQ (palette.placa, juce::Colours::red);
    }

    TEST (Palette, EveryReplacementButAPreviewTellsTheWindows)
    {
        UserSettings settings;
        settings.storeThemeFileName ("Antes.fltema");
        restoreDefaultTheme (settings);
        // Earlier tests may have raised the generation, so everything below counts from here. The
        // restore just before it gives a known palette to start from.
        const int start = paletteGeneration();

        // Turquesa already current: the generation grows all the same, and the choice is stored.
        restoreDefaultTheme (settings);
        EXPECT_EQ (paletteGeneration(), start + 1);
        EXPECT_EQ (currentPalette(), turquesaPalette);
        EXPECT_EQ (settings.storedThemeFileName(), "");
        EXPECT_TRUE (currentThemeFileName().isEmpty());

        previewPalette (lightPalette());
        EXPECT_EQ (currentPalette(), lightPalette());
        // A preview replaces the colours but not the generation, so other windows are not told.
        EXPECT_EQ (paletteGeneration(), start + 1);

        // These colours are already current from the preview, yet the generation grows: it counts
        // replacements, not differences. The next restore makes it start + 3.
        setCurrentPalette (lightPalette());
        EXPECT_EQ (paletteGeneration(), start + 2);

        restoreDefaultTheme (settings);
        EXPECT_EQ (currentPalette(), turquesaPalette);
        EXPECT_EQ (paletteGeneration(), start + 3);
    }
} // namespace
