#include "curves/Curve.h"
#include "support/PluginHost.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    vigila::Curve curveWithBands (int count, double preamp, double gainSign)
    {
        vigila::Curve curve{ preamp, {} };

        for (int k = 0; k < count; ++k)
            curve.bands.push_back (
                { true, k % 3, 80.0 * std::pow (1.7, k), gainSign * (2.0 + k * 0.5), 0.6 + 0.1 * k });

        return curve;
    }

    // One thread replaces the curve as fast as it can while another runs blocks. Every block must
    // come out as the stage, as it stood, would make it with one or the other whole design, or
    // with the design it already had when the slot was busy: a block run with a torn coefficient
    // set matches none of them.
    TEST (CorrectionHandOver, EveryBlockRunsOneWholeDesignWhileCurvesChange)
    {
        const vigila::Curve curves[2] = { curveWithBands (12, -4.0, 1.0), curveWithBands (9, 3.0, -1.0) };
        const vigila::EqDesign designs[2] = { vigila::designCurve (curves[0], 48000.0),
                                              vigila::designCurve (curves[1], 48000.0) };

        PluginHost host;
        host.setParameter ("headphones", 1.0f);
        host.processor().setCurve (curves[0], "A");
        host.prepare (48000.0, 256);

        std::atomic<bool> stop{ false };
        std::atomic<int> replacements{ 0 };
        std::thread editor (
            [&]
            {
                for (int i = 1; ! stop.load(); ++i)
                {
                    host.processor().setCurve (curves[i % 2], i % 2 == 0 ? "A" : "B");
                    ++replacements;
                }
            });

        int mismatches = 0;
        int blocksWithB = 0;

        for (int block = 0; block < 3000 && mismatches == 0; ++block)
        {
            const auto input = signals::noise (2, 256, static_cast<std::uint32_t> (block));
            juce::AudioBuffer<float> candidates[3] = { input, input, input };

            {
                const juce::ScopedNoDenormals noDenormals;

                for (int d = 0; d < 3; ++d)
                {
                    auto stage = host.processor().correction;

                    if (d < 2)
                        stage.installDesign (designs[d]);

                    stage.process (candidates[d].getWritePointer (0), candidates[d].getWritePointer (1), 256);
                }
            }

            auto audio = input;
            host.process (audio, { 256 });

            const bool matchesA = signals::bitIdentical (audio, candidates[0]);
            const bool matchesB = signals::bitIdentical (audio, candidates[1]);
            const bool matchesUnchanged = signals::bitIdentical (audio, candidates[2]);
            mismatches += matchesA || matchesB || matchesUnchanged ? 0 : 1;
            blocksWithB += matchesB && ! matchesA ? 1 : 0;
        }

        stop = true;
        editor.join();

        EXPECT_EQ (mismatches, 0);
        EXPECT_GT (replacements.load(), 100);
        EXPECT_GT (blocksWithB, 0);
        EXPECT_EQ (host.audioThreadAllocations(), 0);
        EXPECT_EQ (host.audioThreadBlockingCalls(), 0);
    }
} // namespace
