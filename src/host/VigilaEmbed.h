#pragma once

#include "host/ReaperVista.h"

class VigilaAudioProcessor;

// VIGILA in REAPER's track and mixer panels: the volume knob with its value, MUTE, DIM and a
// mode button. Created once per processor, on the host's first request, and owned by it.
class VigilaEmbed : public gratis::ReaperVista
{
public:
    // Does no more than remember the processor: hosts build one for every instance.
    explicit VigilaEmbed (VigilaAudioProcessor& processorToShow);
    ~VigilaEmbed() override;

    gratis::EmbedOptions layoutOptions() const override;
    void paintContent (juce::Graphics& g, juce::Rectangle<float> bounds, const Palette& palette) override;
    juce::String stateKey() const override;
    juce::RangedAudioParameter* knobParameter() const override;
    void buttonClicked (int index) override;
    juce::String buttonLabel (int index) const override;
    // The mode button is measured for "MONO", whichever mode it shows.
    juce::String buttonReferenceLabel (int index) const override;

    static constexpr int muteButton = 0;
    static constexpr int dimButton = 1;
    static constexpr int modeButton = 2;

private:
    int modeIndex() const;
    float volumeDb() const;

    VigilaAudioProcessor* vigila;
};
