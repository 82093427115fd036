#include "support/HostedVst3.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
    TEST (Vst3Plugin, LoadsInJuceHostingWithItsNameParametersAndStereoLayout)
    {
        HostedVst3 hosted;
        auto& plugin = hosted.plugin();

        EXPECT_EQ (hosted.description().name, "VIGILA");
        EXPECT_EQ (hosted.description().manufacturerName, "Ferrolira");
        EXPECT_EQ (hosted.description().version, "1.2.1");
        EXPECT_FALSE (hosted.description().isInstrument);

        const auto& parameters = plugin.getParameters();
        const juce::StringArray expectedNames{ "Mode", "DIM", "MUTE", "Volume", "Headphone correction" };
        juce::StringArray names;

        for (auto* parameter : parameters)
            names.add (parameter->getName (100));

        // The VST3 wrapper may add a bypass parameter of its own after ours.
        ASSERT_GE (names.size(), 5);
        names.removeRange (5, names.size());
        EXPECT_EQ (names, expectedNames);

        EXPECT_EQ (plugin.getTotalNumInputChannels(), 2);
        EXPECT_EQ (plugin.getTotalNumOutputChannels(), 2);
        EXPECT_EQ (plugin.getMainBusNumInputChannels(), 2);
        EXPECT_EQ (plugin.getMainBusNumOutputChannels(), 2);
    }
} // namespace

namespace
{
    // Mode changes reach the hosted plug-in as host parameter changes; after the 20 ms ramp
    // the outputs are the mode's sums of the inputs.
    TEST (Vst3Plugin, HostedModeParameterSwitchesToMonoAndSide)
    {
        struct ModeCase
        {
            int index;
            float leftWeight, rightWeight;
        };

        const ModeCase cases[] = { { 1, 0.5f, 0.5f }, { 2, 0.5f, -0.5f } };
        HostedVst3 hosted (48000.0, 512);
        auto& plugin = hosted.plugin();
        juce::MidiBuffer midi;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.index);
            hosted.setNormalised (0, static_cast<float> (c.index) / 9.0f);

            const auto input = signals::noise (2, 4096, static_cast<std::uint32_t> (c.index));
            auto audio = input;

            for (int start = 0; start < audio.getNumSamples(); start += 512)
            {
                juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, 512);
                plugin.processBlock (block, midi);
            }

            for (int i = 2048; i < 4096; ++i)
            {
                const auto l = input.getSample (0, i), r = input.getSample (1, i);
                ASSERT_NEAR (audio.getSample (0, i), c.leftWeight * l + c.rightWeight * r, 1e-6)
                    << "sample " << i;
                ASSERT_NEAR (audio.getSample (1, i), c.leftWeight * l + c.rightWeight * r, 1e-6)
                    << "sample " << i;
            }
        }
    }
} // namespace
