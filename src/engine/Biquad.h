#pragma once

namespace vigila
{
    // One second-order section in transposed direct form II, in double precision.
    // Coefficients are already divided by a0. Runs on the audio thread: plain data, no
    // allocation, cheap to copy.
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double s1 = 0.0, s2 = 0.0;

        double process (double x) noexcept
        {
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }

        void clearState() noexcept { s1 = s2 = 0.0; }
    };

    // The cookbook low-pass or high-pass (bilinear transform) for a rate; clears the state.
    // Frequencies above 0.45 x the rate are designed at 0.45 x the rate.
    void
    designPass (Biquad& section, double sampleRate, double frequencyHz, double q, bool highPass) noexcept;

    // Samples over which every gain or wet/dry change runs: 20 ms, at least one sample.
    int rampLength (double sampleRate) noexcept;
} // namespace vigila
