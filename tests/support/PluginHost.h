#pragma once

#include "engine/PluginProcessor.h"

#include <functional>
#include <memory>
#include <vector>

// Drives a processor the way a host does: creates it through the entry point, sets its bus
// layout, prepares it, runs audio in blocks of varied sizes, renders offline, saves and
// restores its state.
class PluginHost
{
public:
    explicit PluginHost (const juce::AudioChannelSet& channels = juce::AudioChannelSet::stereo());

    VigilaAudioProcessor& processor() const { return *plugin; }

    void prepare (double sampleRate = 48000.0, int maximumBlockSize = 4096);

    // Sets a parameter from its plain value (mode index, 0/1, dB), as host automation does.
    void setParameter (const juce::String& id, float plainValue);
    float parameterValue (const juce::String& id) const;

    void setOffline (bool offline);

    // Runs the buffer through processBlock in place, in consecutive blocks whose sizes cycle
    // through blockSizes. beforeBlock, when given, is called with each block's first sample.
    // Every processBlock call is watched for heap allocations and blocking calls.
    void process (juce::AudioBuffer<float>& audio,
                  const std::vector<int>& blockSizes = { 512 },
                  const std::function<void (int firstSample)>& beforeBlock = {});

    juce::MemoryBlock saveState() const;
    void restoreState (const juce::MemoryBlock& state);

    // What the audio thread did that it must never do, over every block run so far.
    int audioThreadAllocations() const { return allocations; }
    int audioThreadBlockingCalls() const { return blockingCalls; }

private:
    std::unique_ptr<VigilaAudioProcessor> plugin;
    juce::MidiBuffer midi;
    int allocations = 0;
    int blockingCalls = 0;
};
