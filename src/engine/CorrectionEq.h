#pragma once

#include "curves/Curve.h"
#include "engine/DoubleQuad.h"

#include <array>

namespace vigila
{
    // One complete correction coefficient set, copied by value between threads.
    struct EqDesign
    {
        std::array<Biquad, maximumBands> sections{}; // coefficients only; states stay 0
        int count = 0;                               // sections in use
        double preampGain = 1.0;
    };

    // The first twelve bands designed for a rate (48000 Hz when the rate is 0 or less).
    EqDesign designCurve (const Curve& curve, double sampleRate);

    // The headphone correction on the audio thread: up to twelve sections per channel after a
    // preamp, crossfaded with the dry signal over 20 ms when switched on or off. Off and settled,
    // it does not touch the buffer. No allocation, no locks, no JUCE.
    class CorrectionEq
    {
    public:
        void setEnabled (bool on) noexcept;
        void prepare (double newSampleRate) noexcept;

        // Takes a new coefficient set. Sections still in use keep their state, so a changed
        // curve takes effect without a click; sections no longer in use are cleared.
        void installDesign (const EqDesign& design) noexcept;

        // In place; left and right may be the same channel (a mono bus).
        void process (float* left, float* right, int numSamples) noexcept;

        bool isEnabled() const noexcept { return enabled; }
        bool isRamping() const noexcept { return rampSamplesLeft > 0; }
        double getMix() const noexcept { return mix; }
        const EqDesign& liveDesign() const noexcept { return live; }

        // A channel's section k with its coefficients and state (channel 0 left, 1 right).
        Biquad channelSection (int channel, int k) const noexcept;

        // AVX2 when the processor has it; a test may ask for the baseline. Not while a block runs.
        void useKernels (KernelSet wanted) noexcept { kernels = availableKernelSet (wanted); }
        KernelSet kernelsInUse() const noexcept { return kernels; }

    private:
        void processStereo (float* left, float* right, int numSamples) noexcept;
        void processMono (float* samples, int numSamples) noexcept;
        void advanceRamp() noexcept;

        EqDesign live;
        // Section k of the left channel in lane 0 and of the right channel in lane 1.
        std::array<BiquadPair, maximumBands> sections{};
        double sampleRate = 48000.0;
        double mix = 0.0;
        double mixStep = 0.0;
        int rampSamplesLeft = 0;
        bool enabled = false;
        KernelSet kernels = widestKernelSet();
    };
} // namespace vigila
