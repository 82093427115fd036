#include "engine/MonitorPath.h"

#include "engine/DoubleQuad.h"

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
        // The eight gains laid out for the output sums, left output in lane 0 and right in
        // lane 1: L<-L | R<-L, L<-R | R<-R, lows | small speaker, mids | mids, highs | highs.
        struct PairedGains
        {
            DoublePair fromLeft, fromRight, lowsSmall, mids, highs;

            static PairedGains load (const MonitorPath::Gains& g) noexcept
            {
                return { DoublePair::of (g[0], g[2]),
                         DoublePair::of (g[1], g[3]),
                         DoublePair::of (g[4], g[5]),
                         DoublePair::both (g[6]),
                         DoublePair::both (g[7]) };
            }

            void store (MonitorPath::Gains& g) const noexcept
            {
                g = { fromLeft.lane0(),  fromRight.lane0(), fromLeft.lane1(), fromRight.lane1(),
                      lowsSmall.lane0(), lowsSmall.lane1(), mids.lane0(),     highs.lane0() };
            }

            void add (const PairedGains& step) noexcept
            {
                fromLeft = fromLeft + step.fromLeft;
                fromRight = fromRight + step.fromRight;
                lowsSmall = lowsSmall + step.lowsSmall;
                mids = mids + step.mids;
                highs = highs + step.highs;
            }

            // left = ((g0 a + g1 b) + shared) + g6 midsL + g7 highsL, and the same for the right
            // with g2, g3, with shared = g4 lows + g5 small; left is stored first, so a mono bus
            // keeps the right output.
            void write (const MonitorFilters::Bands& bands, int i, float* left, float* right) const noexcept
            {
                const auto shared = (lowsSmall * bands.lowsSmall[i]).sumOfLanes();
                const auto a = bands.inputs[i].broadcastLane0();
                const auto b = bands.inputs[i].broadcastLane1();
                const auto out =
                    ((fromLeft * a + fromRight * b) + shared) + mids * bands.mids[i] + highs * bands.highs[i];
                out.storeAsFloats (left, right);
            }
        };

        // Settled gains over samples [from, to).
        void writeSettled (const PairedGains& gains,
                           const MonitorFilters::Bands& bands,
                           int from,
                           int to,
                           float* left,
                           float* right) noexcept
        {
            for (int i = from; i < to; ++i)
                gains.write (bands, i, left + i, right + i);
        }

#if VIGILA_AVX2
        // The same sums as PairedGains::write, two samples at a time.
        VIGILA_AVX2_TARGET void writeSettledInQuads (const PairedGains& gains,
                                                     const MonitorFilters::Bands& bands,
                                                     int from,
                                                     int to,
                                                     float* left,
                                                     float* right) noexcept
        {
            const auto fromLeft = DoubleQuad::both (gains.fromLeft);
            const auto fromRight = DoubleQuad::both (gains.fromRight);
            const auto lowsSmall = DoubleQuad::both (gains.lowsSmall);
            const auto mids = DoubleQuad::both (gains.mids);
            const auto highs = DoubleQuad::both (gains.highs);
            int i = from;

            for (; i + 1 < to; i += 2)
            {
                const auto shared = (lowsSmall * DoubleQuad::loadPairs (bands.lowsSmall + i)).sumOfLanes();
                const auto inputs = DoubleQuad::loadPairs (bands.inputs + i);
                const auto a = inputs.broadcastLane0();
                const auto b = inputs.broadcastLane1();
                const auto out = ((fromLeft * a + fromRight * b) + shared)
                                 + mids * DoubleQuad::loadPairs (bands.mids + i)
                                 + highs * DoubleQuad::loadPairs (bands.highs + i);
                out.storeAsFloats (left + i, right + i);
            }

            writeSettled (gains, bands, i, to, left, right);
        }
#endif

        void writeSettled ([[maybe_unused]] KernelSet kernels,
                           const PairedGains& gains,
                           const MonitorFilters::Bands& bands,
                           int from,
                           int to,
                           float* left,
                           float* right) noexcept
        {
#if VIGILA_AVX2
            if (kernels == KernelSet::avx2)
            {
                writeSettledInQuads (gains, bands, from, to, left, right);
                return;
            }
#endif
            writeSettled (gains, bands, from, to, left, right);
        }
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
        // A NaN would never equal the stored volume and would make every gain NaN for good; an
        // infinity would jump to silence or to infinite gain. The last finite volume stays.
        if (volumeDb == volume || ! std::isfinite (volumeDb))
            return;

        volume = volumeDb;
        retarget();
    }

    void MonitorPath::prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
        sections.design (sampleRate);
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

    void MonitorPath::process (float* left, float* right, int numSamples) noexcept
    {
        MonitorFilters::Bands bands;
        const bool neutralSettings = mode == 0 && ! dim && ! mute && volume == 0.0f;

        for (int start = 0; start < numSamples; start += MonitorFilters::chunkSize)
        {
            const int length = std::min (MonitorFilters::chunkSize, numSamples - start);
            auto* chunkLeft = left + start;
            auto* chunkRight = right + start;
            sections.run (chunkLeft, chunkRight, length, bands);
            int i = 0;

            // The ramp: the gains move before every sample; the last ramp sample lands exactly
            // on the targets, and from there a neutral setting writes nothing again.
            if (rampSamplesLeft > 0)
            {
                auto gains = PairedGains::load (current);
                const auto steps = PairedGains::load (step);
                const int rampInChunk = std::min (rampSamplesLeft, length);
                const bool rampEndsHere = rampInChunk == rampSamplesLeft;

                for (; i < rampInChunk - (rampEndsHere ? 1 : 0); ++i)
                {
                    gains.add (steps);
                    gains.write (bands, i, chunkLeft + i, chunkRight + i);
                }

                if (rampEndsHere)
                {
                    gains = PairedGains::load (target);

                    if (! neutralSettings)
                        gains.write (bands, i, chunkLeft + i, chunkRight + i);

                    ++i;
                }

                rampSamplesLeft -= rampInChunk;
                gains.store (current);
            }

            if (! neutralSettings)
            {
                const auto gains = PairedGains::load (current);

                writeSettled (sections.kernelsInUse(), gains, bands, i, length, chunkLeft, chunkRight);
            }
        }
    }
} // namespace vigila
