/*
 * Splits a short stretch of stereo samples into mids and highs per channel, and lows and a
 * small-speaker band from the mono sum. design must come before run: until then every section
 * passes its input unchanged. run takes one of two paths that do the same operations on the same
 * member sections, so successive stretches may take different paths without a jump.
 */
#include "engine/MonitorFilters.h"

#include <cmath>

namespace vigila
{
    namespace
    {
        Biquad designed (double sampleRate, double frequencyHz, double q, bool highPass) noexcept
        {
            Biquad section;
            designPass (section, sampleRate, frequencyHz, q, highPass);
            return section;
        }
    } // namespace

    void MonitorFilters::design (double sampleRate) noexcept
    {
        // A section's gain at its corner equals its Q, so two in a row give 0.7071 * 0.7071 = 0.5
        // there, and the low-pass and high-pass sides of a crossover add up to 1.
        const double butterworthQ = std::sqrt (0.5);
        const auto lowPass120 = designed (sampleRate, 120.0, butterworthQ, false);
        const auto highPass120 = designed (sampleRate, 120.0, butterworthQ, true);
        const auto lowPass5k = designed (sampleRate, 5000.0, butterworthQ, false);
        const auto highPass5k = designed (sampleRate, 5000.0, butterworthQ, true);

        // Loading replaces the states along with the coefficients, so a call in mid-stream drops
        // what the filters remember.
        mids[0] = mids[1] = BiquadPair::load (highPass120, highPass120);
        mids[2] = mids[3] = BiquadPair::load (lowPass5k, lowPass5k);
        highs[0] = highs[1] = BiquadPair::load (highPass5k, highPass5k);
        // The two Q values differ but multiply to 0.7071, which puts the pair 3 dB down at 200 Hz.
        lowsSmall[0] = BiquadPair::load (lowPass120, designed (sampleRate, 200.0, 0.5412, true));
        lowsSmall[1] = BiquadPair::load (lowPass120, designed (sampleRate, 200.0, 1.3066, true));

        // The free lane runs a section that outputs nothing; its result is never used.
        Biquad silent;
        silent.b0 = 0.0;
        smallLast = BiquadPair::load (silent, lowPass5k);
    }

    void MonitorFilters::run (const float* left, const float* right, int numSamples, Bands& bands) noexcept
    {
#if VIGILA_AVX2
        if (kernels == KernelSet::avx2)
        {
            runQuads (left, right, numSamples, bands);
            return;
        }
#endif

        runPairs (left, right, numSamples, bands);
    }

    // numSamples may be at most chunkSize, the length of the arrays in bands. Non-finite samples
    // must go before filtering, since the feedback would keep a NaN in the states for good.
    void
    MonitorFilters::runPairs (const float* left, const float* right, int numSamples, Bands& bands) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            bands.inputs[i] = DoublePair::of (left[i], right[i]).finiteOrZero();

        // Local copies, so that the compiler can hold the states in registers over the loop.
        auto m0 = mids[0], m1 = mids[1], m2 = mids[2], m3 = mids[3];

        for (int i = 0; i < numSamples; ++i)
            bands.mids[i] = m3.process (m2.process (m1.process (m0.process (bands.inputs[i]))));

        mids[0] = m0, mids[1] = m1, mids[2] = m2, mids[3] = m3;

        auto h0 = highs[0], h1 = highs[1], l0 = lowsSmall[0], l1 = lowsSmall[1], last = smallLast;

        for (int i = 0; i < numSamples; ++i)
        {
            bands.highs[i] = h1.process (h0.process (bands.inputs[i]));
            // Both lanes get the average: left 0.5 and right 0.25 give 0.375 twice, one for the
            // lows and one for the small speaker.
            const auto monoSum = bands.inputs[i].sumOfLanes() * DoublePair::both (0.5);
            const auto lowsAndSmall = l1.process (l0.process (monoSum));
            // The lows are complete after two sections, so lane 0 skips the last one; only lane 1
            // takes its 5 kHz low-pass.
            bands.lowsSmall[i] = DoublePair::blend (lowsAndSmall, last.process (lowsAndSmall));
        }

        highs[0] = h0, highs[1] = h1, lowsSmall[0] = l0, lowsSmall[1] = l1, smallLast = last;
    }

#if VIGILA_AVX2
    // Four chains in one register: the mids' first two sections beside the highs', then the mids'
    // last two beside the mono sum's lows and small speaker. One pass, every state in registers.
    VIGILA_AVX2_TARGET void
    MonitorFilters::runQuads (const float* left, const float* right, int numSamples, Bands& bands) noexcept
    {
        int read = 0;

        // Stops before a lone last frame so as not to read past the end: with 5 samples this loads
        // 0-1 and 2-3, and the next loop takes 4.
        for (; read + 1 < numSamples; read += 2)
            DoubleQuad::loadFloats (left + read, right + read)
                .finiteOrZero()
                .storePairs (bands.inputs + read);

        for (; read < numSamples; ++read)
            bands.inputs[read] = DoublePair::of (left[read], right[read]).finiteOrZero();

        auto midsHighs0 = BiquadQuad::load (mids[0], highs[0]);
        auto midsHighs1 = BiquadQuad::load (mids[1], highs[1]);
        auto midsLowsSmall0 = BiquadQuad::load (mids[2], lowsSmall[0]);
        auto midsLowsSmall1 = BiquadQuad::load (mids[3], lowsSmall[1]);
        auto last = smallLast;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto input = bands.inputs[i];
            const auto midsHighs = midsHighs1.process (midsHighs0.process (DoubleQuad::of (input, input)));
            bands.highs[i] = midsHighs.high();

            const auto monoSum = input.sumOfLanes() * DoublePair::both (0.5);
            // The low pair carries the mids on from their high-passes to their low-passes. The
            // high pair's highs are already stored, so the mono sum takes their place.
            const auto midsLowsSmall =
                midsLowsSmall1.process (midsLowsSmall0.process (midsHighs.withHigh (monoSum)));
            bands.mids[i] = midsLowsSmall.low();

            const auto lowsAndSmall = midsLowsSmall.high();
            bands.lowsSmall[i] = DoublePair::blend (lowsAndSmall, last.process (lowsAndSmall));
        }

        // Only the states go back, as the coefficients have not changed; the next stretch
        // continues from them on either path.
        midsHighs0.storeState (mids[0], highs[0]);
        midsHighs1.storeState (mids[1], highs[1]);
        midsLowsSmall0.storeState (mids[2], lowsSmall[0]);
        midsLowsSmall1.storeState (mids[3], lowsSmall[1]);
        smallLast = last;
    }
#endif

    std::array<Biquad, 5> MonitorFilters::monoSumSections() const noexcept
    {
        return { lowsSmall[0].lane (0),
                 lowsSmall[1].lane (0),
                 lowsSmall[0].lane (1),
                 lowsSmall[1].lane (1),
                 smallLast.lane (1) };
    }

    // Channel 0 reads the left lane; any other value reads the right.
    std::array<Biquad, 6> MonitorFilters::channelSections (int channel) const noexcept
    {
        return { mids[0].lane (channel), mids[1].lane (channel),  mids[2].lane (channel),
                 mids[3].lane (channel), highs[0].lane (channel), highs[1].lane (channel) };
    }
} // namespace vigila
