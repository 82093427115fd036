#pragma once

#include <memory>
#include <string>
#include <vector>

// A small LV2 host on lilv, the library that real LV2 hosts load plug-ins with. It finds the
// plug-in through an LV2 path as a host does, offers the features a JUCE plug-in needs
// (URID map and unmap, options with block-length bounds and sample rate, bounded block
// length), connects every port and runs blocks. No JUCE inside.
class Lv2Host
{
public:
    Lv2Host (const std::string& lv2Path,
             const std::string& pluginUri,
             double sampleRate,
             int maximumBlockSize);
    ~Lv2Host();

    Lv2Host (const Lv2Host&) = delete;
    Lv2Host& operator= (const Lv2Host&) = delete;

    int numAudioInputs() const;
    int numAudioOutputs() const;

    // The plug-in's "freeWheeling" port: 1 while the host renders faster than real time.
    void setFreeWheeling (bool on);

    // Queues a patch:Set of a parameter property for the start of the next block.
    void setParameter (const std::string& parameterUri, float value);

    // Runs the channels through the plug-in in blocks of blockSize samples, in place.
    void process (std::vector<std::vector<float>>& channels, int blockSize);

private:
    struct State;
    std::unique_ptr<State> state;
};
