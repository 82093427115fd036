#include "curves/Curve.h"
#include "support/CurveExpectations.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>

namespace
{
    using vigila::Curve;
    using vigila::CurveBand;

    constexpr auto bell = vigila::bell;
    constexpr auto lowShelf = vigila::lowShelf;
    constexpr auto highShelf = vigila::highShelf;

    TEST (CurveWriter, WritesThePreampLineThenOneLinePerBand)
    {
        struct WriteCase
        {
            const char* name;
            Curve curve;
            const char* text;
        };

        const WriteCase cases[] = {
            { "every kind of band, on and off",
              { -6.04,
                { { true, bell, 105.0, 3.5, 0.71 },
                  { false, lowShelf, 99.96, -2.349, 0.707 },
                  { true, highShelf, 12000.0, 12.0, 2.0 },
                  { true, 7, 24000.0, -30.0, 20.0 } } },
              "Preamp: -6.0 dB\n"
              "Filter 1: ON PK Fc 105.0 Hz Gain 3.5 dB Q 0.71\n"
              "Filter 2: OFF LSC Fc 100.0 Hz Gain -2.3 dB Q 0.71\n"
              "Filter 3: ON HSC Fc 12000.0 Hz Gain 12.0 dB Q 2.00\n"
              "Filter 4: ON HSC Fc 24000.0 Hz Gain -30.0 dB Q 20.00\n" },
            { "a positive preamp has no sign",
              { 1.96, { { true, lowShelf, 20.04, 0.06, 0.1 } } },
              "Preamp: 2.0 dB\n"
              "Filter 1: ON LSC Fc 20.0 Hz Gain 0.1 dB Q 0.10\n" },
            { "an empty curve is its preamp line alone", {}, "Preamp: 0.0 dB\n" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EXPECT_EQ (vigila::writeCurveText (c.curve), c.text);
        }
    }

    TEST (CurveWriter, EmptyCurveReadsBackUsableWithoutBands)
    {
        const auto read = vigila::parseCurveText (vigila::writeCurveText (Curve{}));
        EXPECT_TRUE (read.usable);
        EXPECT_EQ (read.curve.preamp, 0.0);
        EXPECT_TRUE (read.curve.bands.empty());
        EXPECT_TRUE (read.messages.empty());
    }

    TEST (CurveWriter, ReadingTheTextBackGivesTheSameCurveUpToItsRounding)
    {
        const Curve curve{ -6.55,
                           { { true, bell, 99.96, -2.349, 0.707 },
                             { false, lowShelf, 31.25, 5.55, 1.005 },
                             { true, highShelf, 12345.678, 0.04, 19.996 },
                             { false, bell, 23999.99, -29.96, 0.1 } } };

        const auto text = vigila::writeCurveText (curve);
        const auto read = vigila::parseCurveText (text);
        EXPECT_TRUE (read.usable);
        EXPECT_TRUE (read.messages.empty());
        expectSameUpToTheWritersRounding (read.curve, curve);

        // What was read back is already rounded: it writes to the very same text.
        EXPECT_EQ (vigila::writeCurveText (read.curve), text);
    }

    // The highest point of a curve between 20 Hz and 20 kHz, where the calibration reader looks.
    double peakDb (const Curve& curve)
    {
        double peak = -1000.0;

        for (int i = 0; i <= 2000; ++i)
            peak = std::max (peak,
                             vigila::curveResponseDb (curve, 20.0 * std::pow (1000.0, i / 2000.0), 48000.0));

        return peak;
    }

    std::string calibrationOf (const std::string& band, int count)
    {
        std::string text = "<Calibration>\n";

        for (int i = 1; i <= count; ++i)
            text += "<Band_" + std::to_string (i) + ">" + band + "</Band_" + std::to_string (i) + ">\n";

        return text + "</Calibration>\n";
    }

    // A saved state and SAVE both keep a curve as the writer's text: whatever a reader gives must
    // come back from that text at the same level, its preamp included, and never louder.
    TEST (CurveWriter, WhatTheReadersGiveKeepsItsLevelThroughTheText)
    {
        struct LevelCase
        {
            const char* name;
            std::string text;
        };

        const LevelCase cases[] = {
            { "two overlapping bells of +20 dB",
              calibrationOf ("<Type>PEAK</Type><Freq>1000</Freq><Gain>20</Gain><Q>1</Q>", 2) },
            // The steepest shelf overshoots its gain by some 26 dB: the deepest cut a calibration
            // file can ask for.
            { "twelve steep high shelves of +30 dB",
              calibrationOf ("<Type>HIGH_SHELF</Type><Freq>7000</Freq><Gain>30</Gain><Q>20</Q>", 12) },
            { "a deep preamp line", "Preamp: -669.5 dB\nFilter 1: ON PK Fc 1000 Hz Gain 30 dB Q 1\n" },
            { "a preamp line beyond the range", "Preamp: -800 dB\n" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto first = vigila::parseCurveText (c.text);
            const auto second = vigila::parseCurveText (vigila::writeCurveText (first.curve));
            EXPECT_TRUE (second.usable);
            EXPECT_TRUE (second.messages.empty());
            EXPECT_EQ (second.curve.preamp, first.curve.preamp);
            expectSameUpToTheWritersRounding (second.curve, first.curve);
            EXPECT_LE (peakDb (second.curve), peakDb (first.curve) + 0.1);

            // A computed cut keeps the whole curve at or below 0 dB.
            if (c.text.starts_with ("<Calibration>"))
            {
                EXPECT_LE (peakDb (second.curve), 0.1);
            }
        }
    }

    // Switches the process's number formatting to German, with its decimal comma, for as long as
    // it lives, as some hosts do. On Linux the build generates that locale into its own folder;
    // Windows has it built in.
    class ScopedCommaLocale
    {
    public:
        ScopedCommaLocale()
            : previous (std::setlocale (LC_NUMERIC, nullptr))
#if defined(_WIN32)
            , locales ({})
        {
            const auto* const german = "German_Germany.1252";
#else
            , locales ({ { "LOCPATH", VIGILA_TEST_LOCALES } })
        {
            const auto* const german = "de_DE.UTF-8";
#endif
            active = std::setlocale (LC_NUMERIC, german) != nullptr
                     && std::string (std::localeconv()->decimal_point) == ",";
        }

        ~ScopedCommaLocale()
        {
            std::setlocale (LC_NUMERIC, previous.c_str());
        }

        ScopedCommaLocale (const ScopedCommaLocale&) = delete;
        ScopedCommaLocale& operator= (const ScopedCommaLocale&) = delete;

        bool isActive() const
        {
            return active;
        }

    private:
        std::string previous;
        ScopedEnvironment locales;
        bool active = false;
    };

    TEST (CurveWriter, NumbersKeepTheirPointWhateverTheProcessLocale)
    {
        const ScopedCommaLocale commaLocale;
        ASSERT_TRUE (commaLocale.isActive());

        const Curve curve{ -6.5, { { true, bell, 105.5, 3.5, 0.71 } } };
        const std::string text = "Preamp: -6.5 dB\nFilter 1: ON PK Fc 105.5 Hz Gain 3.5 dB Q 0.71\n";
        EXPECT_EQ (vigila::writeCurveText (curve), text);

        const auto read = vigila::parseCurveText (text);
        EXPECT_TRUE (read.messages.empty());
        EXPECT_EQ (read.curve, curve);

        const auto number = vigila::parseCurveNumber ("2.25");
        EXPECT_TRUE (number.isNumber);
        EXPECT_EQ (number.value, 2.25);
    }
} // namespace
