#include "HostedVst3.h"

#include <stdexcept>

HostedVst3::HostedVst3 (double sampleRate, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, VIGILA_VST3_BUNDLE);

    if (found.size() != 1)
        throw std::runtime_error ("expected one plug-in in " VIGILA_VST3_BUNDLE);

    pluginDescription = *found[0];

    juce::String error;
    instance = format.createInstanceFromDescription (pluginDescription, sampleRate, blockSize, error);

    if (instance == nullptr)
        throw std::runtime_error ("the VST3 did not load: " + error.toStdString());

    instance->enableAllBuses();
    instance->prepareToPlay (sampleRate, blockSize);
}

void HostedVst3::setNormalised (int parameterIndex, float value)
{
    auto* parameter = instance->getParameters()[parameterIndex];

    if (parameter == nullptr)
        throw std::out_of_range ("no hosted parameter at that index");

    parameter->setValueNotifyingHost (value);
}
