#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Steinberg
{
    class FUnknown;

    namespace Vst
    {
        class IComponentHandler;
    }
} // namespace Steinberg

// The VST3 bundle under test, loaded through JUCE's own VST3 hosting as a host would load it.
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

// A further edit controller of a hosted instance, made from the bundle's own factory and
// connected to the instance's component as a host connects them, in a host context and with a
// component handler of the test's choosing (given before the connection, as hosts do). It
// reaches what a host asks of the controller.
class ConnectedController
{
public:
    ConnectedController (HostedVst3& hosted,
                         Steinberg::FUnknown* hostContext,
                         Steinberg::Vst::IComponentHandler* componentHandler = nullptr);
    ~ConnectedController();

    ConnectedController (const ConnectedController&) = delete;
    ConnectedController& operator= (const ConnectedController&) = delete;

    // The controller's own queryInterface: the result code, the object in *object.
    int32_t queryInterface (const char* interfaceId, void** object);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};
