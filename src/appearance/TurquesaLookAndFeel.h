#pragma once

#include "appearance/ButtonPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
    // The plug-in's look: JUCE's V4 look with its colours taken from the current palette, flat
    // rounded button plates with an optional indicator dot, a small triangle on combo boxes and
    // tip plates sized to their text. Message thread only.
    //
    // Buttons are marked by their owners: a button has a dot when it toggles on click or carries
    // the property "dot" = true, and it is lit when it has a dot and is on. A button without a
    // dot may carry the property "colour" (hexadecimal ARGB) for its text.
    class TurquesaLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        TurquesaLookAndFeel();

        // Copies the current palette into the colour scheme and table the framework's own
        // drawing uses.
        void applyPalette();

        void drawButtonBackground (juce::Graphics& g,
                                   juce::Button& button,
                                   const juce::Colour& backgroundColour,
                                   bool isHighlighted,
                                   bool isDown) override;
        juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
        void drawButtonText (juce::Graphics& g,
                             juce::TextButton& button,
                             bool isHighlighted,
                             bool isDown) override;

        juce::Font getPopupMenuFont() override;

        void drawComboBox (juce::Graphics& g,
                           int width,
                           int height,
                           bool isButtonDown,
                           int buttonX,
                           int buttonY,
                           int buttonW,
                           int buttonH,
                           juce::ComboBox& box) override;
        juce::Font getComboBoxFont (juce::ComboBox& box) override;
        void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

        // A tip's plate takes its text's size (see TipPainter), beside the mouse and within the
        // window.
        juce::Rectangle<int> getTooltipBounds (const juce::String& tipText,
                                               juce::Point<int> screenPosition,
                                               juce::Rectangle<int> parentArea) override;
        void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

        // JUCE's file dialog as JUCE lays it out, with room for a file-name caption longer
        // than JUCE's own.
        void layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                         juce::DirectoryContentsDisplayComponent* fileList,
                                         juce::FilePreviewComponent* preview,
                                         juce::ComboBox* pathBox,
                                         juce::TextEditor* fileNameBox,
                                         juce::Button* goUpButton) override;

        static bool hasDot (const juce::Button& button);
        static bool isLit (const juce::Button& button);

        // What a button shows, for the painters.
        static ButtonFace faceOf (const juce::Button& button, bool isHighlighted, bool isDown);
    };
} // namespace ui
