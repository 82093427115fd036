#pragma once

#include "appearance/Palette.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace pictures
{
    // A light user theme, so that every role differs clearly from Turquesa's.
    Palette lightTheme();

    // What a component and its children paint, at its own size times a scale.
    juce::Image render (juce::Component& component, float scale = 1.0f);

    // Within a few steps of rounding in the renderer.
    ::testing::AssertionResult sameColour (juce::Colour actual, juce::Colour expected, int tolerance = 2);

    // The pixel of an area closest to a colour: where glyph strokes cover whole pixels.
    juce::Colour closestPixelTo (const juce::Image& image, juce::Rectangle<int> area, juce::Colour target);

    // How many pixels of an area lie within a tolerance of a colour.
    int countPixelsNear (const juce::Image& image,
                         juce::Rectangle<int> area,
                         juce::Colour target,
                         int tolerance = 8);

    // The smallest rectangle of an area holding every pixel near a colour; empty when none is.
    juce::Rectangle<int>
    inkBounds (const juce::Image& image, juce::Colour ink, juce::Rectangle<int> area, int tolerance = 60);

    // Two pictures of the same size whose every pixel is the same.
    ::testing::AssertionResult samePicture (const juce::Image& actual, const juce::Image& expected);

    // Writes a picture to look at as <name>.png in the build's pictures folder.
    ::testing::AssertionResult savePicture (const juce::Image& picture, const juce::String& name);

    // Shows a palette for as long as it lives, then Turquesa again.
    class ScopedPalette
    {
    public:
        explicit ScopedPalette (const Palette& palette) { previewPalette (palette); }
        ~ScopedPalette() { previewPalette (turquesaPalette); }

        ScopedPalette (const ScopedPalette&) = delete;
        ScopedPalette& operator= (const ScopedPalette&) = delete;
    };
} // namespace pictures
