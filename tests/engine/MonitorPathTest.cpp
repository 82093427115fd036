/*
 * Drives a MonitorPath with known signals and checks the samples that come out. The settings calls
 * choose target gains, process() works in place and glides to them over a 20 ms ramp, and the
 * tests read the result from a buffer or from targetGains(). Settings made before prepare() are in
 * force from the first sample, while those made after it start a ramp, so the order of these calls
 * decides what a test sees. Simple settings are compared with gains worked out by hand, band modes
 * with the measured level of a tone, and long random runs bit for bit with a ReferenceMonitor
 * given the same blocks and settings.
 */
#include "engine/MonitorPath.h"
#include "engine/MonitorMode.h"
#include "support/ReferenceMonitor.h"
#include "support/Signals.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
    using vigila::MonitorPath;
    using Buffer = juce::AudioBuffer<float>;

    // Processes the whole buffer in place as one block. A mono buffer passes its single channel as
    // both left and right, so the two pointers may be equal. Denormals are flushed for the length
    // of the call only.
    void run (MonitorPath& path, Buffer& audio)
    {
        const juce::ScopedNoDenormals noDenormals;
        path.process (audio.getWritePointer (0),
                      audio.getWritePointer (audio.getNumChannels() > 1 ? 1 : 0),
                      audio.getNumSamples());
    }

    // Steady levels make the gain readable straight from the output: with 1.0 on the left, each
    // left output sample is the gain at that moment.
    Buffer constant (float left, float right, int samples)
    {
        Buffer audio (2, samples);
        audio.clear();
        juce::FloatVectorOperations::fill (audio.getWritePointer (0), left, samples);
        juce::FloatVectorOperations::fill (audio.getWritePointer (1), right, samples);
        return audio;
    }

    // Takes the buffer by value, so the caller's copy keeps its samples. It needs at least eight
    // samples, because indices 3 to 7 are written without a check. With one channel, last is 0 and
    // all the values land in that channel, at different positions.
    Buffer withNonFiniteSamples (Buffer audio)
    {
        const int last = audio.getNumChannels() - 1;
        audio.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
        audio.setSample (last, 4, std::numeric_limits<float>::infinity());
        audio.setSample (0, 5, -std::numeric_limits<float>::infinity());
        // Negative zero equals 0.0f under ==, but its bits differ. Even a matrix with gains 1 and
        // 0 would change it, since -0.0 + 0.0 gives +0.0, so it shows up a path that computes
        // where it should leave the samples alone.
        audio.setSample (last, 6, -0.0f);
        // The smallest denormal turns to zero in arithmetic while denormals are flushed, so it
        // survives only if it is not processed.
        audio.setSample (0, 7, std::numeric_limits<float>::denorm_min());
        audio.setSample (last, audio.getNumSamples() - 1, std::numeric_limits<float>::quiet_NaN());
        return audio;
    }

    // With no setting changed after prepare() the path is neutral, and neutral means no write at
    // all, not a multiplication by one.
    TEST (MonitorPath, NeutralWritesNothingIncludingNonFiniteSamples)
    {
        MonitorPath path;
        path.prepare (48000.0);
        auto audio = withNonFiniteSamples (signals::noise (2, 4096));
        const auto input = audio;

        run (path, audio);
        EXPECT_TRUE (signals::bitIdentical (audio, input));
    }

    // Covers the full life of a ramp: down to the DIM gain, holding there, back up, and then hands
    // off the samples.
    TEST (MonitorPath, DimFallsLinearlyToMinusTwentyDecibelsThenReturnsBitExact)
    {
        // Both lengths are 20 ms at their rate: 48000 * 0.02 = 960 and 44100 * 0.02 = 882.
        for (const auto& [rate, length] : { std::pair{ 48000.0, 960 }, std::pair{ 44100.0, 882 } })
        {
            SCOPED_TRACE (rate);
            MonitorPath path;
            path.prepare (rate);

            path.setDim (true);
            // The 100 samples past the ramp show that the gain holds once it has arrived.
            auto audio = constant (1.0f, -0.5f, length + 100);
            run (path, audio);

            for (int i = 0; i < length + 100; ++i)
            {
                // The first sample is already one step down, hence i + 1. At 48 kHz sample 0 has
                // the gain 1 - 0.9 / 960 = 0.9990625, and sample 959 has 0.1.
                const double expectedGain = i < length ? 1.0 - 0.9 * (i + 1) / length : 0.1;
                ASSERT_NEAR (audio.getSample (0, i), expectedGain, 1e-6) << "sample " << i;
                ASSERT_NEAR (audio.getSample (1, i), -0.5 * expectedGain, 1e-6) << "sample " << i;
            }

            // The ramp must land on the target exactly, without the rounding left over from adding
            // up many small steps, so these two checks allow no tolerance.
            EXPECT_EQ (audio.getSample (0, length - 1), 0.1f);
            EXPECT_EQ (audio.getSample (1, length + 99), -0.05f);

            // Back up: the ramp rises, and once it ends nothing is written any more.
            path.setDim (false);
            // The ramp's last sample already counts as neutral: a NaN there must stay.
            auto rising = withNonFiniteSamples (signals::noise (2, 3 * length));
            // Index length - 1 is the last sample of the rising ramp, where the gain is back at 1.
            rising.setSample (0, length - 1, std::numeric_limits<float>::quiet_NaN());
            const auto input = rising;
            run (path, rising);
            // Halfway up, the exact gain at 48 kHz is 0.1 + 0.9 * 481 / 960 = 0.5509. The
            // tolerance absorbs the difference from 0.55.
            EXPECT_NEAR (rising.getSample (1, length / 2), input.getSample (1, length / 2) * 0.55, 1e-3);

            // Counts from the ramp's last sample, length - 1, to the end of the buffer at 3 *
            // length - 1, both included. At 48 kHz that is 959 to 2879, or 1921 samples, and it
            // takes in the NaN at the very end as well.
            const int settled = 2 * length + 1;
            Buffer afterRamp (2, settled), expected (2, settled);

            for (int channel = 0; channel < 2; ++channel)
            {
                afterRamp.copyFrom (channel, 0, rising, channel, length - 1, settled);
                expected.copyFrom (channel, 0, input, channel, length - 1, settled);
            }

            EXPECT_TRUE (signals::bitIdentical (afterRamp, expected));
            EXPECT_TRUE (path.isNeutral());
        }
    }

    // A new target during a ramp starts another full-length ramp from the gains reached so far. It
    // neither finishes the old ramp first nor jumps to its end.
    TEST (MonitorPath, RetargetInTheMiddleOfARampStartsFromTheCurrentGains)
    {
        MonitorPath path;
        path.prepare (48000.0);
        path.setDim (true);
        auto firstHalf = constant (1.0f, 1.0f, 480);
        run (path, firstHalf);

        // DIM stays on while MUTE arrives, and the new target is 0 all the same.
        path.setMute (true);
        auto rest = constant (1.0f, 1.0f, 1000);
        run (path, rest);

        // From 0.55 down to 0 over a new full ramp: no jump at the retarget.
        const double from = 1.0 - 0.9 * 480 / 960;
        EXPECT_NEAR (firstHalf.getSample (0, 479), from, 1e-6);

        // The fall is now 0.55 spread over 960 samples, so sample 479 of this block is at 0.55 *
        // 0.5 = 0.275.
        for (int i = 0; i < 960; ++i)
            ASSERT_NEAR (rest.getSample (0, i), from * (1.0 - (i + 1) / 960.0), 1e-6) << "sample " << i;

        EXPECT_EQ (rest.getSample (0, 999), 0.0f);
    }

    TEST (MonitorPath, OverallGainCombinesVolumeDimAndMute)
    {
        struct GainCase
        {
            float volumeDb;
            bool dim, mute;
            double expectedGain;
        };

        // DIM takes 20 dB off the volume, so +12 dB becomes -8 dB, a gain of about 0.398, and -60
        // dB becomes -80 dB, a gain of 0.0001. MUTE gives zero whatever the other two say.
        const GainCase cases[] = {
            { 0.0f, true, false, 0.1 },
            { 12.0f, true, false, std::pow (10.0, -8.0 / 20.0) },
            { -60.0f, true, false, std::pow (10.0, -80.0 / 20.0) },
            { -6.0f, false, false, std::pow (10.0, -6.0 / 20.0) },
            { 12.0f, true, true, 0.0 },
            { 0.0f, false, true, 0.0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.volumeDb << " dB, DIM " << c.dim << ", MUTE " << c.mute);
            MonitorPath path;
            path.prepare (48000.0);
            // The three settings follow prepare() with no audio between them, so the ramp starts
            // from the neutral gains. The 2000 samples leave room for its 960 and a settled
            // stretch that the checks read.
            path.setVolume (c.volumeDb);
            path.setDim (c.dim);
            path.setMute (c.mute);
            auto audio = constant (0.8f, -0.25f, 2000);
            run (path, audio);

            EXPECT_NEAR (audio.getSample (0, 1999), 0.8 * c.expectedGain, 1e-7);
            EXPECT_NEAR (audio.getSample (1, 1999), -0.25 * c.expectedGain, 1e-7);

            if (c.mute)
            {
                // Written as zeros from the end of the ramp on.
                EXPECT_EQ (audio.getMagnitude (960, 1040), 0.0f);
            }
        }
    }

    // Steady inputs, long enough for every filter to settle: the plain modes route the inputs,
    // the band modes pass the steady level through their lows only.
    TEST (MonitorPath, EachModeSendsItsRowOfTheMatrixToTheOutputs)
    {
        struct MatrixCase
        {
            MonitorMode mode;
            float left, right;
            double expectLeft, expectRight;
        };

        // With 0.6 and -0.2, MONO is (0.6 - 0.2) / 2 = 0.2 and SIDE is (0.6 + 0.2) / 2 = 0.4, with
        // the same sign on both outputs. LOWS gives the mono sum, as a steady level passes its
        // filter unchanged, and the other bands reject a steady level and settle at 0.
        const MatrixCase cases[] = {
            { MonitorMode::stereo, 0.6f, -0.2f, 0.6, -0.2 },
            { MonitorMode::mono, 0.6f, -0.2f, 0.2, 0.2 },
            { MonitorMode::side, 0.6f, -0.2f, 0.4, 0.4 },
            { MonitorMode::swapLeftRight, 0.6f, -0.2f, -0.2, 0.6 },
            { MonitorMode::leftOnly, 0.6f, -0.2f, 0.6, 0.6 },
            { MonitorMode::rightOnly, 0.6f, -0.2f, -0.2, -0.2 },
            { MonitorMode::lows, 0.6f, -0.2f, 0.2, 0.2 },
            { MonitorMode::smallSpeaker, 0.6f, -0.2f, 0.0, 0.0 },
            { MonitorMode::mids, 0.6f, -0.2f, 0.0, 0.0 },
            { MonitorMode::highs, 0.6f, -0.2f, 0.0, 0.0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (modeName (static_cast<int> (c.mode)));
            MonitorPath path;
            path.prepare (48000.0);
            path.setMode (static_cast<int> (c.mode));
            // The target changes as soon as the mode is set, before any audio runs. At 0 dB
            // without DIM or MUTE it is the plain matrix row, and the mode's value is the index of
            // that row.
            EXPECT_EQ (path.targetGains(), MonitorPath::modeMatrix[static_cast<size_t> (c.mode)]);

            // One second of input leaves the ramp and the filters time to settle, and only the
            // last sample is read.
            auto audio = constant (c.left, c.right, 48000);
            run (path, audio);
            EXPECT_NEAR (audio.getSample (0, 47999), c.expectLeft, 1e-5);
            EXPECT_NEAR (audio.getSample (1, 47999), c.expectRight, 1e-5);
        }
    }

    // Checks for equality, not closeness: what should cancel gives exactly zero, and what is
    // routed arrives with its value unchanged.
    TEST (MonitorPath, RoutingModesCancelAndSwapExactly)
    {
        struct RoutingCase
        {
            MonitorMode mode;
            const char* input;
            // Maps one pair of input samples to the pair of outputs expected once the ramp is
            // over.
            std::function<std::pair<float, float> (float l, float r)> expected;
        };

        const RoutingCase cases[] = {
            { MonitorMode::side,
              "identical channels",
              [] (float, float) {
                  return std::pair{ 0.0f, 0.0f };
              } },
            { MonitorMode::mono,
              "right = -left",
              [] (float, float) {
                  return std::pair{ 0.0f, 0.0f };
              } },
            { MonitorMode::leftOnly,
              "silent right",
              [] (float l, float) {
                  return std::pair{ l, l };
              } },
            { MonitorMode::rightOnly,
              "silent left",
              [] (float, float r) {
                  return std::pair{ r, r };
              } },
            { MonitorMode::swapLeftRight,
              "noise",
              [] (float l, float r) {
                  return std::pair{ r, l };
              } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (modeName (static_cast<int> (c.mode)) + ", " + c.input);
            auto audio = signals::noise (2, 4000, 9);
            // Wrapped in a juce::String so that the comparisons below look at the text; == on two
            // const char pointers would compare addresses. A name that matches none of them, such
            // as "noise", leaves both channels as they are.
            const juce::String input (c.input);

            if (input == "identical channels")
                audio.copyFrom (1, 0, audio, 0, 0, 4000);
            else if (input == "right = -left")
                audio.copyFromWithRamp (1, 0, audio.getReadPointer (0), 4000, -1.0f, -1.0f);
            else if (input == "silent right")
                audio.clear (1, 0, 4000);
            else if (input == "silent left")
                audio.clear (0, 0, 4000);

            // Copied after the channels were shaped, because the expected values are worked out
            // from what the path really receives.
            const auto original = audio;
            MonitorPath path;
            path.prepare (48000.0);
            path.setMode (static_cast<int> (c.mode));
            run (path, audio);

            // The first 960 samples still blend the stereo routing into the new one, so exact
            // values hold only from here on.
            for (int i = 960; i < 4000; ++i)
            {
                const auto [expectLeft, expectRight] =
                    c.expected (original.getSample (0, i), original.getSample (1, i));
                ASSERT_EQ (audio.getSample (0, i), expectLeft) << "sample " << i;
                ASSERT_EQ (audio.getSample (1, i), expectRight) << "sample " << i;
            }
        }
    }

    TEST (MonitorPath, BandModesFilterTonesAndKeepTheStereoImage)
    {
        const double rate = 48000.0;

        // Returns the level, relative to the input, at which a tone fed to one channel appears on
        // the chosen output. Only the second half of the second is measured, after the ramp and
        // the filters' onset. The division by 0.5, the tone's amplitude, makes an unchanged tone 0
        // dB.
        const auto bandGainDb =
            [&] (MonitorMode mode, double toneHz, int channelWithTone, int channelMeasured)
        {
            MonitorPath path;
            path.prepare (rate);
            path.setMode (static_cast<int> (mode));

            Buffer audio (2, 48000);
            // A new juce::AudioBuffer has undefined contents, and the channel without the tone
            // must be silent for the crosstalk checks to mean anything.
            audio.clear();
            const auto tone = signals::sine (toneHz, rate, 48000, 0.5);
            audio.copyFrom (channelWithTone, 0, tone.data(), 48000);
            run (path, audio);
            return signals::toDb (
                signals::amplitudeAt (audio.getReadPointer (channelMeasured), 24000, 48000, toneHz, rate)
                / 0.5);
        };

        // Mono-sum bands: a tone on both channels is the whole mono sum.
        EXPECT_LT (bandGainDb (MonitorMode::lows, 1000.0, 0, 0), -40.0 - 6.0);
        EXPECT_LT (bandGainDb (MonitorMode::highs, 100.0, 0, 0), -60.0);
        EXPECT_NEAR (bandGainDb (MonitorMode::mids, 1000.0, 0, 0), 0.0, 0.05);
        // A tone on the left must not reach the right: MIDS filters each channel by itself, unlike
        // the mono-sum modes.
        EXPECT_LT (bandGainDb (MonitorMode::mids, 1000.0, 0, 1), -200.0);
        EXPECT_NEAR (bandGainDb (MonitorMode::mids, 1000.0, 1, 1), 0.0, 0.05);
        EXPECT_NEAR (bandGainDb (MonitorMode::highs, 16000.0, 1, 1), 0.0, 0.05);
        // The small speaker plays the mono sum on both sides. A tone on one channel counts half in
        // it, and 20 * log10 (0.5) = -6.02 dB.
        EXPECT_NEAR (bandGainDb (MonitorMode::smallSpeaker, 1000.0, 0, 1), -6.02, 0.1);
    }

    // The three bands are rendered separately and added sample by sample, so they must fit
    // together in phase as well as in level. The tone is the same on both channels because LOWS
    // carries the mono sum, which then equals either channel and can be added to MIDS and HIGHS.
    TEST (MonitorPath, LowsMidsAndHighsSumToAFlatResponse)
    {
        const double rate = 48000.0;

        for (const auto toneHz : { 40.0, 120.0, 500.0, 2000.0, 5000.0, 12000.0 })
        {
            SCOPED_TRACE (toneHz);
            const auto tone = signals::sine (toneHz, rate, 96000, 0.5);
            std::vector<double> sum (tone.size(), 0.0);

            for (const auto mode : { MonitorMode::lows, MonitorMode::mids, MonitorMode::highs })
            {
                // Each mode gets a fresh path, so no filter state or ramp carries over from the
                // band before.
                MonitorPath path;
                path.prepare (rate);
                path.setMode (static_cast<int> (mode));
                Buffer audio (2, 96000);
                audio.copyFrom (0, 0, tone.data(), 96000);
                audio.copyFrom (1, 0, tone.data(), 96000);
                run (path, audio);

                for (size_t i = 0; i < sum.size(); ++i)
                    sum[i] += audio.getSample (0, static_cast<int> (i));
            }

            std::vector<float> summed (sum.begin(), sum.end());
            EXPECT_NEAR (
                signals::toDb (signals::amplitudeAt (summed.data(), 48000, 96000, toneHz, rate) / 0.5),
                0.0,
                0.05);
        }
    }

    TEST (MonitorPath, OutOfRangeModesAreIgnored)
    {
        MonitorPath path;
        path.prepare (48000.0);
        // Starts from a mode other than the default, so that ignoring a bad index can be told from
        // falling back to stereo. Row 3 is the one for swapped channels.
        path.setMode (static_cast<int> (MonitorMode::swapLeftRight));

        // The valid indices are 0 to 9, so 10 is the first one past the end and -1 the first one
        // below.
        for (const auto index : { 10, 11, -1 })
        {
            path.setMode (index);
            EXPECT_EQ (path.targetGains(), MonitorPath::modeMatrix[3]) << index;
        }
    }

    // A NaN volume would make every gain, and so every sample, NaN for good.
    TEST (MonitorPath, ANonFiniteVolumeLeavesTheLastFiniteOneInForce)
    {
        for (const auto volume : { std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity() })
        {
            SCOPED_TRACE (volume);
            MonitorPath path;
            // Set before prepare(), so the path begins at -20 dB, a gain of 0.1, with no ramp.
            path.setVolume (-20.0f);
            path.prepare (48000.0);
            path.setVolume (volume);
            // A rejected value must not start a ramp either. An infinity clamped to an end of the
            // range would fail here.
            EXPECT_FALSE (path.isRamping());

            auto audio = signals::noise (2, 2048, 5);
            const auto input = audio;
            run (path, audio);

            // The gain has to be 0.1 from the very first sample, as nothing is gliding.
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                ASSERT_NEAR (audio.getSample (0, i), input.getSample (0, i) * 0.1, 1e-7) << i;
                ASSERT_NEAR (audio.getSample (1, i), input.getSample (1, i) * 0.1, 1e-7) << i;
            }
        }
    }

    TEST (MonitorPath, ARateOfZeroOrLessMeans48000)
    {
        for (const auto rate : { 0.0, -44100.0 })
        {
            MonitorPath path;
            path.prepare (rate);
            EXPECT_EQ (path.getSampleRate(), 48000.0);
        }
    }

    // The production path's layout (paired lanes, split loops) against the plain reference,
    // over long random signals with settings changing at random block starts.
    TEST (MonitorPath, MatchesThePlainReferenceBitForBit)
    {
        // With one channel both pointers below address the same memory, so this also compares how
        // the two handle outputs that overwrite each other.
        for (const auto channels : { 2, 1 })
        {
            for (const auto rate : { 44100.0, 48000.0, 8000.0 })
            {
                SCOPED_TRACE (testing::Message() << channels << " channel(s) at " << rate << " Hz");
                // A fixed seed, different for each combination, makes a failing run repeat
                // exactly. The draws use % on the raw mt19937 values, which the standard defines,
                // so the sequence is the same with every standard library.
                std::mt19937 random (static_cast<std::uint32_t> (rate)
                                     + static_cast<std::uint32_t> (channels));
                MonitorPath path;
                ReferenceMonitor reference;
                path.prepare (rate);
                reference.prepare (rate);

                auto audio = withNonFiniteSamples (signals::noise (channels == 2 ? 2 : 1, 200000, 11));
                auto expected = audio;
                // Stands here because these calls bypass run(). It must cover both the path and
                // the reference, since flushing denormals in only one of them would change bits.
                const juce::ScopedNoDenormals noDenormals;

                for (int start = 0; start < audio.getNumSamples();)
                {
                    // Between 1 and 3000 samples, cut to what is left. Blocks shorter than a ramp
                    // let a setting change while the gains are still moving.
                    const int length =
                        std::min (1 + static_cast<int> (random() % 3000), audio.getNumSamples() - start);

                    // At most one setting changes per block, and one draw in five changes nothing.
                    // Each value is drawn once and handed to both, so that they stay in step.
                    switch (random() % 5)
                    {
                        case 0:
                        {
                            // Draws 0 to 10, where 10 is out of range, so the two must also agree
                            // on ignoring it.
                            const int m = static_cast<int> (random() % 11);
                            path.setMode (m);
                            reference.setMode (m);
                            break;
                        }
                        case 1:
                        {
                            const bool d = random() % 2 == 0;
                            path.setDim (d);
                            reference.setDim (d);
                            break;
                        }
                        case 2:
                        {
                            // Mutes on one draw in four only, because long stretches of zeros
                            // would compare little.
                            const bool u = random() % 4 == 0;
                            path.setMute (u);
                            reference.setMute (u);
                            break;
                        }
                        case 3:
                        {
                            // Gives -60.0 to +12.0 dB in steps of 0.1. The inner cast to int comes
                            // before the subtraction because the generator's values are unsigned:
                            // 100 - 600 would wrap to a huge number instead of giving -500.
                            const float v =
                                static_cast<float> (static_cast<int> (random() % 721) - 600) / 10.0f;
                            path.setVolume (v);
                            reference.setVolume (v);
                            break;
                        }
                        default:
                            break;
                    }

                    auto* left = audio.getWritePointer (0) + start;
                    auto* right = audio.getWritePointer (channels - 1) + start;
                    path.process (left, right, length);
                    reference.process (expected.getWritePointer (0) + start,
                                       expected.getWritePointer (channels - 1) + start,
                                       length);
                    start += length;
                }

                EXPECT_TRUE (signals::bitIdentical (audio, expected));
            }
        }
    }

    // Each instruction set the filters run on, on the same signal and settings, gives the plain
    // reference's bits, also in blocks of one or a few samples (the wider kernels take two samples
    // at a time and finish odd ones alone).
    TEST (MonitorPath, EveryKernelSetGivesTheReferenceBits)
    {
        using vigila::KernelSet;

        for (const auto channels : { 2, 1 })
        {
            SCOPED_TRACE (testing::Message() << channels << " channel(s)");
            std::mt19937 random (static_cast<std::uint32_t> (channels));
            MonitorPath baseline, avx2;
            ReferenceMonitor reference;
            // Without a request, a path runs the widest set the processor offers.
            EXPECT_EQ (baseline.filters().kernelsInUse(), vigila::widestKernelSet());
            baseline.useKernels (KernelSet::baseline);
            avx2.useKernels (KernelSet::avx2);
            EXPECT_EQ (baseline.filters().kernelsInUse(), KernelSet::baseline);
            // A request for AVX2 yields the widest set available, which is the baseline on a
            // processor without AVX2. The comparison therefore holds on either kind of machine.
            EXPECT_EQ (avx2.filters().kernelsInUse(), vigila::widestKernelSet());

            // Applies one action to all three. The parameter is generic because the reference is
            // of another type than the two paths.
            const auto forEach = [&] (auto&& action)
            {
                action (baseline);
                action (avx2);
                action (reference);
            };
            forEach ([] (auto& path) { path.prepare (48000.0); });

            auto baselineAudio = withNonFiniteSamples (signals::noise (channels, 60000, 5));
            auto avx2Audio = baselineAudio, expected = baselineAudio;
            const juce::ScopedNoDenormals noDenormals;

            for (int start = 0; start < expected.getNumSamples();)
            {
                // One block in four has at most 9 samples and the others at most 900, so very
                // short and odd lengths turn up often.
                const auto longest = random() % 4 == 0 ? 9u : 900u;
                const int length =
                    std::min (1 + static_cast<int> (random() % longest), expected.getNumSamples() - start);

                // Settings change now and then, so that the gains also rest between ramps.
                if (random() % 4 == 0)
                {
                    // The values are drawn once, outside forEach; drawing them inside would give
                    // each path different settings. The volume runs from -15.0 to +4.9 dB.
                    const int mode = static_cast<int> (random() % 10);
                    const bool dim = random() % 3 == 0;
                    const float volume = static_cast<float> (static_cast<int> (random() % 200) - 150) / 10.0f;
                    forEach (
                        [&] (auto& path)
                        {
                            path.setMode (mode);
                            path.setDim (dim);
                            path.setVolume (volume);
                        });
                }

                // Plays the current block through one path into that path's own buffer, as
                // processing is in place and the three outputs have to stay apart.
                const auto play = [&] (auto& path, Buffer& audio) {
                    path.process (audio.getWritePointer (0) + start,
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

            // The outputs are rounded to float; the filters' double states show every bit.
            const auto sameBits = [] (const auto& a, const auto& b)
            { return std::memcmp (a.data(), b.data(), sizeof (a)) == 0; };
            // A difference in the states too small to alter a rounded output yet could still
            // surface later in a longer run.
            EXPECT_TRUE (sameBits (baseline.filters().monoSumSections(), avx2.filters().monoSumSections()));
            EXPECT_TRUE (
                sameBits (baseline.filters().channelSections (0), avx2.filters().channelSections (0)));
            EXPECT_TRUE (
                sameBits (baseline.filters().channelSections (1), avx2.filters().channelSections (1)));
        }

        // Comes after the loop so that the baseline checks run on every machine. The skip then
        // only reports that AVX2 itself was not exercised.
        if (vigila::widestKernelSet() != KernelSet::avx2)
            GTEST_SKIP() << "this processor has no AVX2: only the baseline kernels ran";
    }
} // namespace
