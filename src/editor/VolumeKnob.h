#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Paints the volume knob's picture: tick dots, track, value arc, origin mark, body and pointer.
// It holds no state and knows no slider, so any view can draw the same knob. Colours come from
// the current palette at call time.
//
// position is the value's place on the arc, 0 to 1. An origin above 0 draws a mark there and
// grows the value arc from it; 0 or less means no mark and an arc from the lower-left end. An
// enabled amount of 1 or more draws at full strength, anything less at 30 % opacity.
void drawVolumeKnob (juce::Graphics& g,
                     juce::Rectangle<float> area,
                     float position,
                     juce::Colour valueColour,
                     float origin,
                     float enabled,
                     bool withTickDots);

// The listening volume's knob: an invisible rotary slider that takes the mouse, while the
// window paints the picture at the same spot. A press with Shift makes that whole drag ten
// times finer. From the keyboard, each arrow steps half a decibel (a tenth with Shift) and
// Home goes to 0 dB; screen readers read its value as the window writes it ("−6,0 dB").
class VolumeKnob : public juce::Slider
{
public:
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    juce::String getTextFromValue (double value) override;

    static constexpr double keyStepDb = 0.5;
    static constexpr double fineKeyStepDb = 0.1;

    // Design units a drag must cover to sweep the whole range, without and with Shift.
    static constexpr int normalDragDistance = 250;
    static constexpr int fineDragDistance = 2500;
};
