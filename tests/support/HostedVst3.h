#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The built VST3 bundle, loaded through JUCE's own VST3 hosting as a host would load it.
// The test run is English (see the test main), so the plug-in names its parameters in English.
class HostedVst3
{
public:
    explicit HostedVst3 (double sampleRate = 48000.0, int blockSize = 512);

    juce::AudioPluginInstance& plugin() const { return *instance; }
    const juce::PluginDescription& description() const { return pluginDescription; }

    // Sets a hosted parameter from its normalised value, as a host's automation does.
    void setNormalised (int parameterIndex, float value);

private:
    juce::VST3PluginFormat format;
    juce::PluginDescription pluginDescription;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
