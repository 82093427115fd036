/*
 * Checks the filter coefficients designed for curve bands by measuring them instead of comparing
 * them with stored numbers. A band is designed into a fresh section, the section's transfer
 * function is evaluated on the unit circle, and the result in dB is compared with known points or
 * with the analog prototype at the warped frequency. Other tests look at the coefficients
 * themselves, for flat bands, the frequency limit and repeated design into a used section. The
 * last one checks that a whole curve adds up its preamp and bands, relying on the single band
 * measurement tested before.
 */
#include "curves/Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{
    using vigila::Biquad;
    using vigila::CurveBand;
    using Complex = std::complex<double>;

    constexpr auto bell = vigila::bell;
    constexpr auto lowShelf = vigila::lowShelf;
    constexpr auto highShelf = vigila::highShelf;
    constexpr auto pi = std::numbers::pi;

    // H(z) of one section, evaluated on the unit circle from its coefficients.
    Complex responseOf (const Biquad& s, double frequencyHz, double sampleRate)
    {
        // One sample of delay at this frequency. At 0 Hz it is 1 and at half the sample rate it is
        // -1, so both ends of the spectrum can be measured with the same formula.
        const auto zInverse = std::polar (1.0, -2.0 * pi * frequencyHz / sampleRate);
        // The denominator starts with 1.0 because the coefficients are already divided by a0, and
        // a1 and a2 are added, so they must be stored with that sign.
        return (s.b0 + s.b1 * zInverse + s.b2 * zInverse * zInverse)
               / (1.0 + s.a1 * zInverse + s.a2 * zInverse * zInverse);
    }

    Biquad designed (const CurveBand& band, double sampleRate)
    {
        // Starts from a default section, so the result depends on the band and the rate alone.
        Biquad section;
        vigila::designBand (section, band, sampleRate);
        return section;
    }

    double bandDb (const CurveBand& band, double frequencyHz, double sampleRate)
    {
        return 20.0
               * std::log10 (std::abs (responseOf (designed (band, sampleRate), frequencyHz, sampleRate)));
    }

    // The analog prototypes of the peaking and shelving filters (s normalised to the band's
    // frequency, A = 10^(gain/40)), in dB at the analog frequency w.
    double analogDb (const CurveBand& band, double w)
    {
        // The gain is divided by 40 and not 20 because A enters twice. At w = 1 the bell reduces
        // to (A / q) / (1 / (A q)) = A * A, which for 6 dB is 1.4125 squared, about 1.995, or 6 dB
        // again. At the same point both shelves have numerator and denominator of equal size and
        // leave just A, half the gain in dB.
        const double A = std::pow (10.0, band.gain / 40.0);
        const double q = band.q;
        const Complex s (0.0, w);
        Complex h;

        if (band.type == bell)
            h = (s * s + s * (A / q) + 1.0) / (s * s + s / (A * q) + 1.0);
        else if (band.type == lowShelf)
            h = A * (s * s + s * (std::sqrt (A) / q) + A) / (A * s * s + s * (std::sqrt (A) / q) + 1.0);
        else
            h = A * (A * s * s + s * (std::sqrt (A) / q) + 1.0) / (s * s + s * (std::sqrt (A) / q) + A);

        return 20.0 * std::log10 (std::abs (h));
    }

    // The bilinear transform maps the digital frequency f to the analog tan(pi f / rate),
    // scaled so that the band's own frequency lands on w = 1.
    double warped (double frequencyHz, double bandHz, double sampleRate)
    {
        // For a band at 1000 Hz and a rate of 48000, 7000 Hz lands on w = 0.4931 / 0.0655, about
        // 7.52 instead of 7. The stretching grows towards half the sample rate, where the tangent
        // goes to infinity. It holds for bands that are designed at their own frequency, so bandHz
        // must not exceed 0.45 of the rate.
        return std::tan (pi * frequencyHz / sampleRate) / std::tan (pi * bandHz / sampleRate);
    }

    // Round-off only: a low shelf at 20 Hz and 96 kHz loses about 1e-8 dB in its coefficients.
    constexpr double tolerance = 1e-6; // dB

    TEST (BandDesign, BellGivesExactlyItsGainAtItsCentreAndNothingAtTheEnds)
    {
        struct BellCase
        {
            double gain, q, frequency, sampleRate;
        };

        // The cases mix boosts and cuts, very wide and very narrow bells, and low and high
        // centres. The centres stay below 0.45 of their rate, so no bell is moved by the frequency
        // limit.
        const BellCase cases[] = {
            { 6.0, 1.0, 1000.0, 48000.0 },  { -12.0, 0.5, 100.0, 44100.0 },
            { 3.21, 4.0, 8000.0, 96000.0 }, { -30.0, 20.0, 15000.0, 48000.0 },
            { 30.0, 0.1, 40.0, 48000.0 },   { 0.1, 0.707, 19000.0, 44100.0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.gain << " dB, Q " << c.q << ", " << c.frequency
                                             << " Hz, rate " << c.sampleRate);
            // A band is written as active, type, frequency, gain and q, an order that differs from
            // the case table, so the fields are passed one by one.
            const CurveBand band{ true, bell, c.frequency, c.gain, c.q };
            EXPECT_NEAR (bandDb (band, c.frequency, c.sampleRate), c.gain, tolerance);
            EXPECT_NEAR (bandDb (band, 0.0, c.sampleRate), 0.0, tolerance);
            EXPECT_NEAR (bandDb (band, 0.5 * c.sampleRate, c.sampleRate), 0.0, tolerance);
        }
    }

    TEST (BandDesign, ShelvesGiveTheirGainAtTheFarEndAndHalfOfItAtTheCorner)
    {
        struct ShelfCase
        {
            std::int32_t type;
            double gain, q, frequency, sampleRate;
        };

        const ShelfCase cases[] = {
            { lowShelf, 6.0, 0.707, 105.0, 48000.0 },  { lowShelf, -12.0, 2.0, 1000.0, 44100.0 },
            { lowShelf, 30.0, 0.1, 20.0, 96000.0 },    { highShelf, 6.0, 0.707, 10000.0, 48000.0 },
            { highShelf, -9.5, 0.4, 3000.0, 44100.0 }, { highShelf, -30.0, 20.0, 18000.0, 48000.0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message()
                          << (c.type == lowShelf ? "low" : "high") << " shelf " << c.gain << " dB, Q " << c.q
                          << ", " << c.frequency << " Hz, rate " << c.sampleRate);
            const CurveBand band{ true, c.type, c.frequency, c.gain, c.q };
            const double nyquist = 0.5 * c.sampleRate;
            // The corner frequency is where the shelf has half its gain in dB, whatever its Q: 6
            // dB gives 3 dB there.
            EXPECT_NEAR (bandDb (band, c.frequency, c.sampleRate), 0.5 * c.gain, tolerance);
            // A low shelf has its full gain at 0 Hz and none at half the sample rate; a high shelf
            // is the mirror image.
            EXPECT_NEAR (bandDb (band, 0.0, c.sampleRate), c.type == lowShelf ? c.gain : 0.0, tolerance);
            EXPECT_NEAR (bandDb (band, nyquist, c.sampleRate), c.type == highShelf ? c.gain : 0.0, tolerance);
        }
    }

    TEST (BandDesign, EveryFrequencyFollowsTheAnalogPrototypeThroughTheBilinearWarping)
    {
        // The highest band is at 10000 Hz, well below 0.45 of the lowest rate (19845 Hz), so the
        // analog comparison applies to every band here. The highest measured frequency, 20000 Hz,
        // is also below half of that rate.
        const CurveBand bands[] = {
            { true, bell, 1000.0, 6.0, 1.0 },       { true, bell, 60.0, -15.0, 4.5 },
            { true, bell, 5000.0, 9.0, 0.3 },       { true, lowShelf, 105.0, 7.1, 0.7 },
            { true, lowShelf, 300.0, -8.0, 2.5 },   { true, highShelf, 10000.0, -5.9, 0.7 },
            { true, highShelf, 2000.0, 12.0, 1.8 },
        };

        for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
        {
            for (const auto& band : bands)
            {
                for (const auto frequency :
                     { 10.0, 31.5, 100.0, 440.0, 1000.0, 2500.0, 7000.0, 15000.0, 20000.0 })
                {
                    SCOPED_TRACE (testing::Message()
                                  << "type " << band.type << " at " << band.frequency << " Hz, measured at "
                                  << frequency << " Hz, rate " << sampleRate);
                    EXPECT_NEAR (bandDb (band, frequency, sampleRate),
                                 analogDb (band, warped (frequency, band.frequency, sampleRate)),
                                 tolerance);
                }
            }
        }
    }

    TEST (BandDesign, InactiveAndFlatBandsAreExactlyTheIdentity)
    {
        // Two bands are switched off with a gain that would be heard, and two are on with zero
        // gain. Negative zero is included because it must count as flat too.
        const CurveBand bands[] = {
            { false, bell, 1000.0, 6.0, 1.0 },
            { false, lowShelf, 50.0, -30.0, 0.1 },
            { true, highShelf, 1000.0, 0.0, 1.0 },
            { true, lowShelf, 1000.0, -0.0, 1.0 },
        };

        for (const auto& band : bands)
        {
            SCOPED_TRACE (testing::Message() << "type " << band.type << (band.active ? " on" : " off"));
            // Filled with other values first, so a design that returned early without writing
            // would be caught.
            Biquad section{ 0.5, 0.25, -0.125, 0.75, -0.375 };
            vigila::designBand (section, band, 48000.0);
            // Compared exactly, because the usual formulas at 0 dB would make numerator and
            // denominator equal but leave a1 and a2 different from zero. The identity has to be
            // written as such.
            EXPECT_EQ (section.b0, 1.0);
            EXPECT_EQ (section.b1, 0.0);
            EXPECT_EQ (section.b2, 0.0);
            EXPECT_EQ (section.a1, 0.0);
            EXPECT_EQ (section.a2, 0.0);
        }

        // With nothing but inert bands the response must be the preamp to the last bit, at any of
        // these frequencies.
        const vigila::Curve curve{ -2.5, std::vector<CurveBand> (std::begin (bands), std::end (bands)) };

        for (const auto sampleRate : { 44100.0, 48000.0 })
            for (const auto frequency : { 20.0, 1000.0, 12345.0, 20000.0 })
                EXPECT_EQ (vigila::curveResponseDb (curve, frequency, sampleRate), -2.5)
                    << frequency << " Hz, rate " << sampleRate;
    }

    TEST (BandDesign, FrequenciesAboveTheLimitAreDesignedAtPoint45OfTheRate)
    {
        struct LimitCase
        {
            std::int32_t type;
            double frequency, sampleRate, designedAt;
        };

        // The limit is 0.45 of the rate: 0.45 * 44100 = 19845, 0.45 * 48000 = 21600 and 0.45 *
        // 8000 = 3600. Some of the frequencies lie even above half the rate, where the tangent in
        // the design would turn negative. The last case, 19000 Hz, is under its limit and must
        // stay where it is.
        const LimitCase cases[] = {
            { highShelf, 20000.0, 44100.0, 19845.0 }, { lowShelf, 23000.0, 44100.0, 19845.0 },
            { bell, 30000.0, 48000.0, 21600.0 },      { bell, 5000.0, 8000.0, 3600.0 },
            { highShelf, 19000.0, 44100.0, 19000.0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message()
                          << "type " << c.type << " at " << c.frequency << " Hz, rate " << c.sampleRate);
            const CurveBand band{ true, c.type, c.frequency, -6.0, 0.9 };
            auto atLimit = band;
            // The same band asked for at the limit directly, so both designs should agree in every
            // coefficient.
            atLimit.frequency = c.designedAt;

            // A bell peaks there, a shelf has half its gain there.
            EXPECT_NEAR (bandDb (band, c.designedAt, c.sampleRate),
                         c.type == bell ? band.gain : 0.5 * band.gain,
                         tolerance);

            const auto section = designed (band, c.sampleRate);
            const auto expected = designed (atLimit, c.sampleRate);
            // A small margin instead of equality, since 0.45 times the rate may differ from the
            // written number in its last bits.
            EXPECT_NEAR (section.b0, expected.b0, 1e-12);
            EXPECT_NEAR (section.b1, expected.b1, 1e-12);
            EXPECT_NEAR (section.b2, expected.b2, 1e-12);
            EXPECT_NEAR (section.a1, expected.a1, 1e-12);
            EXPECT_NEAR (section.a2, expected.a2, 1e-12);
        }
    }

    TEST (BandDesign, DesignWritesEveryCoefficientAndLeavesTheStateAlone)
    {
        const CurveBand bands[] = {
            { true, bell, 1000.0, 6.0, 1.0 },
            { true, lowShelf, 105.0, -4.0, 0.7 },
            { true, highShelf, 9000.0, 3.0, 0.7 },
            { false, bell, 1000.0, 6.0, 1.0 },
        };

        for (const auto& band : bands)
        {
            SCOPED_TRACE (testing::Message() << "type " << band.type << (band.active ? " on" : " off"));
            // The last two values are the filter's running state. They must survive a new design,
            // so that changing a band does not reset the signal already inside the filter.
            Biquad section{ 0.5, 0.25, -0.125, 0.75, -0.375, 0.25, -0.5 };
            vigila::designBand (section, band, 48000.0);

            // Designed into a default section. If the two results are equal, no old coefficient
            // has leaked into the new ones.
            const auto fresh = designed (band, 48000.0);
            EXPECT_EQ (section.b0, fresh.b0);
            EXPECT_EQ (section.b1, fresh.b1);
            EXPECT_EQ (section.b2, fresh.b2);
            EXPECT_EQ (section.a1, fresh.a1);
            EXPECT_EQ (section.a2, fresh.a2);
            EXPECT_EQ (section.s1, 0.25);
            EXPECT_EQ (section.s2, -0.5);
        }
    }

    TEST (BandDesign, CurveResponseIsThePreampPlusEveryBandsResponse)
    {
        // The switched off band at 500 Hz is part of the sum below, but it is designed as the
        // identity and adds 0 dB.
        const vigila::Curve curve{ -4.5,
                                   { { true, bell, 1000.0, 6.0, 1.0 },
                                     { true, lowShelf, 100.0, -3.0, 0.7 },
                                     { true, highShelf, 8000.0, 2.0, 0.7 },
                                     { false, bell, 500.0, -10.0, 2.0 },
                                     { true, bell, 3000.0, -7.5, 3.0 } } };

        for (const auto sampleRate : { 44100.0, 48000.0 })
        {
            for (const auto frequency : { 20.0, 100.0, 1000.0, 3000.0, 5000.0, 15000.0, 21000.0 })
            {
                SCOPED_TRACE (testing::Message() << frequency << " Hz, rate " << sampleRate);
                // Sections in series multiply their responses, so in dB the bands and the preamp
                // are simply added.
                double expected = curve.preamp;

                for (const auto& band : curve.bands)
                    expected += bandDb (band, frequency, sampleRate);

                EXPECT_NEAR (vigila::curveResponseDb (curve, frequency, sampleRate), expected, tolerance);
            }
        }

        // Every band counts, also beyond twelve: fourteen 1 dB bells give 14 dB at their centre.
        const vigila::Curve manyBells{ 0.0, std::vector<CurveBand> (14, { true, bell, 1000.0, 1.0, 2.0 }) };
        EXPECT_NEAR (vigila::curveResponseDb (manyBells, 1000.0, 48000.0), 14.0, tolerance);
    }
} // namespace
