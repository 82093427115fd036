#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VigilaAudioProcessor;

// The processor's VST3 client extensions, through which REAPER asks for its embedded view.
// Created once per processor, on the first request, and owned by it.
class VigilaEmbed : public juce::VST3ClientExtensions
{
public:
    explicit VigilaEmbed (VigilaAudioProcessor& processor);
};
