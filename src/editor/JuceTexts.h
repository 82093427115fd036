#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <span>

// The texts JUCE draws itself in what VIGILA shows (file dialogs, the colour picker, message
// box buttons, the standalone program's frame and its audio settings), in Spanish. JUCE passes
// most of them through its own translation table, which is per binary: setting it touches no
// other plug-in.
namespace ui::juceTexts
{
    struct Translation
    {
        const char* english;
        const char* spanish; // UTF-8
    };

    // The texts JUCE translates itself, keyed exactly as JUCE writes them.
    std::span<const Translation> translatedTexts();

    // The few texts of the standalone program's frame that JUCE writes without translating.
    std::span<const Translation> frameTexts();

    // JUCE's translation table for the interface language: none for English.
    void applyLanguage (bool english);

    // Puts the frame texts found in this window (labels, buttons, list entries) into the
    // interface language, either way round.
    void translateFrame (juce::Component& window, bool english);
} // namespace ui::juceTexts
