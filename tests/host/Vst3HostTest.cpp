#include "support/HostedVst3.h"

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
