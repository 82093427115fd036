/*
 * Checks the plug-in processor as a host meets it: parameters and their names, the volume range,
 * bus layouts, identity values, program calls, gestures, VST3 extensions and untouched audio. Each
 * test that needs a processor builds its own PluginHost, so parameter changes do not leak from one
 * test to the next. The language is different: it lives in the shared UserSettings, so tests that
 * depend on it set it themselves, and where parameter names matter they do so before building the
 * host.
 */
#include "engine/PluginProcessor.h"
#include "settings/UserSettings.h"
#include "support/PluginHost.h"
#include "support/ScopedLanguage.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    using juce::String;

    // Expected texts for one language. The names follow the parameter index and the labels follow
    // the mode index, so reordering either list breaks the match. The literals are UTF-8 bytes and
    // go through String::fromUTF8 before any comparison.
    struct ParameterNaming
    {
        bool english;
        std::vector<const char*> names;
        std::vector<const char*> modeLabels;
    };

    const ParameterNaming namings[] = {
        { false,
          { "Modo", "DIM", "MUTE", "Volumen", "Corrección de auriculares" },
          { "ESTÉREO",
            "MONO",
            "SIDE",
            "INVERTIR L/R",
            "SOLO L",
            "SOLO R",
            "GRAVES",
            "UNA VÍA",
            "MEDIOS",
            "AGUDOS" } },
        { true,
          { "Mode", "DIM", "MUTE", "Volume", "Headphone correction" },
          { "STEREO",
            "MONO",
            "SIDE",
            "SWAP L/R",
            "LEFT ONLY",
            "RIGHT ONLY",
            "LOWS",
            "SMALL SPEAKER",
            "MIDS",
            "HIGHS" } },
    };

    // Parameter names and mode labels are taken once, while the processor is built. The test
    // builds the host in one language, switches to the other, and still expects the first.
    TEST (Processor, ParametersAreNamedInTheLanguageOfConstruction)
    {
        for (const auto& naming : namings)
        {
            SCOPED_TRACE (naming.english ? "English" : "Spanish");
            // Must come before the host: set afterwards, the language would no longer reach the
            // parameter names.
            const ScopedLanguage language (naming.english);
            const PluginHost host;

            // A later switch renames nothing the host already shows.
            UserSettings::shared().setEnglish (! naming.english);

            const auto& parameters = host.processor().getParameters();
            // The ids are the same in both languages, and their order fixes the index of each
            // parameter, from 0 for mode to 4 for headphones.
            // ResetToNeutralRestoresEveryDefaultInsideGestures relies on the same five indices.
            const char* ids[] = { "mode", "dim", "mute", "volume", "headphones" };
            // Stops the test on a mismatch, since the loop below takes exactly five entries from
            // each list.
            ASSERT_EQ (parameters.size(), 5);

            for (int i = 0; i < 5; ++i)
            {
                // The processor lists its parameters by base class pointer, and the id can be read
                // only through a derived type.
                auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
                ASSERT_NE (parameter, nullptr);
                EXPECT_EQ (parameter->getParameterID(), ids[i]);
                EXPECT_EQ (parameter->getVersionHint(), 1);
                // The 100 is a length limit well above the longest name, so nothing is cut before
                // the comparison.
                EXPECT_EQ (parameter->getName (100), String::fromUTF8 (naming.names[(size_t) i]));
                EXPECT_TRUE (parameter->isAutomatable());
                EXPECT_FALSE (parameter->isMetaParameter());
            }

            juce::StringArray expectedLabels;

            for (const auto* label : naming.modeLabels)
                expectedLabels.add (String::fromUTF8 (label));

            EXPECT_EQ (host.processor().modeParam->choices, expectedLabels);
        }
    }

    // Unlike the parameter names, modeName() reads the language on each call. Indices outside 0 to
    // 9 go to the nearest end: -1 gives the label of 0, and 12 gives the label of 9.
    TEST (Processor, ModeNameFollowsTheLanguageAtOnceAndClampsTheIndex)
    {
        struct NameCase
        {
            int index;
            const char* spanish;
            const char* english;
        };

        const NameCase cases[] = {
            { -1, "ESTÉREO", "STEREO" },       { 0, "ESTÉREO", "STEREO" }, { 3, "INVERTIR L/R", "SWAP L/R" },
            { 7, "UNA VÍA", "SMALL SPEAKER" }, { 9, "AGUDOS", "HIGHS" },   { 12, "AGUDOS", "HIGHS" },
        };

        const ScopedLanguage language (true);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.index);
            // Switching both ways for each index shows that no earlier answer is kept.
            UserSettings::shared().setEnglish (false);
            EXPECT_EQ (modeName (c.index), String::fromUTF8 (c.spanish));
            UserSettings::shared().setEnglish (true);
            EXPECT_EQ (modeName (c.index), String::fromUTF8 (c.english));
        }
    }

    TEST (Processor, NewInstanceStartsNeutral)
    {
        const PluginHost host;
        auto& processor = host.processor();

        EXPECT_EQ (processor.modeParam->getIndex(), 0);
        EXPECT_FALSE (processor.dimParam->get());
        EXPECT_FALSE (processor.muteParam->get());
        EXPECT_FLOAT_EQ (processor.volumeParam->get(), 0.0f);
        // Through the base class the value reads in the host's form, from 0 to 1, while get() on
        // the parameter itself gives decibels.
        const juce::RangedAudioParameter& volumeAsHostSeesIt = *processor.volumeParam;
        // The range runs from -60 to +12 dB, 72 dB in all, so 0 dB lies at (0 + 60) / 72, about
        // 0.833.
        EXPECT_FLOAT_EQ (volumeAsHostSeesIt.getValue(), 60.0f / 72.0f);
        EXPECT_FLOAT_EQ (volumeAsHostSeesIt.getDefaultValue(), 60.0f / 72.0f);
        EXPECT_FALSE (processor.headphonesParam->get());
        // Zero stands for no editor size yet; a state saved like this carries no size attributes.
        EXPECT_EQ (processor.lastEditorWidth.load(), 0);
        EXPECT_EQ (processor.lastEditorHeight.load(), 0);
    }

    // Requests are rounded to steps of 0.1 dB and held between -60 and +12 dB: 3.16 becomes 3.2,
    // -75 becomes -60 and 20 becomes 12.
    TEST (Processor, VolumeSnapsToTheTenthOfDecibelGridWithinItsRange)
    {
        struct VolumeCase
        {
            float requestedDb;
            float expectedDb;
        };

        const VolumeCase cases[] = {
            { 0.0f, 0.0f },   { -6.04f, -6.0f },  { 3.16f, 3.2f },  { -60.0f, -60.0f },
            { 12.0f, 12.0f }, { -75.0f, -60.0f }, { 20.0f, 12.0f },
        };

        const PluginHost host;
        auto& volume = *host.processor().volumeParam;
        const juce::RangedAudioParameter& volumeAsHostSeesIt = volume;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.requestedDb);
            volume = c.requestedDb;
            // The tolerance allows for tenths that a float cannot hold exactly, yet is far below
            // the grid: an unrounded -6.04 would miss -6.0 by 0.04 and fail.
            EXPECT_NEAR (volume.get(), c.expectedDb, 1e-4f);
            // The host's value must come from the rounded level, not the requested one: -6.04 has
            // to read as (-6 + 60) / 72 = 0.75.
            EXPECT_NEAR (volumeAsHostSeesIt.getValue(), (c.expectedDb + 60.0f) / 72.0f, 1e-6f);
        }

        EXPECT_EQ (volumeAsHostSeesIt.getLabel(), "dB");
        // The text holds the number alone, because the unit is handed to the host separately as
        // the label.
        EXPECT_EQ (volumeAsHostSeesIt.getText (volume.convertTo0to1 (-6.0f), 100), "-6.0");
    }

    // Input and output must be equal and also be mono or stereo. Equality is not enough, as the
    // 5.1 and disabled pairs show.
    TEST (Processor, AcceptsOnlyMatchingMonoOrStereoBuses)
    {
        using Set = juce::AudioChannelSet;

        struct LayoutCase
        {
            Set input;
            Set output;
            bool accepted;
        };

        const LayoutCase cases[] = {
            { Set::mono(), Set::mono(), true },
            { Set::stereo(), Set::stereo(), true },
            { Set::mono(), Set::stereo(), false },
            { Set::stereo(), Set::mono(), false },
            { Set::create5point1(), Set::create5point1(), false },
            { Set::disabled(), Set::disabled(), false },
            { Set::stereo(), Set::disabled(), false },
        };

        const PluginHost host;

        for (const auto& c : cases)
        {
            SCOPED_TRACE ((c.input.getDescription() + " -> " + c.output.getDescription()).toStdString());
            juce::AudioProcessor::BusesLayout layout;
            // One bus each way matches the processor's own bus count. JUCE refuses a layout with
            // another count before it looks at the channel sets, which would make the refusals
            // here meaningless.
            layout.inputBuses.add (c.input);
            layout.outputBuses.add (c.output);
            EXPECT_EQ (host.processor().checkBusesLayoutSupported (layout), c.accepted);
        }
    }

    TEST (Processor, DescribesItselfAsTheHostExpects)
    {
        const PluginHost host;
        auto& processor = host.processor();

        EXPECT_EQ (processor.getName(), "VIGILA");
        EXPECT_STREQ (JucePlugin_Name, "VIGILA");
        EXPECT_STREQ (JucePlugin_Manufacturer, "Ferrolira");
        EXPECT_STREQ (JucePlugin_VersionString, "1.2.1");
        // One byte for each part of the version string: 1.2.1 becomes 0x01, 0x02, 0x01. Both
        // values have to change together.
        EXPECT_EQ (JucePlugin_VersionCode, 0x10201);
        // Hosts use these codes to find the plug-in again in saved projects, so a changed code
        // leaves those projects without it.
        EXPECT_EQ (JucePlugin_ManufacturerCode, 0x46726c69); // 'Frli'
        EXPECT_EQ (JucePlugin_PluginCode, 0x56676c61);       // 'Vgla'
        EXPECT_EQ (JucePlugin_AAXCategory, 0);

        EXPECT_EQ (processor.getLatencySamples(), 0);
        EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (processor.acceptsMidi());
        EXPECT_FALSE (processor.producesMidi());
        EXPECT_FALSE (processor.isMidiEffect());
        EXPECT_TRUE (processor.hasEditor());
        EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
        EXPECT_EQ (processor.getBypassParameter(), nullptr);

        EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    }

    // The indices include values outside the single program, and the rename comes before the name
    // is read, so a stored name or index would show up.
    TEST (Processor, HasOneUnnamedProgramAndIgnoresProgramCalls)
    {
        const PluginHost host;
        auto& processor = host.processor();

        for (const auto index : { -1, 0, 1, 7 })
        {
            SCOPED_TRACE (index);
            processor.setCurrentProgram (index);
            processor.changeProgramName (index, "Mezcla");
            EXPECT_EQ (processor.getNumPrograms(), 1);
            EXPECT_EQ (processor.getCurrentProgram(), 0);
            EXPECT_EQ (processor.getProgramName (index), "");
        }
    }

    // Records the host-visible traffic of parameter changes.
    struct GestureLog : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            changed.add (index);
        }
        // Pure virtual in the JUCE listener, so it needs a body even though the log ignores it.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            begun.add (index);
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            ended.add (index);
        }

        // Separate lists keep the order of indices within each kind of event, but not how begin,
        // change and end follow one another.
        juce::Array<int> begun, changed, ended;
    };

    // All five parameters are first moved off their defaults, so each one has a real change to
    // report when it is reset.
    TEST (Processor, ResetToNeutralRestoresEveryDefaultInsideGestures)
    {
        PluginHost host;
        host.setParameter ("mode", 6.0f);
        host.setParameter ("dim", 1.0f);
        host.setParameter ("mute", 1.0f);
        host.setParameter ("volume", -23.5f);
        host.setParameter ("headphones", 1.0f);

        GestureLog log;
        // Attached only after the setup, so the log holds nothing but the reset. It is detached
        // again because the log is destroyed before the host.
        host.processor().addListener (&log);
        host.processor().resetToNeutral();
        host.processor().removeListener (&log);

        EXPECT_EQ (host.parameterValue ("mode"), 0.0f);
        EXPECT_EQ (host.parameterValue ("dim"), 0.0f);
        EXPECT_EQ (host.parameterValue ("mute"), 0.0f);
        EXPECT_EQ (host.parameterValue ("volume"), 0.0f);
        EXPECT_EQ (host.parameterValue ("headphones"), 0.0f);

        // One entry per index in each list: a parameter that is skipped, or changed twice, fails
        // the comparison.
        const juce::Array<int> everyParameter{ 0, 1, 2, 3, 4 };
        EXPECT_EQ (log.begun, everyParameter);
        EXPECT_EQ (log.changed, everyParameter);
        EXPECT_EQ (log.ended, everyParameter);
    }

    TEST (Processor, HandsOutOneExtensionsObjectThatAnswersNoInterface)
    {
        const PluginHost host;
        auto& processor = host.processor();
        auto* first = processor.getVST3ClientExtensions();
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (processor.getVST3ClientExtensions(), first);

#if VIGILA_VST3_EXTENSIONS_BY_CAST
        // What JUCE 7's VST3 wrapper does to find the extensions.
        auto* found =
            dynamic_cast<juce::VST3ClientExtensions*> (static_cast<juce::AudioProcessor*> (&processor));
#else
        // JUCE 8's wrapper asks the processor for them instead.
        auto* found = first;
#endif
        ASSERT_NE (found, nullptr);

        Steinberg::TUID anyInterface = {};
        // Starts non-null, so the null expected after the query proves that the call itself
        // cleared it. The pointer is set again before the second query for the same reason.
        void* object = &processor;
        // In VST3 a result of zero means success, so any other value says the interface is not
        // offered.
        EXPECT_NE (found->queryIEditController (anyInterface, &object), 0);
        EXPECT_EQ (object, nullptr);
        object = &processor;
        EXPECT_NE (found->queryIAudioProcessor (anyInterface, &object), 0);
        EXPECT_EQ (object, nullptr);
        EXPECT_TRUE (found->getPluginHasMainInput());
        EXPECT_EQ (processor.getVST3ClientExtensions(), first);
    }

    // The samples chosen show up arithmetic that ordinary noise would hide: infinity minus
    // infinity gives NaN, a denormal may be flushed to zero, and -0.0 can lose its sign. The
    // comparison is by bits because NaN never equals itself and -0.0 equals 0.0.
    TEST (Processor, DefaultStatePassesAudioThroughBitForBit)
    {
        for (const auto& channels : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
        {
            SCOPED_TRACE (channels.getDescription());
            PluginHost host (channels);
            host.prepare (44100.0, 512);

            auto audio = signals::noise (channels.size(), 3000);
            audio.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
            audio.setSample (0, 11, std::numeric_limits<float>::infinity());
            audio.setSample (0, 12, -std::numeric_limits<float>::infinity());
            audio.setSample (0, 13, -0.0f);
            audio.setSample (0, 14, std::numeric_limits<float>::denorm_min());
            // Copied after the special values are in place, since process() works on the audio
            // buffer itself.
            const auto input = audio;

            // Uneven block sizes, down to a single sample, none above the 512 that were prepared.
            host.process (audio, { 1, 7, 64, 512, 333 });
            EXPECT_TRUE (signals::bitIdentical (audio, input));
        }
    }

} // namespace
