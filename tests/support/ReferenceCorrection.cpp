/*
 * Runs each channel through a chain of biquad sections and blends the result with the input,
 * ramping the blend when the correction is switched on or off. prepare sets the rate and clears
 * the filter histories, while installDesign swaps the coefficients that process uses.
 */
#include "ReferenceCorrection.h"

#include <cmath>

void ReferenceCorrection::setEnabled (bool on)
{
    if (on == enabled)
        return;

    enabled = on;
    const int n = vigila::rampLength (rate);
    rampLeft = n;
    // Starts from the present mix, so a switch made during a ramp does not jump: at mix 0.5 with n
    // = 100, switching off gives steps of -0.005.
    mixStep = ((on ? 1.0 : 0.0) - mix) / n;
}

void ReferenceCorrection::prepare (double sampleRate)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;

    for (auto& channel : sections)
        for (auto& section : channel)
            section.s1 = section.s2 = 0.0;

    rampLeft = 0;
    mix = enabled ? 1.0 : 0.0;
}

void ReferenceCorrection::installDesign (const vigila::EqDesign& design)
{
    live = design;

    for (auto& channel : sections)
    {
        for (int k = 0; k < vigila::maximumBands; ++k)
        {
            const auto& source = design.sections[(size_t) k];
            auto& section = channel[k];
            section.b0 = source.b0;
            section.b1 = source.b1;
            section.b2 = source.b2;
            section.a1 = source.a1;
            section.a2 = source.a2;

            // Sections still in use keep their history across a new design; unused ones are
            // cleared so that they start from silence when used again.
            if (k >= design.count)
                section.s1 = section.s2 = 0.0;
        }
    }
}

void ReferenceCorrection::process (float* left, float* right, int numSamples)
{
    if (! enabled && rampLeft == 0)
        return;

    // The same pointer twice means one channel; a second pass would filter its samples again.
    const int channels = left == right ? 1 : 2;
    float* buffers[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        if (rampLeft > 0)
        {
            --rampLeft;
            mix = rampLeft == 0 ? (enabled ? 1.0 : 0.0) : mix + mixStep;
        }

        for (int c = 0; c < channels; ++c)
        {
            double x = buffers[c][i];

            // A single NaN or infinity would stay in s1 and s2 and spoil the output that follows.
            if (! std::isfinite (x))
            {
                buffers[c][i] = 0.0f;
                x = 0.0;
            }

            double w = x * live.preampGain;

            for (int k = 0; k < live.count; ++k)
            {
                auto& s = sections[c][k];
                const double y = s.b0 * w + s.s1;
                s.s1 = s.b1 * w - s.a1 * y + s.s2;
                s.s2 = s.b2 * w - s.a2 * y;
                w = y;
            }

            buffers[c][i] = (float) ((w - x) * mix + x);
        }
    }
}
