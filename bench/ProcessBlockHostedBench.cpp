#include "BenchAudio.h"
#include "Measure.h"
#include "ReferenceKernel.h"
#include "TwelveBands.h"
#include "engine/Biquad.h"
#include "engine/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <memory>
#include <string>

// processBlock as a host runs it: the VST3 and LV2 bundles this build made, loaded through
// JUCE's own hosting, so that the wrappers' work and the bundle's own copy of the code are in
// the time. Each row is timed back to back with the reference kernel, as the in-process rows are.
namespace
{
    using benchAudio::framesPerIteration;
    using benchAudio::noise;
    using benchAudio::sampleRate;

    enum class Format
    {
        vst3,
        lv2
    };

    enum class Setting
    {
        neutral,
        mono,
        monoCorrection,
        ramping
    };

    // The plug-in's own state block for a setting, as the in-process processor saves it: the
    // hosted instance gets its curve the way a host gets it, from a saved project.
    juce::MemoryBlock pluginStateFor (Setting setting)
    {
        VigilaAudioProcessor processor;

        if (setting == Setting::mono || setting == Setting::monoCorrection)
            *processor.modeParam = 1;

        if (setting == Setting::monoCorrection)
        {
            processor.setCurve (twelveBands(), "bench");
            *processor.headphonesParam = true;
        }

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    // JUCE 7 finds an LV2 plug-in by its URI; JUCE 8 by its bundle.
    juce::String lv2Identifier()
    {
#if JUCE_MAJOR_VERSION >= 8
        return VIGILA_LV2_BUNDLE;
#else
        return JucePlugin_LV2URI;
#endif
    }

    // One instance of a bundle, found and made by JUCE's hosting as a JUCE-based host makes it,
    // stereo and prepared. loadError() says why when there is no instance.
    class HostedBundle
    {
    public:
        HostedBundle (Format bundleFormat, int blockSize)
            : format (bundleFormat)
        {
            juce::OwnedArray<juce::PluginDescription> found;

            if (format == Format::vst3)
            {
                pluginFormat = std::make_unique<juce::VST3PluginFormat>();
                pluginFormat->findAllTypesForFile (found, VIGILA_VST3_BUNDLE);
            }
            else
            {
                pluginFormat = std::make_unique<juce::LV2PluginFormat>();
                const auto folder = juce::File (VIGILA_LV2_BUNDLE).getParentDirectory().getFullPathName();
                pluginFormat->searchPathsForPlugins (juce::FileSearchPath (folder), false, false);
                pluginFormat->findAllTypesForFile (found, lv2Identifier());
            }

            if (found.size() != 1)
            {
                error = "the bundle was not found";
                return;
            }

            instance = pluginFormat->createInstanceFromDescription (*found[0], sampleRate, blockSize, error);

            if (instance != nullptr)
            {
                instance->enableAllBuses();
                instance->prepareToPlay (sampleRate, blockSize);
            }
        }

        ~HostedBundle()
        {
            if (instance != nullptr)
                instance->releaseResources();
        }

        HostedBundle (const HostedBundle&) = delete;
        HostedBundle& operator= (const HostedBundle&) = delete;

        juce::AudioPluginInstance* plugin() const { return instance.get(); }
        const juce::String& loadError() const { return error; }

        // Restores the plug-in's own state block through the host, wrapped as this host keeps
        // it in a project. False when the host's state does not have the expected shape.
        bool restore (const juce::MemoryBlock& pluginState)
        {
            juce::MemoryBlock hostState;
            instance->getStateInformation (hostState);
            const auto encoded = pluginState.toBase64Encoding();
            juce::MemoryBlock restored;

            if (format == Format::vst3)
            {
                // JUCE's VST3 hosting: XML, the component's state in the element "IComponent".
                auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(),
                                                                   static_cast<int> (hostState.getSize()));
                auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

                if (component == nullptr)
                    return false;

                component->deleteAllTextElements();
                component->addTextElement (encoded);
                juce::AudioProcessor::copyXmlToBinary (*xml, restored);
            }
            else
            {
                // JUCE's LV2 hosting: Turtle, the block in the plug-in's "StateString" property.
                const auto text = hostState.toString();
                const auto property = text.indexOf (":StateString>");
                const auto open = property < 0 ? -1 : text.indexOf (property, "\"");
                const auto close = open < 0 ? -1 : text.indexOf (open + 1, "\"");

                if (close < 0)
                    return false;

                const auto replaced = text.substring (0, open + 1) + encoded + text.substring (close);
                restored.replaceAll (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
            }

            instance->setStateInformation (restored.getData(), static_cast<int> (restored.getSize()));
            return true;
        }

    private:
        Format format;
        std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::String error;
    };

    void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(),
                                            audio.getNumChannels(),
                                            start,
                                            blockSize);
            processor.processBlock (block, midi);
        }
    }

    // Whether the hosted instance, restored from pluginState, plays what the in-process
    // processor restored from the same block plays, bit for bit, once every ramp and crossfade
    // that the restore started has run out: then it runs the setting the row is named after.
    bool
    playsAsInProcess (juce::AudioPluginInstance& hosted, const juce::MemoryBlock& pluginState, int blockSize)
    {
        VigilaAudioProcessor inProcess;
        inProcess.setStateInformation (pluginState.getData(), static_cast<int> (pluginState.getSize()));
        inProcess.setRateAndBufferSizeDetails (sampleRate, blockSize);
        inProcess.prepareToPlay (sampleRate, blockSize);

        auto hostedAudio = noise (2);
        auto inProcessAudio = noise (2);
        processInBlocks (hosted, hostedAudio, blockSize);
        processInBlocks (inProcess, inProcessAudio, blockSize);

        // Half a second: far past the 20 ms of any ramp.
        const int settled = framesPerIteration / 2;
        const auto bytes = static_cast<size_t> (framesPerIteration - settled) * sizeof (float);

        for (int channel = 0; channel < 2; ++channel)
            if (std::memcmp (hostedAudio.getReadPointer (channel, settled),
                             inProcessAudio.getReadPointer (channel, settled),
                             bytes)
                != 0)
                return false;

        return true;
    }

    // The hosted volume parameter: the one named as the in-process processor names its own
    // (both read the same language setting).
    juce::AudioProcessorParameter* hostedVolume (juce::AudioPluginInstance& hosted)
    {
        VigilaAudioProcessor inProcess;
        const auto name = inProcess.volumeParam->getName (64);

        for (auto* parameter : hosted.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        return nullptr;
    }

    template <typename Reference>
    void hostedProcessBlock (benchmark::State& state, Format format, Setting setting)
    {
        const int blockSize = static_cast<int> (state.range (0));
        HostedBundle bundle (format, blockSize);
        auto* hosted = bundle.plugin();

        if (hosted == nullptr)
        {
            state.SkipWithError (("the plug-in did not load: " + bundle.loadError()).toRawUTF8());
            return;
        }

        const auto pluginState = pluginStateFor (setting);

        if (! bundle.restore (pluginState))
        {
            state.SkipWithError ("the host's saved state has an unexpected shape");
            return;
        }

        if (! playsAsInProcess (*hosted, pluginState, blockSize))
        {
            state.SkipWithError ("the hosted plug-in plays otherwise than in process");
            return;
        }

        auto* volume = hostedVolume (*hosted);

        if (volume == nullptr)
        {
            state.SkipWithError ("the hosted plug-in has no volume parameter");
            return;
        }

        // Automation between 0 dB and -20 dB, as the host sends them: 0 to 1 over -60 to +12 dB.
        const float zeroDb = 60.0f / 72.0f, minus20Db = 40.0f / 72.0f;
        auto audio = noise (2);
        bool lowered = false;
        const int blocksPerRamp = (vigila::rampLength (sampleRate) + blockSize - 1) / blockSize;
        int blocksSinceChange = 0;

        benchAudio::measureBlocksAgainstReference<Reference> (
            state,
            *hosted,
            audio,
            blockSize,
            [&]
            {
                // A new ramp as soon as the last one has run out: a ramp is always running.
                if (setting == Setting::ramping && blocksSinceChange++ % blocksPerRamp == 0)
                    volume->setValue ((lowered = ! lowered) ? minus20Db : zeroDb);
            });
    }

    struct Row
    {
        const char* name;
        Setting setting;
        bool withCorrection;
    };

    constexpr Row rows[] = {
        { "neutral", Setting::neutral, false },
        { "mono", Setting::mono, false },
        { "mono_correction", Setting::monoCorrection, true },
        { "ramping", Setting::ramping, false },
    };

    // Named "processBlock/vst3/mono_correction" and so on, beside the in-process rows.
    const bool registered = []
    {
        for (const auto format : { Format::vst3, Format::lv2 })
        {
            for (const auto& row : rows)
            {
                const auto name =
                    std::string ("processBlock/") + (format == Format::vst3 ? "vst3/" : "lv2/") + row.name;
                const auto run = row.withCorrection ? hostedProcessBlock<MonitorAndCorrection>
                                                    : hostedProcessBlock<Monitor>;
                benchmark::RegisterBenchmark (name.c_str(), run, format, row.setting)
                    ->Arg (512)
                    ->Arg (64)
                    ->UseManualTime();
            }
        }

        return true;
    }();
} // namespace
