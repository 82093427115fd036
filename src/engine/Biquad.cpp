/*
 * Computes normalised low-pass and high-pass coefficients, and the length in samples of a ramp.
 */
#include "engine/Biquad.h"

#include <algorithm>
#include <cmath>

namespace vigila
{
    void designPass (Biquad& section, double sampleRate, double frequencyHz, double q, bool highPass) noexcept
    {
        // The cap keeps w0 below pi, where the sine and so alpha stay positive for a positive q:
        // at 48000 Hz, a request for 30000 Hz is designed at 21600.
        const double f = std::min (frequencyHz, 0.45 * sampleRate);
        const double w0 = 6.283185307179586 * f / sampleRate;
        const double c = std::cos (w0);
        const double alpha = std::sin (w0) / (2.0 * q);
        const double a0 = 1.0 + alpha;

        if (highPass)
        {
            section.b0 = section.b2 = (1.0 + c) * 0.5 / a0;
            section.b1 = -(1.0 + c) / a0;
        }
        else
        {
            section.b0 = section.b2 = (1.0 - c) * 0.5 / a0;
            section.b1 = (1.0 - c) / a0;
        }

        section.a1 = -2.0 * c / a0;
        section.a2 = (1.0 - alpha) / a0;
        section.clearState();
    }

    int rampLength (double sampleRate) noexcept
    {
        // 48000 Hz gives 960 samples.
        return std::max (1, static_cast<int> (std::lround (0.02 * sampleRate)));
    }
} // namespace vigila
