#include "engine/MonitorPath.h"

#include "engine/DoublePair.h"

#include <algorithm>
#include <cmath>

namespace vigila
{
    const std::array<MonitorPath::Gains, 10> MonitorPath::modeMatrix{ {
        { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0 },   // STEREO
        { 0.5, 0.5, 0.5, 0.5, 0.0, 0.0, 0.0, 0.0 },   // MONO
        { 0.5, -0.5, 0.5, -0.5, 0.0, 0.0, 0.0, 0.0 }, // SIDE
        { 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0 },   // SWAP L/R
        { 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0 },   // LEFT ONLY
        { 0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0 },   // RIGHT ONLY
        { 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0 },   // LOWS
        { 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0 },   // SMALL SPEAKER
        { 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0 },   // MIDS
        { 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0 },   // HIGHS
    } };

    namespace
    {
        const double butterworthQ = std::sqrt (0.5);

        // The seventeen sections loaded as nine pairs, so that the left and right chains (and
        // the lows and small-speaker chains on the mono sum) run side by side.
        struct PairedFilters
        {
            BiquadPair mids[4];      // left | right
            BiquadPair highs[2];     // left | right
            BiquadPair lowsSmall[2]; // lows | small speaker
            BiquadPair smallLast;    // unused | small speaker's low-pass
            Biquad unusedLane{};

            PairedFilters (const std::array<Biquad, 5>& mid,
                           const std::array<std::array<Biquad, 6>, 2>& channel) noexcept
            {
                for (size_t k = 0; k < 4; ++k)
                    mids[k] = BiquadPair::load (channel[0][k], channel[1][k]);

                for (size_t k = 0; k < 2; ++k)
                {
                    highs[k] = BiquadPair::load (channel[0][4 + k], channel[1][4 + k]);
                    lowsSmall[k] = BiquadPair::load (mid[k], mid[2 + k]);
                }

                // The free lane runs a silent section; its output is never used.
                unusedLane.b0 = 0.0;
                smallLast = BiquadPair::load (unusedLane, mid[4]);
            }

            void storeStates (std::array<Biquad, 5>& mid,
                              std::array<std::array<Biquad, 6>, 2>& channel) noexcept
            {
                for (size_t k = 0; k < 4; ++k)
                    mids[k].storeState (channel[0][k], channel[1][k]);

                for (size_t k = 0; k < 2; ++k)
                {
                    highs[k].storeState (channel[0][4 + k], channel[1][4 + k]);
                    lowsSmall[k].storeState (mid[k], mid[2 + k]);
                }

                smallLast.storeState (unusedLane, mid[4]);
            }

            struct Bands
            {
                DoublePair inputs; // a | b, non-finite samples as 0
                DoublePair mids;   // left | right
                DoublePair highs;  // left | right
                double lows, small;
            };

            // Every chain on every sample, whatever the mode, so that a later mode change finds
            // its filters already settled.
            Bands run (float left, float right) noexcept
            {
                Bands bands;
                bands.inputs = DoublePair::of (left, right).finiteOrZero();
                const double m = (bands.inputs.lane0() + bands.inputs.lane1()) * 0.5;

                auto midsOut = bands.inputs;

                for (auto& section : mids)
                    midsOut = section.process (midsOut);

                bands.mids = midsOut;
                bands.highs = highs[1].process (highs[0].process (bands.inputs));

                const auto lowsAndSmall = lowsSmall[1].process (lowsSmall[0].process (DoublePair::both (m)));
                bands.lows = lowsAndSmall.lane0();
                bands.small = smallLast.process (lowsAndSmall).lane1();
                return bands;
            }
        };

        // The matrix gains arranged for the output sums of one sample.
        struct OutputGains
        {
            DoublePair fromLeft, fromRight, mids, highs; // left output | right output
            double lows, small;

            explicit OutputGains (const MonitorPath::Gains& g) noexcept
                : fromLeft (DoublePair::of (g[0], g[2]))
                , fromRight (DoublePair::of (g[1], g[3]))
                , mids (DoublePair::both (g[6]))
                , highs (DoublePair::both (g[7]))
                , lows (g[4])
                , small (g[5])
            {
            }

            void write (const PairedFilters::Bands& bands, float* left, float* right) const noexcept
            {
                const double shared = lows * bands.lows + small * bands.small;
                const auto a = DoublePair::both (bands.inputs.lane0());
                const auto b = DoublePair::both (bands.inputs.lane1());
                const auto out = ((fromLeft * a + fromRight * b) + DoublePair::both (shared))
                                 + mids * bands.mids + highs * bands.highs;

                // Left first: on a mono bus the channel keeps the right output.
                *left = static_cast<float> (out.lane0());
                *right = static_cast<float> (out.lane1());
            }
        };
    } // namespace

    void MonitorPath::setMode (int index) noexcept
    {
        if (index == mode || index < 0 || index >= static_cast<int> (modeMatrix.size()))
            return;

        mode = index;
        retarget();
    }

    void MonitorPath::setDim (bool on) noexcept
    {
        if (on == dim)
            return;

        dim = on;
        retarget();
    }

    void MonitorPath::setMute (bool on) noexcept
    {
        if (on == mute)
            return;

        mute = on;
        retarget();
    }

    void MonitorPath::setVolume (float volumeDb) noexcept
    {
        if (volumeDb == volume)
            return;

        volume = volumeDb;
        retarget();
    }

    void MonitorPath::prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
        designFilters();
        retarget();
        current = target;
        rampSamplesLeft = 0;
    }

    bool MonitorPath::isNeutral() const noexcept
    {
        return rampSamplesLeft == 0 && mode == 0 && ! dim && ! mute && volume == 0.0f;
    }

    void MonitorPath::retarget() noexcept
    {
        // The level in single precision, the power in double: DIM is exactly 20 dB on top.
        const float levelDb = (dim ? -20.0f : 0.0f) + volume;
        const double overall = mute ? 0.0 : std::pow (10.0, static_cast<double> (levelDb) / 20.0);
        const auto& row = modeMatrix[static_cast<size_t> (mode)];
        const int length = rampLength (sampleRate);

        for (size_t j = 0; j < numGains; ++j)
        {
            target[j] = overall * row[j];
            step[j] = (target[j] - current[j]) / length;
        }

        rampSamplesLeft = length;
    }

    void MonitorPath::designFilters() noexcept
    {
        designPass (midFilters[0], sampleRate, 120.0, butterworthQ, false);
        designPass (midFilters[1], sampleRate, 120.0, butterworthQ, false);
        designPass (midFilters[2], sampleRate, 200.0, 0.5412, true);
        designPass (midFilters[3], sampleRate, 200.0, 1.3066, true);
        designPass (midFilters[4], sampleRate, 5000.0, butterworthQ, false);

        for (auto& sections : channelFilters)
        {
            designPass (sections[0], sampleRate, 120.0, butterworthQ, true);
            designPass (sections[1], sampleRate, 120.0, butterworthQ, true);
            designPass (sections[2], sampleRate, 5000.0, butterworthQ, false);
            designPass (sections[3], sampleRate, 5000.0, butterworthQ, false);
            designPass (sections[4], sampleRate, 5000.0, butterworthQ, true);
            designPass (sections[5], sampleRate, 5000.0, butterworthQ, true);
        }
    }

    void MonitorPath::process (float* left, float* right, int numSamples) noexcept
    {
        PairedFilters filters (midFilters, channelFilters);
        const bool neutralSettings = mode == 0 && ! dim && ! mute && volume == 0.0f;
        int i = 0;

        // The ramp: the gains move before every sample; the last ramp sample lands exactly on
        // the targets, and from there a neutral setting writes nothing again.
        for (; i < numSamples && rampSamplesLeft > 0; ++i)
        {
            const auto bands = filters.run (left[i], right[i]);

            if (--rampSamplesLeft == 0)
                current = target;
            else
                for (size_t j = 0; j < numGains; ++j)
                    current[j] += step[j];

            if (rampSamplesLeft > 0 || ! neutralSettings)
                OutputGains (current).write (bands, left + i, right + i);
        }

        if (neutralSettings)
        {
            for (; i < numSamples; ++i)
                filters.run (left[i], right[i]);
        }
        else
        {
            const OutputGains gains (current);

            for (; i < numSamples; ++i)
                gains.write (filters.run (left[i], right[i]), left + i, right + i);
        }

        filters.storeStates (midFilters, channelFilters);
    }
} // namespace vigila
