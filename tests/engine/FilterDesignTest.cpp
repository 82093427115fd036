/*
 * Checks the filter coefficients against the closed formulas of the analog filters they are
 * derived from. A MonitorPath is prepared at a sample rate, slice copies a run of sections out of
 * it, cascadeGain computes their combined gain, and the analytic formula is evaluated at the
 * frequency ratio given by warpedRatio. The slice indices rely on the order of the sections inside
 * monoSumSections and channelSections, so a change of that order has to be followed here. Further
 * tests run tones and noise through the filters and check the ramp length.
 */
#include "engine/Biquad.h"
#include "engine/MonitorPath.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

namespace
{
    using vigila::Biquad;
    using Sections = std::vector<Biquad>;

    // The magnitude of a cascade, evaluated from its coefficients on the unit circle.
    double cascadeGain (const Sections& sections, double frequencyHz, double sampleRate)
    {
        // One sample of delay at this frequency. At a quarter of the rate, say 12 kHz at 48 kHz,
        // the angle is -pi/2 and the value is -j.
        const auto zInverse = std::polar (1.0, -2.0 * std::numbers::pi * frequencyHz / sampleRate);
        std::complex<double> response = 1.0;

        // Sections in series multiply their responses. The denominator starts at 1.0 because the
        // coefficients are stored already divided by a0.
        for (const auto& s : sections)
            response *= (s.b0 + s.b1 * zInverse + s.b2 * zInverse * zInverse)
                        / (1.0 + s.a1 * zInverse + s.a2 * zInverse * zInverse);

        return std::abs (response);
    }

    // Analytic responses of the analog prototypes, through the bilinear transform's frequency
    // warping: the digital filter at f behaves as the analog one at tan(pi f / rate).
    double warpedRatio (double frequencyHz, double cornerHz, double sampleRate)
    {
        // The ratio is 1 at the corner for any rate, and grows faster than the plain quotient
        // above it: 5000 Hz over 120 Hz at 48 kHz gives about 43.2 instead of 41.7. The tangent
        // has its pole at half the rate, so frequencies must stay below that.
        return std::tan (std::numbers::pi * frequencyHz / sampleRate)
               / std::tan (std::numbers::pi * cornerHz / sampleRate);
    }

    // Two equal second-order Butterworth filters in series, so the square root of their formula
    // disappears. At r = 1 the gain is 0.5.
    double linkwitzRiley4LowPass (double r)
    {
        return 1.0 / (1.0 + std::pow (r, 4.0));
    }
    // The mirror image of the low-pass: at any r the two magnitudes add up to 1.
    double linkwitzRiley4HighPass (double r)
    {
        return std::pow (r, 4.0) / (1.0 + std::pow (r, 4.0));
    }
    // At r = 1 this is about 0.707, or -3 dB, for any order. With order 2 and r = 2 it is 1 / sqrt
    // (17), about 0.243.
    double butterworthLowPass (double r, int order)
    {
        return 1.0 / std::sqrt (1.0 + std::pow (r, 2.0 * order));
    }
    double butterworthHighPass (double r, int order)
    {
        return std::pow (r, order) / std::sqrt (1.0 + std::pow (r, 2.0 * order));
    }

    struct ChainCase
    {
        const char* name;
        // A function and not a stored list, because the sections depend on the rate the path was
        // last prepared for.
        std::function<Sections (const vigila::MonitorPath&)> sections;
        std::function<double (double frequencyHz, double sampleRate)> analyticGain;
    };

    // Copies the half-open range from `from` up to but not including `to`, so slice (x, 2, 5)
    // gives sections 2, 3 and 4.
    Sections slice (const auto& array, size_t from, size_t to)
    {
        return Sections (array.begin() + static_cast<std::ptrdiff_t> (from),
                         array.begin() + static_cast<std::ptrdiff_t> (to));
    }

    const ChainCase chains[] = {
        { "lows: Linkwitz-Riley low-pass 120 Hz",
          [] (const vigila::MonitorPath& p) { return slice (p.filters().monoSumSections(), 0, 2); },
          [] (double f, double fs) { return linkwitzRiley4LowPass (warpedRatio (f, 120.0, fs)); } },
        { "small speaker: Butterworth high-pass 200 Hz (4th order), low-pass 5 kHz (2nd order)",
          [] (const vigila::MonitorPath& p) { return slice (p.filters().monoSumSections(), 2, 5); },
          [] (double f, double fs)
          {
              // The 5 kHz corner is limited to 0.45 of the rate. At 8 kHz that makes it 3600 Hz;
              // at 44.1 kHz the limit is 19845 Hz and has no effect.
              return butterworthHighPass (warpedRatio (f, 200.0, fs), 4)
                     * butterworthLowPass (warpedRatio (f, std::min (5000.0, 0.45 * fs), fs), 2);
          } },
        { "mids: Linkwitz-Riley band-pass 120 Hz to 5 kHz",
          [] (const vigila::MonitorPath& p) { return slice (p.filters().channelSections (1), 0, 4); },
          [] (double f, double fs)
          {
              return linkwitzRiley4HighPass (warpedRatio (f, 120.0, fs))
                     * linkwitzRiley4LowPass (warpedRatio (f, std::min (5000.0, 0.45 * fs), fs));
          } },
        { "highs: Linkwitz-Riley high-pass 5 kHz",
          [] (const vigila::MonitorPath& p) { return slice (p.filters().channelSections (0), 4, 6); },
          [] (double f, double fs)
          { return linkwitzRiley4HighPass (warpedRatio (f, std::min (5000.0, 0.45 * fs), fs)); } },
    };

    TEST (FilterDesign, ChainsFollowTheAnalyticButterworthAndLinkwitzRileyResponses)
    {
        // At 8 kHz the 5 kHz corner would be above half the rate, so this rate brings in the
        // limited corner.
        for (const auto sampleRate : { 44100.0, 48000.0, 96000.0, 8000.0 })
        {
            vigila::MonitorPath path;
            path.prepare (sampleRate);

            for (const auto& chain : chains)
            {
                for (const auto frequency :
                     { 20.0, 60.0, 120.0, 200.0, 1000.0, 3000.0, 5000.0, 12000.0, 19000.0 })
                {
                    // At or above half the rate the formulas no longer apply. At 8 kHz this leaves
                    // the frequencies from 20 to 3000 Hz.
                    if (frequency >= 0.5 * sampleRate)
                        continue;

                    SCOPED_TRACE (testing::Message()
                                  << chain.name << " at " << frequency << " Hz, rate " << sampleRate);
                    const auto expectedDb = signals::toDb (chain.analyticGain (frequency, sampleRate));
                    const auto actualDb =
                        signals::toDb (cascadeGain (chain.sections (path), frequency, sampleRate));

                    // Far down in the stop band, rounding in the coefficients weighs too much for
                    // a 0.01 dB comparison. The highs at 20 Hz, for example, should be near -193
                    // dB, and there it is enough to be below -95 dB.
                    if (expectedDb > -100.0)
                        EXPECT_NEAR (actualDb, expectedDb, 0.01);
                    else
                        EXPECT_LT (actualDb, -95.0);
                }
            }
        }
    }

    TEST (FilterDesign, LinkwitzRileyCornersAreSixDecibelsDown)
    {
        vigila::MonitorPath path;
        path.prepare (48000.0);
        const auto sixDb = 20.0 * std::log10 (0.5);

        // Each pair of sections is measured alone, since the other filters of its chain would add
        // their own small loss at the corner. The ratio is exactly 1 here, which allows the tight
        // tolerance.
        EXPECT_NEAR (
            signals::toDb (cascadeGain (slice (path.filters().monoSumSections(), 0, 2), 120.0, 48000.0)),
            sixDb,
            1e-6);
        EXPECT_NEAR (
            signals::toDb (cascadeGain (slice (path.filters().channelSections (0), 0, 2), 120.0, 48000.0)),
            sixDb,
            1e-6);
        EXPECT_NEAR (
            signals::toDb (cascadeGain (slice (path.filters().channelSections (0), 2, 4), 5000.0, 48000.0)),
            sixDb,
            1e-6);
        EXPECT_NEAR (
            signals::toDb (cascadeGain (slice (path.filters().channelSections (0), 4, 6), 5000.0, 48000.0)),
            sixDb,
            1e-6);
    }

    // The other response tests only evaluate coefficients; this one also runs the recursion in
    // Biquad::process, sample by sample, and measures what comes out.
    TEST (FilterDesign, RunningASectionGivesItsResponseOnATone)
    {
        struct ToneCase
        {
            double cornerHz, q, toneHz;
            bool highPass;
        };

        const ToneCase cases[] = {
            { 1000.0, std::sqrt (0.5), 300.0, false },
            { 1000.0, std::sqrt (0.5), 3000.0, false },
            { 200.0, 1.3066, 150.0, true },
            { 5000.0, 0.5412, 9000.0, true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << (c.highPass ? "high-pass " : "low-pass ") << c.cornerHz
                                             << " Hz, tone " << c.toneHz);
            Biquad section;
            vigila::designPass (section, 48000.0, c.cornerHz, c.q, c.highPass);

            const auto tone = signals::sine (c.toneHz, 48000.0, 48000, 1.0);
            std::vector<float> output (tone.size());

            for (size_t i = 0; i < tone.size(); ++i)
                output[i] = static_cast<float> (section.process (tone[i]));

            // The analog second-order prototype with this Q, through the bilinear warping.
            const auto r = warpedRatio (c.toneHz, c.cornerHz, 48000.0);
            // The magnitude of 1 - r^2 + j r / Q. At r = 1 it is 1 / Q, so the gain at the corner
            // equals Q.
            const auto denominator = std::hypot (1.0 - r * r, r / c.q);
            const auto expected = (c.highPass ? r * r : 1.0) / denominator;
            // The first half of the output is left out to let the transient die away. Each of the
            // four tones fits a whole number of periods into the rest, for example 75 at 150 Hz.
            EXPECT_NEAR (signals::amplitudeAt (output.data(), 24000, 48000, c.toneHz, 48000.0),
                         expected,
                         1e-4);
        }
    }

    TEST (FilterDesign, FrequenciesAboveTheLimitAreDesignedAtPoint45OfTheRateAndStayStable)
    {
        vigila::MonitorPath path;
        path.prepare (8000.0);

        // The 5 kHz sections at 8 kHz: designed at 3600 Hz, so -6 dB there.
        EXPECT_NEAR (
            signals::toDb (cascadeGain (slice (path.filters().channelSections (0), 4, 6), 3600.0, 8000.0)),
            20.0 * std::log10 (0.5),
            1e-6);

        // Gathers the five mono sections and those of both channels, so that the stability check
        // covers them together.
        auto sections = slice (path.filters().monoSumSections(), 0, 5);
        for (int channel = 0; channel < 2; ++channel)
            for (const auto& s : path.filters().channelSections (channel))
                sections.push_back (s);

        for (const auto& s : sections)
        {
            // Both poles inside the unit circle.
            EXPECT_LT (std::abs (s.a2), 1.0);
            // With |a2| < 1 this is the stability condition for z^2 + a1 z + a2. For a2 = 0.5, a1
            // has to lie between -1.5 and 1.5.
            EXPECT_LT (std::abs (s.a1), 1.0 + s.a2);
        }

        for (int mode = 0; mode < 10; ++mode)
        {
            SCOPED_TRACE (mode);
            vigila::MonitorPath running;
            running.prepare (8000.0);
            running.setMode (mode);
            auto left = signals::noise (2, 80000, 3);
            running.process (left.getWritePointer (0), left.getWritePointer (1), left.getNumSamples());
            // Looks at the last 10000 of 80000 samples, in both channels, which left holds despite
            // its name. After more than eight seconds at 8 kHz, an unstable filter would have
            // grown far past this limit.
            EXPECT_LT (left.getMagnitude (70000, 10000), 4.0f);
        }
    }

    // The length is 0.02 times the rate, for example 441 at 22050 Hz. A rate of 10 Hz would give
    // 0.2 samples and a rate of 0 none, and both are raised to 1. Unlike designCurve, rampLength
    // does not read a rate of 0 as 48000.
    TEST (FilterDesign, RampsLastTwentyMillisecondsAndAtLeastOneSample)
    {
        const std::pair<double, int> cases[] = {
            { 48000.0, 960 }, { 44100.0, 882 }, { 96000.0, 1920 }, { 8000.0, 160 },
            { 22050.0, 441 }, { 10.0, 1 },      { 0.0, 1 },
        };

        for (const auto& [rate, samples] : cases)
            EXPECT_EQ (vigila::rampLength (rate), samples) << rate;
    }
} // namespace
