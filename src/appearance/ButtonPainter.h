#pragma once

#include "appearance/FittedText.h"
#include "appearance/Palette.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace ui
{
    // What a text button shows. The plug-in window's buttons are drawn from it by the
    // look-and-feel; REAPER's embedded view, which has no components, draws its own from it.
    struct ButtonFace
    {
        juce::String caption;
        bool hasDot = false; // an indicator dot before the caption: the button toggles
        bool isOn = false;   // the toggle state; a button with a dot is lit when on
        bool isHighlighted = false;
        bool isDown = false;
        bool isEnabled = true;                     // a button that cannot be used now is drawn faded
        std::optional<juce::Colour> captionColour; // for a button without a dot; else texto

        bool isLit() const noexcept { return hasDot && isOn; }
    };

    // The corner of every control's plate: buttons and combo boxes.
    constexpr float plateCornerRadius = 4.0f;

    // How far a caption that does not fit is squeezed across before it is cut.
    constexpr float minimumCaptionScale = minimumTextScale;

    // These draw with nothing but their arguments, on any thread.

    // Words in bold 11; a lone symbol such as "?" larger, as it would look lost at that size.
    juce::Font buttonCaptionFont (const juce::String& caption);

    // The rounded plate of a button of this size, brighter when highlighted, tinted and ringed
    // in the accent colour when lit.
    void paintButtonPlate (juce::Graphics& g,
                           int width,
                           int height,
                           const ButtonFace& face,
                           const Palette& palette);

    // The width a button with a dot needs to show a caption of this width whole: the dot, its
    // gap and the margins around them.
    float dotButtonWidthFor (float captionWidth);

    // How a caption with a dot takes the room the dot leaves it (see fitText): whole on one line
    // when it fits; else on two lines, or squeezed; cut only when nothing else fits.
    using CaptionLayout = FittedLines;

    CaptionLayout
    layoutDotCaption (const juce::Font& font, const juce::String& caption, int width, int height);

    // The caption: with a dot, dot and text centred together as layoutDotCaption places the
    // text; without, the text centred, fitted to the plate in the same way.
    void paintButtonCaption (juce::Graphics& g,
                             int width,
                             int height,
                             const ButtonFace& face,
                             const Palette& palette);
} // namespace ui
