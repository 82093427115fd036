#pragma once

#include "appearance/Palette.h"
#include "appearance/ThemeFiles.h"
#include "settings/UserSettings.h"

#include <gtest/gtest.h>

// A fixture whose tests start with no themes folder (nor the Ferrolira folder around it) and
// Turquesa current, and leave things so.
class FreshThemes : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    // Writes a theme file into the themes folder under its own name.
    static juce::File writeTheme (const juce::String& name, const Palette& colours = turquesaPalette)
    {
        const auto file = themeFileFor (name).value_or (juce::File());
        EXPECT_TRUE (writeThemeFile ({ name, colours }, file));
        return file;
    }

    UserSettings& settings = UserSettings::shared();

private:
    void clear()
    {
        themesFolder().getParentDirectory().deleteRecursively();
        restoreDefaultTheme (settings);
    }
};
