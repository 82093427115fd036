/*
 * Checks the headphone correction stage twice over: driven directly through CorrectionEq, and
 * through the plugin processor with a simulated host. A Curve goes through designCurve to become
 * an EqDesign for one sample rate, installDesign puts that design into the stage, and process then
 * filters the samples in place. Expected values come from closed formulas, from the input itself
 * or from ReferenceCorrection, whose output has to agree bit for bit. Several direct tests start
 * from settledOn, so that no crossfade mixes dry signal into what they measure.
 */
#include "engine/CorrectionEq.h"
#include "curves/Curve.h"
#include "support/PluginHost.h"
#include "support/ReferenceCorrection.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
    using vigila::CorrectionEq;
    using vigila::Curve;
    using vigila::CurveBand;
    using Buffer = juce::AudioBuffer<float>;

    // With the default empty list the curve is its preamp alone: curveOf (-6.0) is a plain gain of
    // 10^(-6/20), about 0.501.
    Curve curveOf (double preamp, std::vector<CurveBand> bands = {})
    {
        return { preamp, std::move (bands) };
    }

    // The arguments are ordered so that a test can leave out q and the switch; CurveBand itself
    // takes active, kind, frequency, gain and q.
    CurveBand bell (double frequency, double gain, double q = 1.0, bool active = true)
    {
        return { active, vigila::bell, frequency, gain, q };
    }

    // A curve of `count` varied bands, all audible.
    Curve variedCurve (int count, double preamp = -4.0)
    {
        Curve curve{ preamp, {} };

        // Band 0 is 60 Hz at +5 dB with Q 0.5, band 1 is 114 Hz at -3.7 dB with Q 0.7, and k % 3
        // cycles through the band kinds. For the counts used here no gain lands on zero, which
        // would make a band drop out. From k = 10 the frequency, about 36.8 kHz, is above half of
        // 48 kHz, so long curves also exercise the design of out-of-range bands.
        for (int k = 0; k < count; ++k)
            curve.bands.push_back ({ true,
                                     k % 3,
                                     60.0 * std::pow (1.9, k),
                                     (k % 2 == 0 ? 5.0 : -4.0) + k * 0.3,
                                     0.5 + 0.2 * k });

        return curve;
    }

    // With one channel the last index is 0, so left and right are the same pointer. That is how a
    // mono bus is presented to the stage.
    void run (CorrectionEq& correction, Buffer& audio)
    {
        const juce::ScopedNoDenormals noDenormals;
        correction.process (audio.getWritePointer (0),
                            audio.getWritePointer (audio.getNumChannels() - 1),
                            audio.getNumSamples());
    }

    // The stage switched on and settled at 48 kHz with a curve.
    CorrectionEq settledOn (const Curve& curve)
    {
        CorrectionEq correction;
        // The switch goes before prepare, which takes it over at once. Switched on after prepare,
        // the stage would crossfade, and the first 960 samples would be a mix of dry and corrected
        // signal.
        correction.setEnabled (true);
        correction.prepare (48000.0);
        // The design must be made for the rate given to prepare: coefficients computed for another
        // rate would shift the bands in frequency.
        correction.installDesign (vigila::designCurve (curve, 48000.0));
        return correction;
    }

    // Compares exactly, without a tolerance, because equal inputs to designCurve must give equal
    // numbers. A NaN coefficient makes two designs differ, even from themselves.
    bool sameDesign (const vigila::EqDesign& a, const vigila::EqDesign& b)
    {
        if (a.count != b.count || a.preampGain != b.preampGain)
            return false;

        // The loop covers the whole of sections and not just the first count entries, so a
        // leftover in an unused slot also counts as a difference.
        for (size_t k = 0; k < a.sections.size(); ++k)
        {
            const auto &x = a.sections[k], &y = b.sections[k];

            if (x.b0 != y.b0 || x.b1 != y.b1 || x.b2 != y.b2 || x.a1 != y.a1 || x.a2 != y.a2)
                return false;
        }

        return true;
    }

    // While the stage is on, a NaN or an infinity has to come out as 0.0f and its neighbours with
    // the very bits they went in with. A stage that is off and settled leaves even a NaN in place,
    // as the crossfade test shows.
    TEST (CorrectionEq, OnWithoutACurveChangesOnlyNonFiniteSamples)
    {
        auto correction = settledOn ({});
        auto audio = signals::noise (2, 2000, 4);
        // Copied before the bad values are planted, so that expected is the plain noise with three
        // zeros put in by hand.
        const auto input = audio;
        audio.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
        audio.setSample (1, 11, std::numeric_limits<float>::infinity());
        audio.setSample (0, 12, -std::numeric_limits<float>::infinity());
        run (correction, audio);

        auto expected = input;
        expected.setSample (0, 10, 0.0f);
        expected.setSample (1, 11, 0.0f);
        expected.setSample (0, 12, 0.0f);
        EXPECT_TRUE (signals::bitIdentical (audio, expected));
    }

    TEST (CorrectionEq, PreampAloneScalesTheSignal)
    {
        auto correction = settledOn (curveOf (-6.0));
        auto audio = signals::noise (2, 2000, 5);
        const auto input = audio;
        run (correction, audio);

        // Decibels of amplitude divide by 20: -6 dB is a factor of about 0.5012.
        const double gain = std::pow (10.0, -6.0 / 20.0);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 2000; ++i)
                ASSERT_NEAR (audio.getSample (c, i), input.getSample (c, i) * gain, 1e-7) << c << ", " << i;
    }

    // At its own centre frequency a bell has exactly its nominal gain, whatever its Q, so the
    // table can give the expected decibels directly. The last two cases are bands that must do
    // nothing: one switched off, one with 0 dB.
    TEST (CorrectionEq, ABellGivesItsGainAtItsCentreAndNothingWhenSilent)
    {
        struct BellCase
        {
            CurveBand band;
            double expectedDb;
        };

        const BellCase cases[] = {
            { bell (1000.0, 6.0, 1.0), 6.0 },
            { bell (1000.0, -9.5, 2.0), -9.5 },
            { bell (1000.0, 6.0, 1.0, false), 0.0 },
            { bell (1000.0, 0.0, 1.0), 0.0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.band.gain << " dB, active " << c.band.active);
            auto correction = settledOn (curveOf (0.0, { c.band }));
            const auto tone = signals::sine (1000.0, 48000.0, 48000, 0.25);
            Buffer audio (2, 48000);
            audio.copyFrom (0, 0, tone.data(), 48000);
            audio.copyFrom (1, 0, tone.data(), 48000);
            const auto input = audio;
            run (correction, audio);

            // Only the second half of the second is measured, after the filter's start-up
            // transient has died away. Those 24000 samples hold 500 whole periods of 1000 Hz.
            // Dividing by the tone's amplitude of 0.25 turns the reading into a gain.
            EXPECT_NEAR (
                signals::toDb (signals::amplitudeAt (audio.getReadPointer (1), 24000, 48000, 1000.0, 48000.0)
                               / 0.25),
                c.expectedDb,
                0.01);

            // Bit equality asks for more than 0 dB within 0.01: a silent band may not even leave
            // rounding errors behind. The exact comparison with 0.0 is fine because the value is a
            // literal from the table.
            if (c.expectedDb == 0.0)
            {
                EXPECT_TRUE (signals::bitIdentical (audio, input));
            }
        }
    }

    // Follows one full cycle of the switch: fading in over 20 ms, 960 samples at 48 kHz, fading
    // out over the same length, and then off.
    TEST (CorrectionEq, CrossfadesLinearlyThenLeavesTheBufferAlone)
    {
        CorrectionEq correction;
        correction.prepare (48000.0);
        correction.installDesign (vigila::designCurve (curveOf (-6.0), 48000.0));
        const double gain = std::pow (10.0, -6.0 / 20.0);

        // Switched on after prepare, unlike in settledOn, so the change has to be ramped.
        correction.setEnabled (true);
        Buffer audio (2, 1200);
        audio.clear();
        // Constant inputs make the output a direct picture of the mix. The two channels have
        // different levels, so swapped channels would show.
        juce::FloatVectorOperations::fill (audio.getWritePointer (0), 0.5f, 1200);
        juce::FloatVectorOperations::fill (audio.getWritePointer (1), -0.25f, 1200);
        run (correction, audio);

        for (int i = 0; i < 1200; ++i)
        {
            // The mix has already moved one step at the first sample: 1/960 at i = 0, 0.5 at i =
            // 479, and exactly 1 at i = 959, where it stays. On the left the output goes from just
            // under 0.5 down to about 0.2506.
            const double mix = std::min (1.0, (i + 1) / 960.0);
            ASSERT_NEAR (audio.getSample (0, i), 0.5 * (1.0 + (gain - 1.0) * mix), 1e-6) << i;
            ASSERT_NEAR (audio.getSample (1, i), -0.25 * (1.0 + (gain - 1.0) * mix), 1e-6) << i;
        }

        correction.setEnabled (false);
        auto falling = signals::noise (2, 960, 6);
        const auto fallingInput = falling;
        run (correction, falling);
        // On the way down, sample 479 has taken 480 of the 960 steps, so half of the correction is
        // left.
        EXPECT_NEAR (falling.getSample (0, 479),
                     fallingInput.getSample (0, 479) * (1.0 + (gain - 1.0) * 0.5),
                     1e-6);
        // The last step brings the mix to exactly 0, so this sample must equal the input without a
        // tolerance, and the ramp must be over at the end of this block rather than in the next
        // one.
        EXPECT_EQ (falling.getSample (1, 959), fallingInput.getSample (1, 959));
        EXPECT_FALSE (correction.isRamping());

        // Off and settled: the next blocks are not touched, not even a NaN.
        auto after = signals::noise (2, 500, 7);
        after.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        after.setSample (1, 200, std::numeric_limits<float>::infinity());
        const auto afterInput = after;
        run (correction, after);
        EXPECT_TRUE (signals::bitIdentical (after, afterInput));
    }

    // Replacing a curve during playback must not reset the filters that go on running, since
    // clearing their memory would put a jump into the output. Sections the new curve no longer
    // needs are cleared, so that a later, longer curve does not start them with old signal.
    TEST (CorrectionEq, ANewCurveKeepsTheStatesOfTheSectionsStillInUse)
    {
        auto correction = settledOn (variedCurve (8));
        auto audio = signals::noise (2, 3000, 7);
        run (correction, audio);

        vigila::Biquad before[2][8];

        // The states have to be copied out now, because installDesign changes the sections in
        // place.
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 8; ++k)
                before[c][k] = correction.channelSection (c, k);

        const auto fiveBands = vigila::designCurve (variedCurve (5, -1.0), 48000.0);
        correction.installDesign (fiveBands);

        for (int c = 0; c < 2; ++c)
        {
            for (int k = 0; k < 8; ++k)
            {
                SCOPED_TRACE (testing::Message() << "channel " << c << ", section " << k);
                const auto after = correction.channelSection (c, k);
                // Guards the checks below: with a state of zero, a kept state and a cleared one
                // would look the same.
                ASSERT_NE (before[c][k].s1, 0.0);

                // Going from eight bands to five, sections 0 to 4 keep s1 and s2 under the
                // coefficients of the installed design, and sections 5 to 7 go back to zero.
                if (k < 5)
                {
                    EXPECT_EQ (after.s1, before[c][k].s1);
                    EXPECT_EQ (after.s2, before[c][k].s2);
                    EXPECT_EQ (after.b0, fiveBands.sections[(size_t) k].b0);
                    EXPECT_EQ (after.a2, fiveBands.sections[(size_t) k].a2);
                }
                else
                {
                    EXPECT_EQ (after.s1, 0.0);
                    EXPECT_EQ (after.s2, 0.0);
                }
            }
        }
    }

    // In mono both pointers given to process are the same buffer. Running the right sections as
    // well would filter the samples twice, so their states must still be zero afterwards.
    TEST (CorrectionEq, AMonoBusRunsOnlyTheLeftSections)
    {
        auto correction = settledOn (variedCurve (6));
        auto mono = signals::noise (1, 2000, 8);
        run (correction, mono);

        for (int k = 0; k < 6; ++k)
        {
            EXPECT_NE (correction.channelSection (0, k).s1, 0.0) << k;
            EXPECT_EQ (correction.channelSection (1, k).s1, 0.0) << k;
            EXPECT_EQ (correction.channelSection (1, k).s2, 0.0) << k;
        }
    }

    // Bands 13 to 15 must leave no trace: cutting the list to twelve gives the same design, preamp
    // included.
    TEST (CorrectionEq, OnlyTheFirstTwelveBandsTakePart)
    {
        auto fifteen = variedCurve (15);
        const auto design = vigila::designCurve (fifteen, 44100.0);
        EXPECT_EQ (design.count, 12);

        fifteen.bands.resize (12);
        EXPECT_TRUE (sameDesign (design, vigila::designCurve (fifteen, 44100.0)));
    }

    TEST (CorrectionEq, ARateOfZeroOrLessMeans48000)
    {
        const auto curve = variedCurve (4);
        EXPECT_TRUE (sameDesign (vigila::designCurve (curve, 0.0), vigila::designCurve (curve, 48000.0)));
        EXPECT_TRUE (sameDesign (vigila::designCurve (curve, -1.0), vigila::designCurve (curve, 48000.0)));

        CorrectionEq correction;
        // The crossfade at 48 kHz lasts 960 samples, so the single block of that length below has
        // just enough room for it: the ramp must be over and the mix exactly 1.
        correction.prepare (0.0);
        correction.setEnabled (true);
        Buffer audio (2, 960);
        audio.clear();
        run (correction, audio);
        EXPECT_FALSE (correction.isRamping());
        EXPECT_EQ (correction.getMix(), 1.0);
    }

    // The production stage's layout (paired channels, sections run over stretches of samples)
    // against the plain reference, with curves, switching and block lengths changing at random.
    TEST (CorrectionEq, MatchesThePlainReferenceBitForBit)
    {
        for (const auto channels : { 2, 1 })
        {
            SCOPED_TRACE (channels);
            // The seed is the channel count, so each run repeats the same sequence and a failure
            // can be reproduced.
            std::mt19937 random (static_cast<std::uint32_t> (channels));
            CorrectionEq correction;
            ReferenceCorrection reference;
            correction.prepare (44100.0);
            reference.prepare (44100.0);

            auto audio = signals::noise (channels, 150000, 9);
            audio.setSample (0, 77, std::numeric_limits<float>::quiet_NaN());
            audio.setSample (channels - 1, 5000, std::numeric_limits<float>::infinity());
            // Copied after the NaN and the infinity are planted, so both stages have to deal with
            // them in the same way.
            auto expected = audio;
            const juce::ScopedNoDenormals noDenormals;

            for (int start = 0; start < audio.getNumSamples();)
            {
                // Blocks have 1 to 2500 samples, and the last one is cut to what is left of the
                // buffer.
                const int length =
                    std::min (1 + static_cast<int> (random() % 2500), audio.getNumSamples() - start);

                // About one block in three sets the switch, three times in four to on. Blocks may
                // be far shorter than the crossfade, so a new setting can arrive while a ramp is
                // still running.
                if (random() % 3 == 0)
                {
                    const bool on = random() % 4 != 0;
                    correction.setEnabled (on);
                    reference.setEnabled (on);
                }

                if (random() % 3 == 0)
                {
                    // The count runs from 0 to 13, which takes in the empty curve and one band
                    // more than the twelve that take part. One design is made and given to both
                    // stages, so a difference can only come from the processing.
                    const auto design =
                        vigila::designCurve (variedCurve (static_cast<int> (random() % 14), -3.0), 44100.0);
                    correction.installDesign (design);
                    reference.installDesign (design);
                }

                correction.process (audio.getWritePointer (0) + start,
                                    audio.getWritePointer (channels - 1) + start,
                                    length);
                reference.process (expected.getWritePointer (0) + start,
                                   expected.getWritePointer (channels - 1) + start,
                                   length);
                start += length;
            }

            EXPECT_TRUE (signals::bitIdentical (audio, expected));
        }
    }

    // Each instruction set the stage runs on, on the same signal, switching and curves (every count
    // of sections, blocks from one sample to several stretches long), gives the plain reference's
    // bits.
    TEST (CorrectionEq, EveryKernelSetGivesTheReferenceBits)
    {
        using vigila::KernelSet;

        for (const auto channels : { 2, 1 })
        {
            SCOPED_TRACE (channels);
            std::mt19937 random (static_cast<std::uint32_t> (channels) + 20);
            CorrectionEq baseline, avx2;
            ReferenceCorrection reference;
            // A new stage chooses the widest instruction set by itself. This has to be checked
            // before useKernels overrides the choice.
            EXPECT_EQ (baseline.kernelsInUse(), vigila::widestKernelSet());
            baseline.useKernels (KernelSet::baseline);
            avx2.useKernels (KernelSet::avx2);
            EXPECT_EQ (baseline.kernelsInUse(), KernelSet::baseline);
            // Asking for avx2 gives the widest set the processor has, so without AVX2 both stages
            // run the baseline kernels and the comparisons below still hold.
            EXPECT_EQ (avx2.kernelsInUse(), vigila::widestKernelSet());

            // The actions take auto& because the stages are of two types. The random values are
            // drawn outside them, once per block, so all three stages get the same switching and
            // designs.
            const auto forEach = [&] (auto&& action)
            {
                action (baseline);
                action (avx2);
                action (reference);
            };
            forEach ([] (auto& stage) { stage.prepare (48000.0); });

            auto baselineAudio = signals::noise (channels, 80000, 21);
            baselineAudio.setSample (0, 300, std::numeric_limits<float>::quiet_NaN());
            baselineAudio.setSample (channels - 1, 301, -std::numeric_limits<float>::infinity());
            auto avx2Audio = baselineAudio, expected = baselineAudio;
            const juce::ScopedNoDenormals noDenormals;

            for (int start = 0; start < expected.getNumSamples();)
            {
                // One block in three has at most 12 samples, the others up to 700, so very short
                // blocks turn up often.
                const auto longest = random() % 3 == 0 ? 12u : 700u;
                const int length =
                    std::min (1 + static_cast<int> (random() % longest), expected.getNumSamples() - start);

                if (random() % 4 == 0)
                {
                    const bool on = random() % 4 != 0;
                    forEach ([on] (auto& stage) { stage.setEnabled (on); });
                }

                if (random() % 3 == 0)
                {
                    const auto design =
                        vigila::designCurve (variedCurve (static_cast<int> (random() % 14), -2.0), 48000.0);
                    forEach ([&design] (auto& stage) { stage.installDesign (design); });
                }

                const auto play = [&] (auto& stage, Buffer& audio) {
                    stage.process (audio.getWritePointer (0) + start,
                                   audio.getWritePointer (channels - 1) + start,
                                   length);
                };
                play (baseline, baselineAudio);
                play (avx2, avx2Audio);
                play (reference, expected);
                start += length;
            }

            EXPECT_TRUE (signals::bitIdentical (baselineAudio, expected));
            EXPECT_TRUE (signals::bitIdentical (avx2Audio, expected));
            EXPECT_TRUE (signals::bitIdentical (baselineAudio, avx2Audio));

            // The outputs are rounded to float; the sections' double states show every bit.
            for (int channel = 0; channel < 2; ++channel)
            {
                for (int k = 0; k < vigila::maximumBands; ++k)
                {
                    // memcmp compares the stored bytes, so unlike == it tells 0.0 from -0.0.
                    // Coefficients and states are both covered, as are unused sections and, in
                    // mono, the right channel.
                    const auto a = baseline.channelSection (channel, k), b = avx2.channelSection (channel, k);
                    EXPECT_EQ (std::memcmp (&a, &b, sizeof (a)), 0)
                        << "channel " << channel << ", section " << k;
                }
            }
        }

        // Placed last so that the checks above run on every processor. A failure already recorded
        // still counts as a failure.
        if (vigila::widestKernelSet() != KernelSet::avx2)
            GTEST_SKIP() << "this processor has no AVX2: only the baseline kernels ran";
    }

    // Through the processor, as the editor and the host drive it.
    TEST (CorrectionInProcessor, OnlyTheLastOfTwoQuickCurvesIsInstalled)
    {
        PluginHost host;
        host.prepare (48000.0, 256);
        host.processor().setCurve (variedCurve (3), "Primera");
        // No block runs between the two calls, so the first curve is replaced before the stage can
        // play it.
        host.processor().setCurve (variedCurve (7, -2.0), "Segunda");

        auto audio = signals::noise (2, 256, 10);
        host.process (audio, { 256 });
        EXPECT_TRUE (sameDesign (host.processor().correction.liveDesign(),
                                 vigila::designCurve (variedCurve (7, -2.0), 48000.0)));
        EXPECT_EQ (host.processor().getCurveName(), "Segunda");
        EXPECT_EQ (host.processor().getCurve(), variedCurve (7, -2.0));
    }

    // The curve itself is kept along with the design made from it, so a later prepare can design
    // it again for another rate without anyone setting it a second time.
    TEST (CorrectionInProcessor, RestoredBeforePrepareIsDesignedAt48000ThenAtTheHostRate)
    {
        PluginHost source;
        source.processor().setCurve (variedCurve (5), juce::String::fromUTF8 ("Auriculares de estudio"));
        const auto state = source.saveState();

        PluginHost host;
        host.restoreState (state);
        const auto restored = host.processor().getCurve();
        // Two empty curves would give equal designs at both rates, so the comparisons below mean
        // something only once the five bands are back.
        ASSERT_EQ (restored.bands.size(), 5u);

        auto block = signals::noise (2, 64, 11);
        // This host has not been prepared yet, so the design in use must be the one for 48000.
        host.process (block, { 64 });
        EXPECT_TRUE (
            sameDesign (host.processor().correction.liveDesign(), vigila::designCurve (restored, 48000.0)));

        host.prepare (44100.0, 64);
        host.process (block, { 64 });
        EXPECT_TRUE (
            sameDesign (host.processor().correction.liveDesign(), vigila::designCurve (restored, 44100.0)));
    }

    // A project reopened with the correction on plays corrected from its very first sample:
    // preparing takes the switch as it stands, with no fade in.
    TEST (CorrectionInProcessor, PreparedWithTheCorrectionOnItAppliesFromTheFirstSample)
    {
        PluginHost host;
        host.processor().setCurve (curveOf (-6.0), "Cascos");
        host.setParameter ("headphones", 1.0f);
        host.prepare (48000.0, 512);

        auto audio = signals::noise (2, 512, 13);
        const auto input = audio;
        host.process (audio, { 512 });

        // A fade in would last 960 samples and so cover the whole block. At sample 0 it would
        // leave the gain near 0.9995 instead of 0.501, which this tolerance catches.
        for (const int i : { 0, 1, 480, 511 })
            for (const int channel : { 0, 1 })
                EXPECT_NEAR (audio.getSample (channel, i),
                             input.getSample (channel, i) * std::pow (10.0, -6.0 / 20.0),
                             1e-6)
                    << "sample " << i;
    }

    TEST (CorrectionInProcessor, NeutralSwitchesTheCorrectionOffButKeepsTheCurve)
    {
        PluginHost host;
        host.processor().setCurve (curveOf (-6.0), "Cascos");
        host.setParameter ("headphones", 1.0f);
        host.prepare (48000.0, 512);
        host.processor().resetToNeutral();

        EXPECT_EQ (host.parameterValue ("headphones"), 0.0f);
        EXPECT_EQ (host.processor().getCurve(), curveOf (-6.0));
        EXPECT_EQ (host.processor().getCurveName(), "Cascos");

        // Back on, the same curve applies again.
        host.setParameter ("headphones", 1.0f);
        auto audio = signals::noise (2, 2048, 12);
        const auto input = audio;
        host.process (audio, { 512 });
        // Switching back on after prepare does ramp, over 960 samples, so sample 2000 is well past
        // the fade.
        EXPECT_NEAR (audio.getSample (0, 2000),
                     input.getSample (0, 2000) * std::pow (10.0, -6.0 / 20.0),
                     1e-6);
    }

    // Unlike resetToNeutral, which keeps both, this drops the curve and its name.
    TEST (CorrectionInProcessor, ClearCurveEmptiesCurveAndName)
    {
        PluginHost host;
        host.processor().setCurve (variedCurve (4), "Cascos");
        host.processor().clearCurve();
        EXPECT_EQ (host.processor().getCurve(), Curve{});
        EXPECT_EQ (host.processor().getCurveName(), "");
    }

    TEST (CorrectionInProcessor, TheAudioThreadNeitherAllocatesNorWaitsWhileCurvesChange)
    {
        PluginHost host;
        host.prepare (48000.0, 128);
        auto audio = signals::noise (2, 48000, 13);

        host.process (audio,
                      { 128, 31 },
                      [&] (int start)
                      {
                          // Blocks of at most 128 samples cannot step over a window 128 wide, so
                          // each stretch of 1000 samples brings at least one new curve, with 0 to
                          // 12 bands. The switch flips every 3000 samples, which mixes crossfades
                          // with the curve changes.
                          if (start % 1000 < 128)
                              host.processor().setCurve (variedCurve ((start / 1000) % 13), "x");

                          host.setParameter ("headphones", (start / 3000) % 2 == 0 ? 1.0f : 0.0f);
                      });

        // Building a curve in the callback allocates, so the counters can stay at zero only
        // because they leave the callback out and count the audio processing alone.
        EXPECT_EQ (host.audioThreadAllocations(), 0);
        EXPECT_EQ (host.audioThreadBlockingCalls(), 0);
    }
} // namespace
