/*
 * Mixes two outputs from the left and right inputs and four filtered signals, weighted by eight
 * gains that the mode selects and that volume, dim and mute scale. A changed setting makes
 * retarget work out new gains, and process ramps to them sample by sample. prepare designs the
 * filters for the rate and puts the gains in place without a ramp.
 */
#include "ReferenceMonitor.h"

#include <cmath>

namespace
{
    // One row per mode. Columns 0 and 1 weigh the left and right input into the left output, 2 and
    // 3 into the right; 4 to 7 weigh lows, small, mids and highs. Row 2 sends half the difference
    // to both sides: inputs 1 and 0.5 give 0.25.
    const double matrix[10][8] = {
        { 1, 0, 0, 1, 0, 0, 0, 0 }, { 0.5, 0.5, 0.5, 0.5, 0, 0, 0, 0 }, { 0.5, -0.5, 0.5, -0.5, 0, 0, 0, 0 },
        { 0, 1, 1, 0, 0, 0, 0, 0 }, { 1, 0, 1, 0, 0, 0, 0, 0 },         { 0, 1, 0, 1, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 1, 0, 0, 0 }, { 0, 0, 0, 0, 0, 1, 0, 0 },         { 0, 0, 0, 0, 0, 0, 1, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 1 },
    };

    // One step of a biquad in transposed direct form II. s1 is updated first because it needs the
    // old s2.
    double run (vigila::Biquad& s, double x)
    {
        const double y = s.b0 * x + s.s1;
        s.s1 = s.b1 * x - s.a1 * y + s.s2;
        s.s2 = s.b2 * x - s.a2 * y;
        return y;
    }
} // namespace

void ReferenceMonitor::setMode (int index)
{
    // An index outside the table is ignored, and choosing the current mode again does not restart
    // the ramp.
    if (index != mode && index >= 0 && index < 10)
    {
        mode = index;
        retarget();
    }
}

void ReferenceMonitor::setDim (bool on)
{
    if (on != dim)
    {
        dim = on;
        retarget();
    }
}

void ReferenceMonitor::setMute (bool on)
{
    if (on != mute)
    {
        mute = on;
        retarget();
    }
}

void ReferenceMonitor::setVolume (float volumeDb)
{
    if (volumeDb != volume)
    {
        volume = volumeDb;
        retarget();
    }
}

void ReferenceMonitor::retarget()
{
    // Dim adds -20 dB to the volume: with a volume of 0 the gain is 0.1, and with -6 about 0.05.
    const float d = (dim ? -20.0f : 0.0f) + volume;
    const double g = mute ? 0.0 : std::pow (10.0, (double) d / 20.0);
    const int n = vigila::rampLength (rate);

    for (int j = 0; j < 8; ++j)
    {
        target[j] = g * matrix[mode][j];
        step[j] = (target[j] - current[j]) / n;
    }

    rampLeft = n;
}

void ReferenceMonitor::prepare (double sampleRate)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    const double q = std::sqrt (0.5);

    vigila::designPass (lows[0], rate, 120.0, q, false);
    vigila::designPass (lows[1], rate, 120.0, q, false);
    vigila::designPass (small[0], rate, 200.0, 0.5412, true);
    vigila::designPass (small[1], rate, 200.0, 1.3066, true);
    vigila::designPass (small[2], rate, 5000.0, q, false);

    for (int c = 0; c < 2; ++c)
    {
        vigila::designPass (mids[c][0], rate, 120.0, q, true);
        vigila::designPass (mids[c][1], rate, 120.0, q, true);
        vigila::designPass (mids[c][2], rate, 5000.0, q, false);
        vigila::designPass (mids[c][3], rate, 5000.0, q, false);
        vigila::designPass (highs[c][0], rate, 5000.0, q, true);
        vigila::designPass (highs[c][1], rate, 5000.0, q, true);
    }

    // This sets up a ramp, which the lines below cancel by moving the gains straight to their
    // targets.
    retarget();

    for (int j = 0; j < 8; ++j)
        current[j] = target[j];

    rampLeft = 0;
}

void ReferenceMonitor::process (float* left, float* right, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        double a = left[i];
        double b = right[i];

        if (! std::isfinite (a))
            a = 0.0;

        if (! std::isfinite (b))
            b = 0.0;

        const double m = (a + b) * 0.5;
        // The filters run in every mode, so their histories are current when a mode that uses them
        // is chosen.
        const double lowsOut = run (lows[1], run (lows[0], m));
        const double smallOut = run (small[2], run (small[1], run (small[0], m)));
        const double midsL = run (mids[0][3], run (mids[0][2], run (mids[0][1], run (mids[0][0], a))));
        const double midsR = run (mids[1][3], run (mids[1][2], run (mids[1][1], run (mids[1][0], b))));
        const double highsL = run (highs[0][1], run (highs[0][0], a));
        const double highsR = run (highs[1][1], run (highs[1][0], b));

        if (rampLeft > 0)
        {
            --rampLeft;

            for (int j = 0; j < 8; ++j)
                current[j] = rampLeft == 0 ? target[j] : current[j] + step[j];
        }

        // At the default settings with no ramp left, the samples stay untouched bit for bit; the
        // sums below could turn a negative zero into a positive one.
        if (rampLeft == 0 && mode == 0 && ! dim && ! mute && volume == 0.0f)
            continue;

        const double* g = current;
        const double shared = g[4] * lowsOut + g[5] * smallOut;
        left[i] = (float) (((g[0] * a + g[1] * b) + shared) + g[6] * midsL + g[7] * highsL);
        right[i] = (float) (((g[2] * a + g[3] * b) + shared) + g[6] * midsR + g[7] * highsR);
    }
}
