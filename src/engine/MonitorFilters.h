#pragma once

#include "engine/DoubleQuad.h"

#include <array>

namespace vigila
{
    // The monitor path's seventeen sections, kept in pairs so that the left and right chains
    // (and the lows and small-speaker chains on the mono sum) run side by side:
    //   lows          low-pass 120 Hz twice (Linkwitz-Riley), on the mono sum
    //   small speaker high-pass 200 Hz (4th-order Butterworth), low-pass 5 kHz, on the mono sum
    //   mids          high-pass 120 Hz twice, low-pass 5 kHz twice (Linkwitz-Riley), per channel
    //   highs         high-pass 5 kHz twice (Linkwitz-Riley), per channel
    // Runs on the audio thread: no allocation, no locks.
    class MonitorFilters
    {
    public:
        // The filters run over stretches of at most this many samples, with their states held
        // in registers; each sample still sees the same operations in the same order.
        static constexpr int chunkSize = 64;

        struct Bands
        {
            DoublePair inputs[chunkSize];    // a | b, non-finite samples as 0
            DoublePair mids[chunkSize];      // left | right
            DoublePair highs[chunkSize];     // left | right
            DoublePair lowsSmall[chunkSize]; // lows | small speaker
        };

        // Designs every section for the rate and clears every state.
        void design (double sampleRate) noexcept;

        // Every chain on every sample, whatever the mode, so that a later mode change finds
        // its filters already settled. Reads every input before the caller writes anything.
        void run (const float* left, const float* right, int numSamples, Bands& bands) noexcept;

        // The sections as plain biquads: lows (2) then small speaker (3); mids (4) then highs (2).
        std::array<Biquad, 5> monoSumSections() const noexcept;
        std::array<Biquad, 6> channelSections (int channel) const noexcept;

        // AVX2 when the processor has it; a test may ask for the baseline. Not while a block runs.
        void useKernels (KernelSet wanted) noexcept { kernels = availableKernelSet (wanted); }
        KernelSet kernelsInUse() const noexcept { return kernels; }

    private:
        void runPairs (const float* left, const float* right, int numSamples, Bands& bands) noexcept;
#if VIGILA_AVX2
        VIGILA_AVX2_TARGET void
        runQuads (const float* left, const float* right, int numSamples, Bands& bands) noexcept;
#endif

        BiquadPair mids[4];      // left | right
        BiquadPair highs[2];     // left | right
        BiquadPair lowsSmall[2]; // lows | small speaker
        BiquadPair smallLast;    // a silent section | the small speaker's low-pass
        KernelSet kernels = widestKernelSet();
    };
} // namespace vigila
