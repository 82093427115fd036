/*
 * Filters a buffer through a chain of second-order sections built from a curve and crossfades the
 * result with the unfiltered signal, so switching on or off makes no jump. A curve is first turned
 * into a design, which is then installed into the sections; processing reads the installed count,
 * gain and coefficients and carries the filter states from one call to the next. Stereo runs both
 * channels together in pairs, through short stack buffers and a table of loops chosen by
 * instruction set. Mono unpacks the left lane and runs it with plain doubles. Both paths share the
 * same mix ramp, whose length comes from the rate given to prepare.
 */
#include "engine/CorrectionEq.h"

#include <algorithm>
#include <cmath>

namespace vigila
{
    namespace
    {
        // The size of the dry and wet stack buffers, so processing needs no allocation whatever
        // the host's block size: 300 samples run as 128, 128 and 44.
        constexpr int chunkSize = 128;

        // Runs `count` consecutive sections over a stretch of samples in place, their states held
        // in registers; each sample still goes through the sections in order.
        template <size_t count>
        void runCascade (BiquadPair* chain, DoublePair* samples, int numSamples) noexcept
        {
            // Working on a local copy spares the compiler from assuming that each write to samples
            // may have changed the chain.
            std::array<BiquadPair, count> local;
            std::copy_n (chain, count, local.begin());

            for (int i = 0; i < numSamples; ++i)
            {
                auto value = samples[i];

                for (auto& section : local)
                    value = section.process (value);

                samples[i] = value;
            }

            // Without this copy the next stretch would start from the states of the previous one
            // and the signal would jump.
            std::copy_n (local.begin(), count, chain);
        }

        // Any number of sections, four at a time.
        void runSections (BiquadPair* chain, int count, DoublePair* samples, int numSamples) noexcept
        {
            // Each group runs over the whole stretch before the next group starts. That is
            // equivalent to going sample by sample, because a section needs only the output of the
            // one before it. Ten sections run as 4, 4 and 2; a count of 0 leaves the samples as
            // they are.
            for (int k = 0; k < count; k += 4)
            {
                switch (std::min (4, count - k))
                {
                    case 1:
                        runCascade<1> (chain + k, samples, numSamples);
                        break;
                    case 2:
                        runCascade<2> (chain + k, samples, numSamples);
                        break;
                    case 3:
                        runCascade<3> (chain + k, samples, numSamples);
                        break;
                    default:
                        runCascade<4> (chain + k, samples, numSamples);
                        break;
                }
            }
        }

#if VIGILA_AVX2
        // How many samples the second half of a split cascade runs behind the first: enough for the
        // first half to have finished a sample before the second half needs it.
        constexpr int splitLag = 4;

        enum class Halves
        {
            first,
            both,
            second
        };

        // One step of a split cascade: the sections split in two halves that run side by side, the
        // first half (after a lone section at the front when the count is odd) in the low lanes on
        // `ahead`, the second half in the high lanes on `behind`, a sample the first half finished
        // splitLag steps before. At the edges of a stretch only one half runs.
        template <Halves halves, size_t quads, bool odd>
        VIGILA_AVX2_TARGET inline void splitStep (BiquadPair& lone,
                                                  std::array<BiquadQuad, quads>& sections,
                                                  DoublePair& ahead,
                                                  DoublePair& behind) noexcept
        {
            auto first = ahead;

            // The lone section comes before both halves in the chain. It is skipped when only the
            // second half runs, since those samples have already been through it.
            if constexpr (odd && halves != Halves::second)
                first = lone.process (first);

            // A lane with nothing to run takes the other half's sample, so it computes on a finite value.
            auto value = DoubleQuad::of (halves == Halves::second ? behind : first,
                                         halves == Halves::first ? first : behind);

            for (auto& section : sections)
            {
                // The one-sided calls serve the edges of a stretch, where the other lane carries
                // only a filler sample that must not count as input to its sections.
                if constexpr (halves == Halves::both)
                    value = section.process (value);
                else if constexpr (halves == Halves::first)
                    value = section.processLow (value);
                else
                    value = section.processHigh (value);
            }

            // Only a half that ran writes its sample back. At the edges ahead and behind are the
            // same sample, so storing both lanes would overwrite the result with the filler's.
            if constexpr (halves != Halves::second)
                ahead = value.low();

            if constexpr (halves != Halves::first)
                behind = value.high();
        }

        // Runs `2 * quads` sections, plus one when `odd`, over a stretch of samples in place, their
        // states in registers: the first half alone on the first samples, then both halves, then
        // the second half alone on the last samples. Every section sees every sample in order.
        template <size_t quads, bool odd>
        VIGILA_AVX2_TARGET void
        runSplitCascade (BiquadPair* chain, DoublePair* samples, int numSamples) noexcept
        {
            constexpr size_t lead = odd ? 1 : 0;
            // With five sections, quads is 2 and lead is 1: section 0 runs alone, sections 1 and 2
            // take the low lanes, and 3 and 4 the high lanes. Each quad therefore pairs a section
            // with the one `quads` places further on.
            constexpr size_t firstHalf = lead + quads;
            // For an even count this is a mere placeholder: no step runs it and it is not stored
            // back, because section 0 then lives in the first quad.
            auto lone = chain[0];
            std::array<BiquadQuad, quads> sections;

            for (size_t q = 0; q < quads; ++q)
                sections[q] = BiquadQuad::load (chain[lead + q], chain[firstHalf + q]);

            // With 128 samples, the first half runs alone on 0 to 3, then on 4 to 127 while the
            // second half handles 0 to 123, and the second half finishes 124 to 127. With only 3
            // samples the edge is 3, the middle loop does not run, and each half goes over all
            // three in turn.
            const int edge = std::min (splitLag, numSamples);

            for (int t = 0; t < edge; ++t)
                splitStep<Halves::first, quads, odd> (lone, sections, samples[t], samples[t]);

            for (int t = splitLag; t < numSamples; ++t)
                splitStep<Halves::both, quads, odd> (lone, sections, samples[t], samples[t - splitLag]);

            for (int t = numSamples - edge; t < numSamples; ++t)
                splitStep<Halves::second, quads, odd> (lone, sections, samples[t], samples[t]);

            if constexpr (odd)
                chain[0] = lone;

            for (size_t q = 0; q < quads; ++q)
                sections[q].storeState (chain[lead + q], chain[firstHalf + q]);
        }

        // The section count is a template argument, so each count needs its own case. None or one
        // cannot be split in halves and takes the plain loop. The default runs exactly twelve
        // sections, whatever the count, so raising maximumBands beyond twelve needs further cases
        // here.
        VIGILA_AVX2_TARGET void
        runSplitSections (BiquadPair* chain, int count, DoublePair* samples, int numSamples) noexcept
        {
            switch (count)
            {
                case 0:
                case 1:
                    runSections (chain, count, samples, numSamples);
                    break;
                case 2:
                    runSplitCascade<1, false> (chain, samples, numSamples);
                    break;
                case 3:
                    runSplitCascade<1, true> (chain, samples, numSamples);
                    break;
                case 4:
                    runSplitCascade<2, false> (chain, samples, numSamples);
                    break;
                case 5:
                    runSplitCascade<2, true> (chain, samples, numSamples);
                    break;
                case 6:
                    runSplitCascade<3, false> (chain, samples, numSamples);
                    break;
                case 7:
                    runSplitCascade<3, true> (chain, samples, numSamples);
                    break;
                case 8:
                    runSplitCascade<4, false> (chain, samples, numSamples);
                    break;
                case 9:
                    runSplitCascade<4, true> (chain, samples, numSamples);
                    break;
                case 10:
                    runSplitCascade<5, false> (chain, samples, numSamples);
                    break;
                case 11:
                    runSplitCascade<5, true> (chain, samples, numSamples);
                    break;
                default:
                    runSplitCascade<6, false> (chain, samples, numSamples);
                    break;
            }
        }
#endif

        // Non-finite samples are filtered as silence, so the states stay finite.
        void readDryAndWet (const float* left,
                            const float* right,
                            int numSamples,
                            DoublePair preampGain,
                            DoublePair* dry,
                            DoublePair* wet) noexcept
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // The dry sample is cleaned as well as the wet one, because the crossfade adds it
                // back: a NaN there would reach the output at any mix. The preamp gain goes to the
                // wet side only, so the signal keeps its level when the correction is faded out.
                dry[i] = DoublePair::of (left[i], right[i]).finiteOrZero();
                wet[i] = dry[i] * preampGain;
            }
        }

        // The crossfade at a settled mix.
        void writeMix (const DoublePair* dry,
                       const DoublePair* wet,
                       DoublePair mix,
                       int numSamples,
                       float* left,
                       float* right) noexcept
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // A mix of 0 gives exactly the dry sample. With dry 0.5, wet 0.3 and mix 0.25 the
                // result is 0.45.
                const auto out = (wet[i] - dry[i]) * mix + dry[i];
                out.storeAsFloats (left + i, right + i);
            }
        }

#if VIGILA_AVX2
        // The same operations as readDryAndWet and writeMix, two samples at a time.
        VIGILA_AVX2_TARGET void readDryAndWetInQuads (const float* left,
                                                      const float* right,
                                                      int numSamples,
                                                      DoublePair preampGain,
                                                      DoublePair* dry,
                                                      DoublePair* wet) noexcept
        {
            const auto gain = DoubleQuad::both (preampGain);
            int i = 0;

            // The test on i + 1 keeps the two-sample load inside the buffer.
            for (; i + 1 < numSamples; i += 2)
            {
                const auto input = DoubleQuad::loadFloats (left + i, right + i).finiteOrZero();
                input.storePairs (dry + i);
                (input * gain).storePairs (wet + i);
            }

            // Handles the last sample of an odd length; with 5 samples the loop above covers 0 to
            // 3 and this call covers 4. For an even length it gets a count of 0 and does nothing.
            readDryAndWet (left + i, right + i, numSamples - i, preampGain, dry + i, wet + i);
        }

        VIGILA_AVX2_TARGET void writeMixInQuads (const DoublePair* dry,
                                                 const DoublePair* wet,
                                                 DoublePair mix,
                                                 int numSamples,
                                                 float* left,
                                                 float* right) noexcept
        {
            const auto mixes = DoubleQuad::both (mix);
            int i = 0;

            for (; i + 1 < numSamples; i += 2)
            {
                const auto dryPairs = DoubleQuad::loadPairs (dry + i);
                const auto out = (DoubleQuad::loadPairs (wet + i) - dryPairs) * mixes + dryPairs;
                out.storeAsFloats (left + i, right + i);
            }

            // As in the reading loop, an odd last sample is left to the one-sample version.
            writeMix (dry + i, wet + i, mix, numSamples - i, left + i, right + i);
        }
#endif

        // The stereo stage's three loops on one instruction set.
        struct StereoKernels
        {
            void (*readDryAndWet) (const float*,
                                   const float*,
                                   int,
                                   DoublePair,
                                   DoublePair*,
                                   DoublePair*) noexcept;
            void (*runSections) (BiquadPair*, int, DoublePair*, int) noexcept;
            void (*writeMix) (const DoublePair*, const DoublePair*, DoublePair, int, float*, float*) noexcept;
        };

        // Does not check the processor itself: whoever chooses the set must know that the machine
        // can run it. A build without VIGILA_AVX2 ignores the argument and has only the baseline.
        // The tables are static, so the returned reference stays valid.
        const StereoKernels& stereoKernels ([[maybe_unused]] KernelSet set) noexcept
        {
#if VIGILA_AVX2
            static constexpr StereoKernels avx2{ readDryAndWetInQuads, runSplitSections, writeMixInQuads };

            if (set == KernelSet::avx2)
                return avx2;
#endif
            static constexpr StereoKernels baseline{ readDryAndWet, runSections, writeMix };
            return baseline;
        }
    } // namespace

    EqDesign designCurve (const Curve& curve, double sampleRate)
    {
        // A missing or negative rate falls back to 48000 Hz, as in prepare, so the band design
        // never divides by zero.
        const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
        EqDesign design;
        // Bands beyond maximumBands are dropped from the end of the curve.
        design.count = static_cast<int> (std::min (curve.bands.size(), static_cast<size_t> (maximumBands)));

        for (size_t k = 0; k < static_cast<size_t> (design.count); ++k)
            designBand (design.sections[k], curve.bands[k], rate);

        // Decibels to linear gain: a preamp of -6 dB gives about 0.501.
        design.preampGain = std::pow (10.0, curve.preamp / 20.0);
        return design;
    }

    // The filter states are not cleared here. After a rest the sections resume from where they
    // stopped, while the mix is still close to 0.
    void CorrectionEq::setEnabled (bool on) noexcept
    {
        // Repeating the current setting must not restart a ramp under way.
        if (on == enabled)
            return;

        enabled = on;
        const int length = rampLength (sampleRate);
        rampSamplesLeft = length;
        // The step starts from the present mix, not from the opposite end, so a change of mind
        // halfway does not jump. Switched off at a mix of 0.5 at 48000 Hz, it goes down by 0.5 /
        // 960 per sample. The length is at least 1, so the division is valid.
        mixStep = ((on ? 1.0 : 0.0) - mix) / length;
    }

    // Starts afresh: silent states and no ramp, with the mix directly at its end value. The
    // coefficients stay as installed, and they belong to the rate they were designed for, so a new
    // rate also calls for a new design.
    void CorrectionEq::prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;

        for (auto& section : sections)
            section.s1 = section.s2 = DoublePair::both (0.0);

        rampSamplesLeft = 0;
        mix = enabled ? 1.0 : 0.0;
    }

    // Replaces the coefficients but keeps the states of the sections in use, so a curve can change
    // during playback without the filters restarting from silence. Nothing here locks, so it must
    // not overlap with a call to process.
    void CorrectionEq::installDesign (const EqDesign& design) noexcept
    {
        live = design;

        for (size_t k = 0; k < sections.size(); ++k)
        {
            const auto& source = design.sections[k];
            auto& section = sections[k];
            section.b0 = DoublePair::both (source.b0);
            section.b1 = DoublePair::both (source.b1);
            section.b2 = DoublePair::both (source.b2);
            section.a1 = DoublePair::both (source.a1);
            section.a2 = DoublePair::both (source.a2);

            // A section that falls out of use is emptied, so that a later, longer curve does not
            // wake it with the remains of old audio.
            if (static_cast<int> (k) >= design.count)
                section.s1 = section.s2 = DoublePair::both (0.0);
        }
    }

    Biquad CorrectionEq::channelSection (int channel, int k) const noexcept
    {
        // Returns a copy, with channel 0 as the left; k is not checked and must be below
        // maximumBands.
        return sections[static_cast<size_t> (k)].lane (channel);
    }

    // After switching off, rampSamplesLeft stays above 0 until the fade is over, so the filters go
    // on running through it and the early return applies only afterwards.
    void CorrectionEq::process (float* left, float* right, int numSamples) noexcept
    {
        // Off and settled: the buffer is not touched and the filters rest.
        if (! enabled && rampSamplesLeft == 0)
            return;

        // The same pointer given twice means a single channel. The stereo path would filter it
        // twice and store both results in the same place.
        if (left == right)
            processMono (left, numSamples);
        else
            processStereo (left, right, numSamples);
    }

    // Called once per sample, before the mix is used. The last step assigns the target instead of
    // adding to it: a ramp of 960 makes 959 additions and then lands on exactly 0 or 1, with no
    // rounding error left in the settled mix.
    void CorrectionEq::advanceRamp() noexcept
    {
        if (rampSamplesLeft > 0)
        {
            if (--rampSamplesLeft == 0)
                mix = enabled ? 1.0 : 0.0;
            else
                mix += mixStep;
        }
    }

    void CorrectionEq::processStereo (float* left, float* right, int numSamples) noexcept
    {
        DoublePair dry[chunkSize], wet[chunkSize];
        const auto preampGain = DoublePair::both (live.preampGain);
        const auto& run = stereoKernels (kernels);

        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const int length = std::min (chunkSize, numSamples - start);
            float* chunkLeft = left + start;
            float* chunkRight = right + start;
            // The output overwrites the input buffer, so the dry signal has to be copied before
            // the mix is written.
            run.readDryAndWet (chunkLeft, chunkRight, length, preampGain, dry, wet);
            run.runSections (sections.data(), live.count, wet, length);

            // Settled, the mix stays the same over the whole stretch.
            if (rampSamplesLeft == 0)
            {
                run.writeMix (dry, wet, DoublePair::both (mix), length, chunkLeft, chunkRight);
                continue;
            }

            // If 40 samples of ramp remain, the first 40 of the chunk move the mix and the other
            // 88 use the settled value, as advanceRamp then does nothing. The next chunk takes the
            // shorter way above.
            for (int i = 0; i < length; ++i)
            {
                advanceRamp();
                const auto out = (wet[i] - dry[i]) * DoublePair::both (mix) + dry[i];
                out.storeAsFloats (chunkLeft + i, chunkRight + i);
            }
        }
    }

    // A mono bus runs the left channel's sections only.
    void CorrectionEq::processMono (float* samples, int numSamples) noexcept
    {
        std::array<Biquad, maximumBands> chain;

        // Lane 0 holds the left channel. The right lane's states are neither read nor advanced in
        // mono.
        for (size_t k = 0; k < chain.size(); ++k)
            chain[k] = sections[k].lane (0);

        const auto count = static_cast<size_t> (live.count);

        for (int i = 0; i < numSamples; ++i)
        {
            advanceRamp();
            // The cleaned value serves as both the filter's input and the dry side of the mix.
            const double x = std::isfinite (samples[i]) ? static_cast<double> (samples[i]) : 0.0;
            double wet = x * live.preampGain;

            for (size_t k = 0; k < count; ++k)
                wet = chain[k].process (wet);

            samples[i] = static_cast<float> ((wet - x) * mix + x);
        }

        // The states must go back for the next call to continue from them. Sections past the count
        // did not run and return unchanged.
        for (size_t k = 0; k < chain.size(); ++k)
            sections[k].setLaneState (0, chain[k]);
    }
} // namespace vigila
