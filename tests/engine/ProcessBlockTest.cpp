#include "support/PluginHost.h"
#include "support/RealtimeGuard.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace
{
    struct Change
    {
        int atSample;
        const char* parameter;
        float value;
    };

    // Settings changes spread over a few seconds: modes, DIM, MUTE and volume, some of them
    // while a ramp is still running.
    const std::vector<Change> changes = {
        { 0, "volume", -3.0f },  { 1000, "mode", 1.0f },  { 1500, "dim", 1.0f },
        { 2900, "mode", 2.0f },  { 6000, "mode", 6.0f },  { 9000, "mute", 1.0f },
        { 9500, "mute", 0.0f },  { 12000, "mode", 9.0f }, { 15000, "volume", 12.0f },
        { 15100, "dim", 0.0f },  { 20000, "mode", 7.0f }, { 26000, "mode", 8.0f },
        { 31000, "mode", 3.0f }, { 35000, "mode", 0.0f }, { 35000, "volume", 0.0f },
        { 40000, "mode", 4.0f }, { 44000, "mode", 5.0f }, { 47000, "mode", 0.0f },
    };

    // Runs the signal through a fresh processor in blocks of one size, applying each change
    // at the start of the block that begins at its sample.
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int blockSize, PluginHost& host)
    {
        host.prepare (48000.0, blockSize);
        auto audio = input;

        for (size_t next = 0, start = 0; start < static_cast<size_t> (audio.getNumSamples());)
        {
            while (next < changes.size() && static_cast<size_t> (changes[next].atSample) == start)
            {
                host.setParameter (changes[next].parameter, changes[next].value);
                ++next;
            }

            // Blocks never straddle a change, so every block size sees it at the same sample.
            const auto nextChange = next < changes.size() ? static_cast<size_t> (changes[next].atSample)
                                                          : static_cast<size_t> (audio.getNumSamples());
            const auto length = std::min (static_cast<size_t> (blockSize), nextChange - start);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(),
                                            2,
                                            static_cast<int> (start),
                                            static_cast<int> (length));
            host.process (block, { static_cast<int> (length) });
            start += length;
        }

        return audio;
    }

    TEST (ProcessBlock, OutputDoesNotDependOnTheBlockSize)
    {
        const auto input = signals::noise (2, 50000, 5);
        PluginHost reference;
        const auto expected = render (input, 4096, reference);
        EXPECT_FALSE (signals::bitIdentical (expected, input));

        for (const auto blockSize : { 1, 7, 64 })
        {
            SCOPED_TRACE (blockSize);
            PluginHost host;
            EXPECT_TRUE (signals::bitIdentical (render (input, blockSize, host), expected));
        }
    }

    TEST (ProcessBlock, TheAudioThreadNeitherAllocatesNorWaits)
    {
        PluginHost host;
        render (signals::noise (2, 50000, 6), 64, host);
        EXPECT_EQ (host.audioThreadAllocations(), 0);
        EXPECT_EQ (host.audioThreadBlockingCalls(), 0);

        PluginHost monoHost (juce::AudioChannelSet::mono());
        monoHost.prepare (44100.0, 256);
        auto mono = signals::noise (1, 20000, 6);

        monoHost.process (mono,
                          { 256, 13 },
                          [&] (int start)
                          { monoHost.setParameter ("mode", static_cast<float> ((start / 1000) % 10)); });
        EXPECT_EQ (monoHost.audioThreadAllocations(), 0);
        EXPECT_EQ (monoHost.audioThreadBlockingCalls(), 0);
    }

    // The guard above proves something only if it can see what it looks for.
    TEST (ProcessBlock, TheRealtimeGuardSeesAllocationsAndLocks)
    {
        if (! RealtimeGuard::isCounting())
            GTEST_SKIP() << "a sanitizer build counts nothing";

        {
            const RealtimeGuard guard;
            const auto text = juce::String ("a string long enough to live on the heap, not inline");
            std::vector<int> grown (1000);
            EXPECT_GE (guard.allocations(), 2);
        }
        {
            const RealtimeGuard guard;
            juce::CriticalSection lock;
            const juce::ScopedLock held (lock);
            EXPECT_EQ (guard.blockingCalls(), 1);
        }
        {
            // Locked once first: MinGW's thread library makes a mutex's state at its first lock.
            std::mutex mutex;
            mutex.lock();
            mutex.unlock();
            const RealtimeGuard guard;
            const std::lock_guard held (mutex);
            EXPECT_EQ (guard.blockingCalls(), 1);
            EXPECT_EQ (guard.allocations(), 0);
        }
    }

    TEST (ProcessBlock, OfflineRenderPassesThroughAndRealTimeThenRampsIn)
    {
        PluginHost host;
        host.prepare (48000.0, 512);
        host.setParameter ("mute", 1.0f);
        host.setParameter ("mode", 1.0f);
        host.setOffline (true);

        auto rendered = signals::noise (2, 10000, 8);
        const auto input = rendered;
        host.process (rendered, { 512 });
        EXPECT_TRUE (signals::bitIdentical (rendered, input));

        // Back in real time, the muted setting ramps in from where the path stood.
        host.setOffline (false);
        auto live = input;
        host.process (live, { 512 });
        EXPECT_NEAR (live.getSample (0, 0), input.getSample (0, 0) * (1.0 - 1.0 / 960.0), 1e-6);
        EXPECT_NEAR (live.getSample (1, 479), input.getSample (1, 479) * 0.5, 1e-6);
        EXPECT_EQ (live.getMagnitude (959, 9041), 0.0f);
        EXPECT_EQ (host.audioThreadAllocations(), 0);
    }

    TEST (ProcessBlock, PrepareStartsAtTheSettingsWithoutARamp)
    {
        PluginHost host;
        host.setParameter ("dim", 1.0f);
        host.setParameter ("mode", 4.0f);
        host.prepare (44100.0, 512);

        auto audio = signals::noise (2, 512, 12);
        const auto input = audio;
        host.process (audio, { 512 });

        for (int i = 0; i < 512; ++i)
        {
            ASSERT_NEAR (audio.getSample (0, i), input.getSample (0, i) * 0.1, 1e-7);
            ASSERT_NEAR (audio.getSample (1, i), input.getSample (0, i) * 0.1, 1e-7);
        }
    }

    // A host or an automation lane may send NaN or an infinity. JUCE's parameters take a NaN
    // as it comes, and turn an infinity into an end of the range (volume +12 dB, mode HIGHS).
    // Played side by side with a processor that only ever got the finite value, the output
    // must stay the very same.
    TEST (ProcessBlock, NonFiniteParameterValuesLeaveTheLastFiniteOneInForce)
    {
        struct Setting
        {
            const char* id;
            float value;
        };

        const Setting settings[] = {
            { "mode", 1.0f }, { "dim", 1.0f }, { "mute", 1.0f }, { "volume", -20.0f }, { "headphones", 1.0f },
        };

        constexpr auto infinity = std::numeric_limits<float>::infinity();

        for (const auto& setting : settings)
        {
            for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), infinity, -infinity })
            {
                // Host notification or not: JUCE's wrappers tell the parameter's listeners, a
                // bare setValue does not.
                for (const bool notifying : { true, false })
                {
                    SCOPED_TRACE (testing::Message()
                                  << setting.id << " " << bad << (notifying ? " notifying" : ""));

                    // Unannounced, a value reaches the processor only as the parameter stored
                    // it: the mode's index is already rounded, an infinite volume already an end.
                    const juce::String id (setting.id);

                    if (! notifying && (id == "mode" || (id == "volume" && std::isinf (bad))))
                        continue;

#if JUCE_DEBUG
                    // JUCE's ranged parameters check a host's value against 0..1 themselves, with
                    // an assertion, before anything of ours runs. The builds without assertions
                    // (the ThreadSanitizer run among them) take these through.
                    if (id == "mode" || id == "volume")
                        continue;
#endif

                    PluginHost reference, tested;

                    for (auto* host : { &reference, &tested })
                    {
                        host->processor().setCurve ({ -6.0, {} }, "Menos seis");
                        host->setParameter (setting.id, setting.value);
                        host->prepare (48000.0, 256);
                    }

                    auto expected = signals::noise (2, 4096, 21);
                    auto actual = expected;
                    reference.process (expected, { 256 });
                    tested.process (
                        actual,
                        { 256 },
                        [&] (int firstSample)
                        {
                            if (firstSample != 1024)
                                return;

                            auto& parameter = *tested.processor().parameters.getParameter (setting.id);

                            if (notifying)
                                parameter.setValueNotifyingHost (bad);
                            else
                                static_cast<juce::AudioProcessorParameter&> (parameter).setValue (bad);
                        });

                    EXPECT_TRUE (signals::bitIdentical (actual, expected));
                    EXPECT_EQ (tested.audioThreadAllocations(), 0);

                    if (notifying)
                    {
                        EXPECT_FLOAT_EQ (tested.parameterValue (setting.id), setting.value);
                    }
                }
            }
        }
    }

    TEST (ProcessBlock, MonoBusHoldsTheRightOutput)
    {
        struct MonoCase
        {
            float mode;
            bool silent;
        };

        // STEREO, MONO, SWAP, LEFT ONLY, RIGHT ONLY keep the level; SIDE cancels.
        const MonoCase cases[] = { { 0, false }, { 1, false }, { 3, false },
                                   { 4, false }, { 5, false }, { 2, true } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.mode);
            PluginHost host (juce::AudioChannelSet::mono());
            host.setParameter ("mode", c.mode);
            host.prepare (48000.0, 1024);

            auto audio = signals::noise (1, 4096, 2);
            const auto input = audio;
            host.process (audio, { 1024 });

            if (c.silent)
                EXPECT_EQ (audio.getMagnitude (0, 4096), 0.0f);
            else
                EXPECT_TRUE (signals::bitIdentical (audio, input));
        }
    }
} // namespace
