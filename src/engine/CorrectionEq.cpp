#include "engine/CorrectionEq.h"

#include <algorithm>
#include <cmath>

namespace vigila
{
    namespace
    {
        constexpr int chunkSize = 64;

        // Runs `count` consecutive sections over a stretch of samples in place, their states held
        // in registers; each sample still goes through the sections in order.
        template <size_t count>
        void runCascade (BiquadPair* chain, DoublePair* samples, int numSamples) noexcept
        {
            std::array<BiquadPair, count> local;
            std::copy_n (chain, count, local.begin());

            for (int i = 0; i < numSamples; ++i)
            {
                auto value = samples[i];

                for (auto& section : local)
                    value = section.process (value);

                samples[i] = value;
            }

            std::copy_n (local.begin(), count, chain);
        }
    } // namespace

    EqDesign designCurve (const Curve& curve, double sampleRate)
    {
        const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
        EqDesign design;
        design.count = static_cast<int> (std::min (curve.bands.size(), static_cast<size_t> (maximumBands)));

        for (size_t k = 0; k < static_cast<size_t> (design.count); ++k)
            designBand (design.sections[k], curve.bands[k], rate);

        design.preampGain = std::pow (10.0, curve.preamp / 20.0);
        return design;
    }

    void CorrectionEq::setEnabled (bool on) noexcept
    {
        if (on == enabled)
            return;

        enabled = on;
        const int length = rampLength (sampleRate);
        rampSamplesLeft = length;
        mixStep = ((on ? 1.0 : 0.0) - mix) / length;
    }

    void CorrectionEq::prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;

        for (auto& section : sections)
            section.s1 = section.s2 = DoublePair::both (0.0);

        rampSamplesLeft = 0;
        mix = enabled ? 1.0 : 0.0;
    }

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

            if (static_cast<int> (k) >= design.count)
                section.s1 = section.s2 = DoublePair::both (0.0);
        }
    }

    Biquad CorrectionEq::channelSection (int channel, int k) const noexcept
    {
        return sections[static_cast<size_t> (k)].lane (channel);
    }

    void CorrectionEq::process (float* left, float* right, int numSamples) noexcept
    {
        // Off and settled: the buffer is not touched and the filters rest.
        if (! enabled && rampSamplesLeft == 0)
            return;

        if (left == right)
            processMono (left, numSamples);
        else
            processStereo (left, right, numSamples);
    }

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

        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const int length = std::min (chunkSize, numSamples - start);
            float* chunkLeft = left + start;
            float* chunkRight = right + start;

            // Non-finite samples are filtered as silence, so the states stay finite.
            for (int i = 0; i < length; ++i)
            {
                dry[i] = DoublePair::of (chunkLeft[i], chunkRight[i]).finiteOrZero();
                wet[i] = dry[i] * preampGain;
            }

            for (int k = 0; k < live.count; k += 4)
            {
                auto* chain = sections.data() + k;

                switch (std::min (4, live.count - k))
                {
                    case 1:
                        runCascade<1> (chain, wet, length);
                        break;
                    case 2:
                        runCascade<2> (chain, wet, length);
                        break;
                    case 3:
                        runCascade<3> (chain, wet, length);
                        break;
                    default:
                        runCascade<4> (chain, wet, length);
                        break;
                }
            }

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

        for (size_t k = 0; k < chain.size(); ++k)
            chain[k] = sections[k].lane (0);

        const auto count = static_cast<size_t> (live.count);

        for (int i = 0; i < numSamples; ++i)
        {
            advanceRamp();
            const double x = std::isfinite (samples[i]) ? static_cast<double> (samples[i]) : 0.0;
            double wet = x * live.preampGain;

            for (size_t k = 0; k < count; ++k)
                wet = chain[k].process (wet);

            samples[i] = static_cast<float> ((wet - x) * mix + x);
        }

        for (size_t k = 0; k < chain.size(); ++k)
            sections[k].setLaneState (0, chain[k]);
    }
} // namespace vigila
