#include "support/HostedVst3.h"
#include "support/MessageLoop.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>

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

namespace
{
    // JUCE's VST3 hosting keeps the plug-in's own state block, base64-encoded, in the element
    // "IComponent" of its XML; these reach into it.
    std::unique_ptr<juce::XmlElement> hostStateXml (const juce::MemoryBlock& hostState)
    {
        return juce::AudioProcessor::getXmlFromBinary (hostState.getData(),
                                                       static_cast<int> (hostState.getSize()));
    }

    juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock component;
        const auto xml = hostStateXml (hostState);

        if (xml != nullptr && xml->getChildByName ("IComponent") != nullptr)
            component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());

        return component;
    }

    // The plug-in's own block at the start of the component state: "VC2!", length, XML, 0.
    std::unique_ptr<juce::XmlElement> pluginStateXml (const juce::MemoryBlock& component)
    {
        return juce::AudioProcessor::getXmlFromBinary (component.getData(),
                                                       static_cast<int> (component.getSize()));
    }

    // The host state with the plug-in's block replaced, whatever JUCE keeps after it.
    juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::XmlElement& pluginXml)
    {
        const auto component = componentState (hostState);
        const auto* bytes = static_cast<const unsigned char*> (component.getData());
        const auto oldLength =
            9u + (bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<unsigned> (bytes[7]) << 24));

        juce::MemoryBlock newComponent;
        juce::AudioProcessor::copyXmlToBinary (pluginXml, newComponent);
        newComponent.append (bytes + oldLength, component.getSize() - oldLength);

        auto xml = hostStateXml (hostState);
        xml->getChildByName ("IComponent")->deleteAllTextElements();
        xml->getChildByName ("IComponent")->addTextElement (newComponent.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    bool isFinite (const juce::AudioBuffer<float>& audio)
    {
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (! std::isfinite (audio.getSample (channel, i)))
                    return false;

        return true;
    }

    // A host or an automation lane may send NaN or an infinity for any parameter. Played side
    // by side with an instance that only ever got the finite value, the output stays the same
    // for a NaN. An infinity also reaches the plug-in through its VST3 edit controller, whose
    // parameters bring it to 0 or 1 before any code of ours sees it: it takes that end of the
    // range, and the output stays finite.
    TEST (Vst3Plugin, NonFiniteHostValuesLeaveTheLastFiniteOneInForce)
    {
        HostedVst3 reference, tested;

        // A curve that only lowers the level, so that switching the correction shows.
        juce::MemoryBlock saved;
        reference.plugin().getStateInformation (saved);
        auto pluginXml = pluginStateXml (componentState (saved));
        ASSERT_NE (pluginXml, nullptr);
        pluginXml->setAttribute ("curve", "Preamp: -6.0 dB\n");
        const auto withCurve = withPluginState (saved, *pluginXml);

        for (auto* hosted : { &reference, &tested })
            hosted->plugin().setStateInformation (withCurve.getData(),
                                                  static_cast<int> (withCurve.getSize()));

        struct Setting
        {
            int index;
            float value, neutral;
        };

        // MONO, DIM, MUTE, -20 dB, correction on; each then back to its neutral value.
        const Setting settings[] = {
            { 0, 1.0f / 9.0f, 0.0f }, { 1, 1.0f, 0.0f },
            { 2, 1.0f, 0.0f },        { 3, 40.0f / 72.0f, 60.0f / 72.0f },
            { 4, 1.0f, 0.0f },
        };

        constexpr auto infinity = std::numeric_limits<float>::infinity();
        juce::MidiBuffer midi;
        std::uint32_t seed = 1;

        const auto play = [&] (int samples)
        {
            auto expected = signals::noise (2, samples, ++seed);
            auto actual = expected;

            for (int start = 0; start < samples; start += 512)
            {
                juce::AudioBuffer<float> expectedBlock (expected.getArrayOfWritePointers(), 2, start, 512);
                juce::AudioBuffer<float> actualBlock (actual.getArrayOfWritePointers(), 2, start, 512);
                reference.plugin().processBlock (expectedBlock, midi);
                tested.plugin().processBlock (actualBlock, midi);
            }

            return std::pair (signals::bitIdentical (actual, expected), isFinite (actual));
        };

        for (const auto& setting : settings)
        {
            for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), infinity, -infinity })
            {
                SCOPED_TRACE (testing::Message() << "parameter " << setting.index << " " << bad);

#if JUCE_DEBUG
                // The plug-in's own JUCE checks a NaN against the range of the mode and the volume
                // with an assertion, before anything of ours runs; the builds without assertions
                // take it through.
                if (std::isnan (bad) && (setting.index == 0 || setting.index == 3))
                    continue;
#endif

                for (auto* hosted : { &reference, &tested })
                    hosted->setNormalised (setting.index, setting.value);

                ASSERT_TRUE (play (2048).first);
                tested.setNormalised (setting.index, bad);
                const auto [same, finite] = play (4096);
                EXPECT_TRUE (finite);

                if (std::isnan (bad))
                {
                    EXPECT_TRUE (same);
                }

                // Both back to neutral, and past any ramp, play alike again.
                for (auto* hosted : { &reference, &tested })
                    hosted->setNormalised (setting.index, setting.neutral);

                play (2048);
                ASSERT_TRUE (play (2048).first);
            }
        }
    }

    // The state as a VST3 host keeps it in a project: saved from one instance, restored into a
    // new one, and saved again unchanged, since hosts compare the blocks. The curve, its name
    // and the editor size travel inside it.
    TEST (Vst3Plugin, StateRoundTripsThroughTheHost)
    {
        HostedVst3 original;
        const float normalised[] = { 8.0f / 9.0f, 1.0f, 0.0f, 47.7f / 72.0f, 1.0f };

        for (int index = 0; index < 5; ++index)
            original.setNormalised (index, normalised[index]);

        juce::MemoryBlock saved;
        original.plugin().getStateInformation (saved);

        auto pluginXml = pluginStateXml (componentState (saved));
        ASSERT_NE (pluginXml, nullptr);
        EXPECT_EQ (pluginXml->getTagName(), "VIGILA");
        pluginXml->setAttribute ("curve",
                                 "Preamp: -4.5 dB\nFilter 1: ON PK Fc 99.96 Hz Gain 3.04 dB Q 0.707\n");
        pluginXml->setAttribute ("curveName", juce::String::fromUTF8 ("Estudio — cerrados"));
        pluginXml->setAttribute ("uiW", 820);
        pluginXml->setAttribute ("uiH", 760);
        const auto withCurve = withPluginState (saved, *pluginXml);

        HostedVst3 restored;
        restored.plugin().setStateInformation (withCurve.getData(), static_cast<int> (withCurve.getSize()));

        for (int index = 0; index < 5; ++index)
            EXPECT_NEAR (restored.plugin().getParameters()[index]->getValue(), normalised[index], 1e-6)
                << index;

        juce::MemoryBlock resaved;
        restored.plugin().getStateInformation (resaved);
        const auto resavedXml = pluginStateXml (componentState (resaved));
        ASSERT_NE (resavedXml, nullptr);
        EXPECT_EQ (resavedXml->getStringAttribute ("curve"),
                   "Preamp: -4.5 dB\nFilter 1: ON PK Fc 100.0 Hz Gain 3.0 dB Q 0.71\n");
        EXPECT_EQ (resavedXml->getStringAttribute ("curveName"),
                   juce::String::fromUTF8 ("Estudio — cerrados"));
        EXPECT_EQ (resavedXml->getIntAttribute ("uiW"), 820);
        EXPECT_EQ (resavedXml->getIntAttribute ("uiH"), 760);

        // Restored from what it saved, it saves the very same block.
        HostedVst3 again;
        again.plugin().setStateInformation (resaved.getData(), static_cast<int> (resaved.getSize()));
        juce::MemoryBlock savedAgain;
        again.plugin().getStateInformation (savedAgain);
        EXPECT_EQ (savedAgain, resaved);
    }

    // A host restores a project that remembers the window's size, then opens the plug-in's
    // window, resizes it and closes it, twice, while its audio thread keeps running.
    TEST (Vst3Plugin, TheWindowOpensAtTheRestoredSizeResizesAndClosesTwice)
    {
        HostedVst3 hosted;
        auto& plugin = hosted.plugin();

        juce::MemoryBlock saved;
        plugin.getStateInformation (saved);
        auto pluginXml = pluginStateXml (componentState (saved));
        ASSERT_NE (pluginXml, nullptr);
        pluginXml->setAttribute ("uiW", 800);
        pluginXml->setAttribute ("uiH", 750);
        const auto project = withPluginState (saved, *pluginXml);
        plugin.setStateInformation (project.getData(), static_cast<int> (project.getSize()));

        std::atomic<bool> running{ true };
        std::thread audio (
            [&plugin, &running]
            {
                juce::AudioBuffer<float> block (2, 512);
                juce::MidiBuffer midi;

                while (running)
                {
                    block.clear();
                    plugin.processBlock (block, midi);
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                }
            });

        juce::Point<int> expected (800, 750);
        const juce::Point<int> resizedTo[] = { { 960, 900 }, { 544, 510 } };

        for (const auto& next : resizedTo)
        {
            std::unique_ptr<juce::AudioProcessorEditor> window (plugin.createEditorIfNeeded());
            ASSERT_NE (window, nullptr);
            window->addToDesktop (0);
            window->setVisible (true);

            EXPECT_TRUE (runMessagesUntil ([&] { return window->getBounds().getBottomRight() == expected; }))
                << window->getWidth() << " x " << window->getHeight();

            // The plug-in takes the host's new size and keeps it in the project.
            window->setSize (next.x, next.y);
            const auto storedSize = [&plugin]
            {
                juce::MemoryBlock state;
                plugin.getStateInformation (state);
                const auto xml = pluginStateXml (componentState (state));
                return xml == nullptr
                           ? juce::Point<int>()
                           : juce::Point<int> (xml->getIntAttribute ("uiW"), xml->getIntAttribute ("uiH"));
            };
            EXPECT_TRUE (runMessagesUntil ([&] { return storedSize() == next; })) << storedSize().toString();

            window.reset();
            runMessagesFor (50);
            expected = next;
        }

        running = false;
        audio.join();
    }
} // namespace
