/*
 * Plays the part of a host for one processor. The constructor creates it and fixes its bus layout,
 * prepare() gives it a rate and block size, and process() then runs audio through it; prepare()
 * must come before process(), which does not check for it. Parameters are set and read in plain
 * values and converted to the 0 to 1 range that JUCE works in. An unknown parameter id or a
 * refused layout throws.
 */
#include "PluginHost.h"

#include "RealtimeGuard.h"

#include <gtest/gtest.h>

#include <algorithm>

PluginHost::PluginHost (const juce::AudioChannelSet& channels)
{
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    // Created keeps ownership until the cast is known to have worked, so a processor of another
    // type is deleted when the exception leaves. Its release() further down must follow directly,
    // or both pointers would delete the same object.
    plugin.reset (dynamic_cast<VigilaAudioProcessor*> (created.get()));

    if (plugin == nullptr)
        throw std::logic_error ("createPluginFilter did not create a VigilaAudioProcessor");

    created.release();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);

    if (! plugin->setBusesLayout (layout))
        throw std::logic_error ("the processor refused the layout "
                                + channels.getDescription().toStdString());
}

void PluginHost::prepare (double sampleRate, int maximumBlockSize)
{
    // Comes first so that the processor already reports the new rate and block size while
    // prepareToPlay runs.
    plugin->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    plugin->prepareToPlay (sampleRate, maximumBlockSize);
}

void PluginHost::setParameter (const juce::String& id, float plainValue)
{
    auto* parameter = plugin->parameters.getParameter (id);

    if (parameter == nullptr)
        throw std::logic_error ("no parameter " + id.toStdString());

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

float PluginHost::parameterValue (const juce::String& id) const
{
    auto* parameter = plugin->parameters.getParameter (id);

    if (parameter == nullptr)
        throw std::logic_error ("no parameter " + id.toStdString());

    return parameter->convertFrom0to1 (parameter->getValue());
}

void PluginHost::setOffline (bool offline)
{
    // Only sets the flag that the processor can read through isNonRealtime(); process() runs the
    // same way in either case.
    plugin->setNonRealtime (offline);
}

void PluginHost::process (juce::AudioBuffer<float>& audio,
                          const std::vector<int>& blockSizes,
                          const std::function<void (int)>& beforeBlock)
{
    size_t nextSize = 0;

    for (int start = 0; start < audio.getNumSamples();)
    {
        // The last block is cut to what remains: 1000 samples with sizes 256 and 100 run as 256,
        // 100, 256, 100, 256 and 32. The list must not be empty and its sizes must be positive, or
        // the loop could not advance. Nothing here holds them to the maximum given to prepare().
        const auto length = std::min (blockSizes[nextSize], audio.getNumSamples() - start);
        nextSize = (nextSize + 1) % blockSizes.size();

        // Called before the block is built and processed, so a parameter changed in it already
        // applies to that block.
        if (beforeBlock)
            beforeBlock (start);

        // A view into the caller's buffer, as hosts hand out their own memory.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(),
                                        audio.getNumChannels(),
                                        start,
                                        length);
        plugin->processBlock (block, midi);
        start += length;
    }
}

juce::MemoryBlock PluginHost::saveState() const
{
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    return state;
}

void PluginHost::restoreState (const juce::MemoryBlock& state)
{
    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}
