/*
 * Feeds short texts held in memory to the curve reader and compares the whole outcome, curve and
 * findings, with what a table row expects. One table covers the line format and another the
 * calibration format; both go through parseCurveText and are checked by expectReadAs, which
 * compares numbers exactly. Small builders produce the longer texts, and the line numbers in the
 * expected findings depend on how those builders lay out their lines. Two further tests take the
 * pieces on their own: the parsing of a single number, and the wording of a finding in English and
 * Spanish.
 */
#include "curves/Curve.h"
#include "curves/CurveMessages.h"
#include "settings/UserSettings.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace
{
    using vigila::CurveBand;
    using vigila::CurveMessage;

    constexpr auto bell = vigila::bell;
    constexpr auto lowShelf = vigila::lowShelf;
    constexpr auto highShelf = vigila::highShelf;

    // One table row: a text and everything the reader must return for it. A row is usable when a
    // preamp number or at least one band was read; findings alone don't make a curve unusable, as
    // the fourteen-filter row shows.
    struct ReadCase
    {
        const char* name;
        std::string text;
        // Summed from the text's own preamp lines in the line format, but computed from the bands
        // in the calibration format, where a Preamp element is ignored.
        double preamp;
        // Each band is given as active, type, frequency in Hz, gain in dB and Q, in that order.
        std::vector<CurveBand> bands;
        // Each finding is a code, a line counted from 1 and a text. The codes are 0 preamp without
        // a number, 1 graphic EQ, 2 empty filter, 3 unsupported type, 4 no frequency and 5 more
        // than twelve filters. The text holds the type word for code 3 and is empty for the
        // others.
        std::vector<CurveMessage> messages;
        bool usable;
    };

    // Also used to repeat a two-byte UTF-8 character, so the argument need not be a line; a count
    // of 0 gives an empty string.
    std::string repeated (const std::string& line, int count)
    {
        std::string text;

        for (int i = 0; i < count; ++i)
            text += line;

        return text;
    }

    // Fourteen valid filter lines after a preamp line: the 13th and 14th sit on lines 14 and 15.
    std::string fourteenFilters()
    {
        std::string text = "Preamp: -3 dB\n";

        // Each filter has its own frequency, 100 to 1400 Hz, so keeping the wrong twelve would
        // show in the comparison.
        for (int i = 1; i <= 14; ++i)
            text += "Filter " + std::to_string (i) + ": ON PK Fc " + std::to_string (100 * i)
                    + " Hz Gain 1 dB Q 1\n";

        return text;
    }

    // The bands expected from fourteenFilters: 100 to 1200 Hz, in file order. The fields must
    // match the values written there, as the comparison allows no tolerance.
    std::vector<CurveBand> firstTwelveOfFourteen()
    {
        std::vector<CurveBand> bands;

        for (int i = 1; i <= 12; ++i)
            bands.push_back ({ true, bell, 100.0 * i, 1.0, 1.0 });

        return bands;
    }

    // A calibration document after a two-line header, one band element per line: the element
    // given at index i sits on line 3 + i.
    std::string calibration (const std::vector<std::string>& children)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Calibration>\n";

        for (size_t i = 0; i < children.size(); ++i)
        {
            const auto number = std::to_string (i + 1);
            text += "  <Band_" + number + ">" + children[i] + "</Band_" + number + ">\n";
        }

        return text + "</Calibration>\n";
    }

    std::vector<std::string> thirteenCutsThenAFlatBandThenANotch()
    {
        std::vector<std::string> children;

        for (int i = 1; i <= 13; ++i)
            children.push_back ("<Type>PEAK</Type><Freq>" + std::to_string (100 * i)
                                + "</Freq><Gain>-1</Gain>");

        children.push_back ("<Type>PEAK</Type><Freq>2000</Freq><Gain>0</Gain>");
        // The type too is judged before the limit, so this band is reported with code 3 and not
        // with code 5, although twelve bands are already held.
        children.push_back ("<Type>Notch</Type><Freq>3000</Freq><Gain>-1</Gain>");
        return children;
    }

    // Returns void so that the ASSERT macros can be used. A failed ASSERT leaves this function
    // only, and the caller's loop still runs the remaining rows.
    void expectReadAs (const vigila::CurveParseResult& actual, const ReadCase& expected)
    {
        EXPECT_EQ (actual.usable, expected.usable);
        EXPECT_EQ (actual.curve.preamp, expected.preamp);
        // -0.0 equals 0.0 under EXPECT_EQ, so the sign needs its own check. Negating a peak of 0
        // dB would give -0.0, while a calibration file with nothing but cuts must get +0.
        EXPECT_EQ (std::signbit (actual.curve.preamp), std::signbit (expected.preamp))
            << "sign of the preamp";

        // The loop indexes the actual bands by the expected count, so the sizes must agree first.
        // After a mismatch the findings are not compared either.
        ASSERT_EQ (actual.curve.bands.size(), expected.bands.size());

        for (size_t i = 0; i < expected.bands.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << "band " << i + 1);
            const auto& a = actual.curve.bands[i];
            const auto& e = expected.bands[i];
            EXPECT_EQ (a.active, e.active);
            EXPECT_EQ (a.type, e.type);
            EXPECT_EQ (a.frequency, e.frequency);
            EXPECT_EQ (a.gain, e.gain);
            EXPECT_EQ (a.q, e.q);
        }

        // Findings are compared position by position, so their order counts as well as their
        // content.
        ASSERT_EQ (actual.messages.size(), expected.messages.size());

        for (size_t i = 0; i < expected.messages.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << "finding " << i + 1);
            EXPECT_EQ (actual.messages[i].code, expected.messages[i].code);
            EXPECT_EQ (actual.messages[i].line, expected.messages[i].line);
            EXPECT_EQ (actual.messages[i].text, expected.messages[i].text);
        }
    }

    // Each row pins one rule of the line format. The type is judged before the frequency here:
    // "Filter 2: ON LP" in the CRLF row has no frequency either, yet gets code 3. The calibration
    // format does it the other way round. A key takes the token right after it, so "Fc Hz 100"
    // counts as having no frequency, and with "Fc 100 Hz Fc 200 Hz" the later 200 wins. Keys
    // without a number leave the value as it was, which is 0 dB for the gain and 0.707 for Q if
    // nothing was set.
    TEST (CurveReader, ReadsTheParametricLineFormat)
    {
        // Expected three times from one text: "Filter 1:", "Filter:" and "FILTER1:" are
        // equivalent, and the third line also leaves out the units and the final line feed.
        const CurveBand labelled{ true, bell, 105.0, 3.5, 0.71 };
        const CurveBand switchedOffShelf{ false, lowShelf, 100.0, -2.0, 0.7 };
        // Kept apart from the text that follows it: within one literal the F of "Filter" would be
        // taken as one more hex digit of \xBF. The mark is skipped at the very start of the text
        // only. On a later line it hides the label, so even a graphic-EQ line or a bad preamp
        // there gives no finding.
        const std::string bom = "\xEF\xBB\xBF";

        // Preamp lines are added first and the sum is then brought into -720 to 30 dB: -6.5 and
        // 1.5 give -5, 25 and 10 give 35 and so 30, -700 and -100 give -800 and so -720. Two lines
        // of 1e308 overflow to infinity and end at 30. Band values are clamped without a finding:
        // "Fc 1k" is read as 1 and raised to 10 Hz. A type word is shown in upper case, and one of
        // 33 bytes is cut to 32 plus an ellipsis, while one of exactly 32 stays whole.
        const ReadCase cases[] = {
            { "preamp lines add up, with a decimal comma, usable without filters",
              "Preamp: -6.5 dB\nPreamp: 1,5 dB\n",
              -5.0,
              {},
              {},
              true },
            { "preamp without a number",
              "Preamp:\nPreamp: dB\nPREAMP: nan dB\n",
              0.0,
              {},
              { { 0, 1, "" }, { 0, 2, "" }, { 0, 3, "" } },
              false },
            { "preamp clamped after the lines are summed",
              "Preamp: -45 dB\nPreamp: 20 dB\n",
              -25.0,
              {},
              {},
              true },
            { "preamp above the range", "Preamp: 25 dB\nPreamp: 10 dB\n", 30.0, {}, {}, true },
            { "preamp summed to infinity", "Preamp: 1e308 dB\nPreamp: 1e308 dB\n", 30.0, {}, {}, true },
            { "a deep cut, as a calibration curve of steep boosts gets, is kept",
              "Preamp: -669.5 dB\n",
              -669.5,
              {},
              {},
              true },
            { "preamp below the range", "Preamp: -700 dB\nPreamp: -100 dB\n", -720.0, {}, {}, true },
            { "preamp summed to minus infinity",
              "Preamp: -1e308 dB\nPreamp: -1e308 dB\n",
              -720.0,
              {},
              {},
              true },
            { "the three label forms give the same band",
              "Filter 1: ON PK Fc 105 Hz Gain 3.5 dB Q 0.71\n"
              "Filter: ON PK Fc 105 Hz Gain 3.5 dB Q 0.71\n"
              "FILTER1: on pk fc 105 gain 3.5 q 0.71",
              0.0,
              { labelled, labelled, labelled },
              {},
              true },
            { "every type word, in any letter case",
              "Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n"
              "Filter 2: ON peq Fc 200 Hz Gain 1 dB Q 1\n"
              "Filter 3: ON Modal Fc 300 Hz Gain 1 dB Q 1\n"
              "Filter 4: ON LS Fc 400 Hz Gain 1 dB Q 1\n"
              "Filter 5: ON lsc Fc 500 Hz Gain 1 dB Q 1\n"
              "Filter 6: ON LSQ Fc 600 Hz Gain 1 dB Q 1\n"
              "Filter 7: ON hs Fc 700 Hz Gain 1 dB Q 1\n"
              "Filter 8: ON HSC Fc 800 Hz Gain 1 dB Q 1\n"
              "Filter 9: ON Hsq Fc 900 Hz Gain 1 dB Q 1\n",
              0.0,
              { { true, bell, 100.0, 1.0, 1.0 },
                { true, bell, 200.0, 1.0, 1.0 },
                { true, bell, 300.0, 1.0, 1.0 },
                { true, lowShelf, 400.0, 1.0, 1.0 },
                { true, lowShelf, 500.0, 1.0, 1.0 },
                { true, lowShelf, 600.0, 1.0, 1.0 },
                { true, highShelf, 700.0, 1.0, 1.0 },
                { true, highShelf, 800.0, 1.0, 1.0 },
                { true, highShelf, 900.0, 1.0, 1.0 } },
              {},
              true },
            { "only OFF switches a band off",
              "Filter 1: OFF LSC Fc 100 Hz Gain -2 dB Q 0.7\n"
              "Filter 2: off PK Fc 200 Hz Gain 1 dB Q 1\n"
              "Filter 3: Enabled PK Fc 300 Hz Gain 1 dB Q 1\n",
              0.0,
              { switchedOffShelf, { false, bell, 200.0, 1.0, 1.0 }, { true, bell, 300.0, 1.0, 1.0 } },
              {},
              true },
            { "bands switched off count toward twelve",
              repeated ("Filter 2: OFF LSC Fc 100 Hz Gain -2 dB Q 0.7\n", 12)
                  + "Filter 13: ON PK Fc 1000 Hz Gain 1 dB Q 1\n",
              0.0,
              std::vector<CurveBand> (12, switchedOffShelf),
              { { 5, 13, "" } },
              true },
            { "fourteen filters keep the first twelve",
              fourteenFilters(),
              -3.0,
              firstTwelveOfFourteen(),
              { { 5, 14, "" }, { 5, 15, "" } },
              true },
            { "no frequency",
              "# headphone\n\nFilter 3: ON PK Gain 2 dB Q 1\nFilter 4: ON PK Fc Hz 100 Gain 2 dB\n"
              "Filter 5: ON PK Gain 2 Fc\n",
              0.0,
              {},
              { { 4, 3, "" }, { 4, 4, "" }, { 4, 5, "" } },
              false },
            { "empty filters and unsupported types",
              "\n\n\nFilter 4: ON\nFilter 5:\nFilter 6: ON LP Fc 80 Hz\nFilter: off notch Fc 80 Hz\nFilter:\n"
              "Filter 9",
              0.0,
              {},
              { { 3, 4, "" }, { 2, 5, "" }, { 3, 6, "LP" }, { 3, 7, "NOTCH" }, { 2, 8, "" }, { 2, 9, "" } },
              false },
            { "a long type word is shown by its first 32 bytes",
              "Filter 1: ON " + std::string (33, 'y') + " Fc 80 Hz\nFilter 2: ON " + std::string (32, 'y')
                  + " Fc 80 Hz\n",
              0.0,
              {},
              { { 3, 1, std::string (32, 'Y') + "\xe2\x80\xa6" }, { 3, 2, std::string (32, 'Y') } },
              false },
            { "values outside the limits are clamped",
              "Filter 1: ON PK Fc 5 Hz Gain 40 dB Q 0\n"
              "Filter 2: ON LSC Fc 30000 Hz Gain -45 dB Q 25\n"
              "Filter 3: ON HSC Fc 1k Hz Gain 1 dB Q 1\n",
              0.0,
              { { true, bell, 10.0, 30.0, 0.1 },
                { true, lowShelf, 24000.0, -30.0, 20.0 },
                { true, highShelf, 10.0, 1.0, 1.0 } },
              {},
              true },
            { "later keys override, keys without a number are skipped, omitted values keep their defaults",
              "Filter 1: ON PK Fc 100 Hz Fc 200 Hz Gain dB Gain 2 Q x Q 3\n"
              "Filter 2: ON PK Gain nan Fc 150 Q inf Q\n",
              0.0,
              { { true, bell, 200.0, 2.0, 3.0 }, { true, bell, 150.0, 0.0, 0.707 } },
              {},
              true },
            { "comments and lines of other kinds are skipped silently",
              "# Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n#Preamp: 5 dB\n   # Preamp: x\nPreamp -3 dB\n"
              "Filte 1: ON PK Fc 100 Hz\nEqualizer: GraphicEQ:\nFilter 7: ON PK Fc 700 Hz Gain 1 dB Q 1\n",
              0.0,
              { { true, bell, 700.0, 1.0, 1.0 } },
              {},
              true },
            { "tabs, vertical tabs and form feeds separate tokens",
              "Filter\t1:\tON\vPK\fFc 100\t\tHz Gain\t-1 dB Q 2  \n",
              0.0,
              { { true, bell, 100.0, -1.0, 2.0 } },
              {},
              true },
            { "byte-order mark on line 1 is read, on later lines the line is skipped",
              bom + "Filter 1: ON PK Fc 105 Hz Gain 3.5 dB Q 0.71\n" + bom + "Preamp: -2 dB\n" + bom
                  + "GraphicEQ: 20 0\n" + bom + "Preamp: x\n",
              0.0,
              { labelled },
              {},
              true },
            { "carriage returns alone make one single line",
              "Preamp: -1 dB\rFilter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\rGraphicEQ: 20 0\r",
              -1.0,
              {},
              {},
              true },
            { "carriage returns alone: findings on line 1",
              "Filter 1: ON LP Fc 100 Hz\rFilter 2: ON PK Fc 200 Hz\rFilter 3: ON PK Fc 300 Hz",
              0.0,
              {},
              { { 3, 1, "LP" } },
              false },
            { "CRLF line ends",
              "Preamp: -1 dB\r\nFilter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\r\nFilter 2: ON LP\r\n"
              "Filter 3: ON HSC Fc 8000 Hz Gain -2 dB Q 0.7\r\n",
              -1.0,
              { { true, bell, 100.0, 1.0, 1.0 }, { true, highShelf, 8000.0, -2.0, 0.7 } },
              { { 3, 3, "LP" } },
              true },
            { "a band marker even in a comment switches to the calibration format",
              "Preamp: -6 dB\n# exported from <Band_list>\nFilter 1: ON PK Fc 100 Hz Gain 3 dB Q 1\n",
              0.0,
              {},
              {},
              false },
            { "graphic-EQ curves are refused",
              "GraphicEQ: 20 -0.2; 21 -0.3\ngraphiceq: 20 0\n",
              0.0,
              {},
              { { 1, 1, "" }, { 1, 2, "" } },
              false },
            { "empty text", "", 0.0, {}, {}, false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // No format is passed in: parseCurveText picks it from the text, so the rows test that
            // choice too. One "<Band_" anywhere, even in a comment, selects the calibration
            // format, and the filter lines around it are then not read.
            expectReadAs (vigila::parseCurveText (c.text), c);
        }
    }

    // The preamp of a calibration curve cancels the highest point of its combined response,
    // rounded up to a tenth of a dB: a peak of 3.21 gives -3.3, one of 2.95 gives -3.0, and two
    // bells of 20.04 at one frequency add up to 40.08 and give -40.1. The frequency 632.4555... is
    // 20 times the square root of 1000, halfway between 20 Hz and 20 kHz on a logarithmic scale,
    // so the sweep lands on the bell's exact top. A response that never rises above 0 dB gives a
    // preamp of 0.
    TEST (CurveReader, ReadsCalibrationBandsAndComputesTheirPreamp)
    {
        // A band reaches to the first closing band tag after it, whatever its number, and takes
        // the first of each element found there. In the nested row Band_1 therefore ends at
        // </Band_2> and borrows its gain of -3, and Band_3 takes its type and gain from Band_4,
        // which itself lacks a frequency. If no closing tag follows, reading stops without a
        // finding. An unreadable Q becomes 0.1, but a missing one 0.707. The type cut must not
        // split a character: "a" and fifteen two-byte letters fill 31 bytes, and a sixteenth would
        // need 33.
        const ReadCase cases[] = {
            { "types in any letter case; cuts only give a preamp of +0",
              calibration ({ "<Type>PEAK</Type><Freq>100</Freq><Gain>-3</Gain><Q>1</Q>",
                             "<Type>bell</Type><Freq>1000</Freq><Gain>-2.5</Gain><Q>2</Q>",
                             "<Type>Low_Shelf</Type><Freq>80</Freq><Gain>-4</Gain>",
                             "<Type>HIGH_SHELF</Type><Freq>9000</Freq><Gain>-6</Gain><Q>0.5</Q>" }),
              0.0,
              { { true, bell, 100.0, -3.0, 1.0 },
                { true, bell, 1000.0, -2.5, 2.0 },
                { true, lowShelf, 80.0, -4.0, 0.707 },
                { true, highShelf, 9000.0, -6.0, 0.5 } },
              {},
              true },
            { "unsupported types, spaces around the type included",
              calibration ({ "<Type>Notch</Type><Freq>100</Freq><Gain>-3</Gain>",
                             "<Type> PEAK</Type><Freq>100</Freq><Gain>-3</Gain>",
                             "<Type>PEAK </Type><Freq>100</Freq><Gain>-3</Gain>",
                             "<Type>LS</Type><Freq>100</Freq><Gain>-3</Gain>",
                             "<Type></Type><Freq>100</Freq><Gain>-3</Gain>" }),
              0.0,
              {},
              { { 3, 3, "NOTCH" }, { 3, 4, " PEAK" }, { 3, 5, "PEAK " }, { 3, 6, "LS" }, { 3, 7, "" } },
              false },
            { "a long type word is shown by its first 32 bytes, cut where a character starts",
              calibration (
                  { "<Type>" + std::string (40, 'x') + "</Type><Freq>100</Freq><Gain>-3</Gain>",
                    "<Type>a" + repeated ("\xc3\xa9", 20) + "</Type><Freq>100</Freq><Gain>-3</Gain>" }),
              0.0,
              {},
              { { 3, 3, std::string (32, 'X') + "\xe2\x80\xa6" },
                { 3, 4, "A" + repeated ("\xc3\xa9", 15) + "\xe2\x80\xa6" } },
              false },
            { "nested elements each reach to the first closing tag after them",
              "<C>\n<Band_1><Type>PEAK</Type><Freq>100</Freq>\n"
              "<Band_2><Type>bell</Type><Freq>200</Freq><Gain>-3</Gain></Band_2>\n"
              "<Band_3><Freq>300</Freq><Band_4><Type>PEAK</Type><Gain>-2</Gain></Band_4>\n</C>\n",
              0.0,
              { { true, bell, 100.0, -3.0, 0.707 },
                { true, bell, 200.0, -3.0, 0.707 },
                { true, bell, 300.0, -2.0, 0.707 } },
              { { 4, 4, "" } },
              true },
            { "zero, missing, unreadable or NaN gains skip the band silently, -inf is clamped; a bad Q becomes 0.1",
              calibration ({ "<Type>PEAK</Type><Freq>100</Freq><Gain>0</Gain><Q>1</Q>",
                             "<Type>PEAK</Type><Freq>100</Freq><Gain>abc</Gain><Q>1</Q>",
                             "<Type>PEAK</Type><Freq>100</Freq><Gain>nan</Gain><Q>1</Q>",
                             "<Type>PEAK</Type><Freq>100</Freq><Q>1</Q>",
                             "<Type>PEAK</Type><Freq>200</Freq><Gain>-1,5</Gain><Q>nan</Q>",
                             "<Type>PEAK</Type><Freq>300</Freq><Gain>-2</Gain><Q>abc</Q>",
                             "<Type>PEAK</Type><Freq>400Hz</Freq><Gain>-2dB</Gain><Q> 1,5</Q>",
                             "<Type>PEAK</Type><Freq>500</Freq><Gain>-inf</Gain>" }),
              0.0,
              { { true, bell, 200.0, -1.5, 0.1 },
                { true, bell, 300.0, -2.0, 0.1 },
                { true, bell, 400.0, -2.0, 1.5 },
                { true, bell, 500.0, -30.0, 0.707 } },
              {},
              true },
            { "no type or no usable frequency",
              calibration ({ "<Freq>100</Freq><Gain>-3</Gain>",
                             "<Type>PEAK</Type><Gain>-3</Gain>",
                             "<Type>PEAK</Type><Freq>abc</Freq><Gain>-3</Gain>",
                             "<Type>PEAK</Type><Freq>inf</Freq><Gain>-3</Gain>",
                             "<Type>Notch</Type><Gain>-3</Gain>",
                             "<Type>PEAK</Type><Freq>100<Gain>-3</Gain>",
                             "<Type>PEAK</Type><Freq>900</Freq><Gain>-3</Gain>" }),
              0.0,
              { { true, bell, 900.0, -3.0, 0.707 } },
              { { 4, 3, "" }, { 4, 4, "" }, { 4, 5, "" }, { 4, 6, "" }, { 4, 7, "" }, { 4, 8, "" } },
              true },
            { "values outside the limits are clamped",
              calibration ({ "<Type>PEAK</Type><Freq>5</Freq><Gain>-45</Gain><Q>0</Q>",
                             "<Type>PEAK</Type><Freq>30000</Freq><Gain>-3</Gain><Q>25</Q>",
                             "<Type>PEAK</Type><Freq>1k</Freq><Gain>-3</Gain>" }),
              0.0,
              { { true, bell, 10.0, -30.0, 0.1 },
                { true, bell, 24000.0, -3.0, 20.0 },
                { true, bell, 10.0, -3.0, 0.707 } },
              {},
              true },
            { "line numbers count line feeds; other elements are ignored",
              "<?xml version=\"1.0\"?>\r\n<Calibration>\r\n<Preamp>-5</Preamp>\r\n"
              "  <Band_1>\r\n    <Type>PEAK</Type>\r\n    <Freq>100</Freq>\r\n    <Gain>-3</Gain>\r\n  </Band_1>\r\n"
              "  <Band_2>\r\n    <Type>Notch</Type>\r\n    <Freq>200</Freq>\r\n  </Band_2>\r\n"
              "  <Band_3><Type>PEAK</Type><Freq>300</Freq></Band_3><Gain>-3</Gain>\r\n"
              "</Calibration>\r\n",
              0.0,
              { { true, bell, 100.0, -3.0, 0.707 } },
              { { 3, 9, "NOTCH" } },
              true },
            { "a band without its closing tag ends the reading",
              "<Calibration>\n<Band_1><Type>PEAK</Type><Freq>100</Freq><Gain>-3</Gain></Band_1>\n"
              "<Band_2><Type>PEAK</Type><Freq>200</Freq><Gain>-3</Gain>\n<Band_3><Type>Notch</Type>\n",
              0.0,
              { { true, bell, 100.0, -3.0, 0.707 } },
              {},
              true },
            { "a peak of +3.21 dB on a grid frequency is cut by 3.3 dB",
              calibration ({ "<Type>PEAK</Type><Freq>632.4555320336759</Freq><Gain>3.21</Gain><Q>1</Q>" }),
              -3.3,
              { { true, bell, 632.4555320336759, 3.21, 1.0 } },
              {},
              true },
            { "two overlapping bells of +20 dB are cut by 40 dB, beyond what a file's preamp may boost",
              calibration ({ "<Type>PEAK</Type><Freq>632.4555320336759</Freq><Gain>20.04</Gain><Q>1</Q>",
                             "<Type>PEAK</Type><Freq>632.4555320336759</Freq><Gain>20.04</Gain><Q>2</Q>" }),
              -40.1,
              { { true, bell, 632.4555320336759, 20.04, 1.0 },
                { true, bell, 632.4555320336759, 20.04, 2.0 } },
              {},
              true },
            { "the sweep ends at 20 kHz itself: a narrow bell there is cut by its full height",
              calibration ({ "<Type>PEAK</Type><Freq>20000</Freq><Gain>2.95</Gain><Q>3</Q>" }),
              -3.0,
              { { true, bell, 20000.0, 2.95, 3.0 } },
              {},
              true },
            { "the preamp follows the highest point of all bands together",
              calibration ({ "<Type>BELL</Type><Freq>1000</Freq><Gain>6</Gain><Q>1</Q>",
                             "<Type>BELL</Type><Freq>100</Freq><Gain>-10</Gain><Q>2</Q>" }),
              -6.0,
              { { true, bell, 1000.0, 6.0, 1.0 }, { true, bell, 100.0, -10.0, 2.0 } },
              {},
              true },
            { "thirteen bands keep the first twelve; a flat band after them is still skipped silently",
              calibration (thirteenCutsThenAFlatBandThenANotch()),
              0.0,
              []
              {
                  // The first twelve cuts, 100 to 1200 Hz. Their elements carry no Q, so the
                  // default of 0.707 is expected.
                  std::vector<CurveBand> bands;
                  for (int i = 1; i <= 12; ++i)
                      bands.push_back ({ true, bell, 100.0 * i, -1.0, 0.707 });
                  return bands;
              }(),
              { { 5, 15, "" }, { 3, 17, "NOTCH" } },
              true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            expectReadAs (vigila::parseCurveText (c.text), c);
        }
    }

    // The verdict and the value are checked separately, because a refused token still has a value:
    // infinity and NaN are passed on with isNumber false, and text without digits gives 0. The
    // calibration rows show why this matters: a gain of "-inf" ends up at the -30 dB limit instead
    // of being skipped.
    TEST (CurveNumber, TakesACommaAndIgnoresWhatFollowsButRefusesNonFiniteValues)
    {
        constexpr auto infinity = std::numeric_limits<double>::infinity();

        struct NumberCase
        {
            std::string token;
            bool isNumber;
            // Compared for refused tokens as well, so it must be filled in even where isNumber is
            // false.
            double value;
        };

        // Parsing stops at the first character that can't continue the number. "1,5,3" takes its
        // first comma as the decimal point and stops at the second; "0x" yields its leading zero;
        // "0x8p+-3" has a malformed exponent, so only the 8 counts. Overflow is refused, but
        // underflow is accepted as 0, so 1e999 is no number and 1e-999 is one. In the long
        // hexadecimal token the fraction ,81 is 129/256 of the smallest denormal step, just over
        // half, so the last digit goes from e to f.
        const NumberCase cases[] = {
            { "100Hz", true, 100.0 },
            { "1k", true, 1.0 },
            { "-2,5", true, -2.5 },
            { ",5", true, 0.5 },
            { "+3", true, 3.0 },
            { " \t 7.25", true, 7.25 },
            { "1.5e3", true, 1500.0 },
            { "1,5,3", true, 1.5 },
            { "abc", false, 0.0 },
            { "-", false, 0.0 },
            { "", false, 0.0 },
            { "inf", false, infinity },
            { "-Infinity", false, -infinity },
            { "1e999", false, infinity },
            { "nan", false, std::numeric_limits<double>::quiet_NaN() },
            { "0x10", true, 16.0 },
            { "0x1p3", true, 8.0 },
            { "0x", true, 0.0 },
            { "0x8p+-3", true, 8.0 },
            { "+-3", false, 0.0 },
            { "1e-999", true, 0.0 },
            { "4,9e-324", true, std::numeric_limits<double>::denorm_min() },
            // 0.504 of the last place rounds up (glibc 2.36's strtod rounds it down).
            { "0x29874d45d06e,81p-1074", true, 0x29874d45d06f * std::numeric_limits<double>::denorm_min() },
            { "Infinity", false, infinity },
            { "nan(1)", false, std::numeric_limits<double>::quiet_NaN() },
            { "1" + std::string (400, '0'), false, infinity },
            { "0," + std::string (400, '0') + "1", true, 0.0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "\"" << c.token << "\"");
            const auto number = vigila::parseCurveNumber (c.token);
            EXPECT_EQ (number.isNumber, c.isNumber);

            // NaN is unequal to itself, so EXPECT_EQ would fail even on the right result.
            if (std::isnan (c.value))
                EXPECT_TRUE (std::isnan (number.value));
            else
                EXPECT_EQ (number.value, c.value);
        }

        // A token is its view only, not the characters that happen to follow it in memory.
        EXPECT_EQ (vigila::parseCurveNumber (std::string_view ("12345").substr (0, 2)).value, 12.0);
    }

    // Goes through codes 0 to 5 and checks the complete sentence, so a change to the wording of a
    // message has to be made here too.
    TEST (CurveMessages, ReadWithTheirLineInBothLanguages)
    {
        struct MessageCase
        {
            // The text matters for code 3 alone, where it is inserted unchanged: an empty type
            // leaves two spaces in the sentence, and "ÉQ" must come through with its accent. The
            // line number is written without a thousands separator, as 1234 shows.
            CurveMessage message;
            const char* english;
            const char* spanish;
        };

        const MessageCase cases[] = {
            { { 0, 1, "" }, "line 1: preamp without a number", "línea 1: preamp sin número" },
            { { 1, 2, "" },
              "line 2: a graphic EQ curve can't be used: take the parametric version",
              "línea 2: la curva de ecualizador gráfico no sirve: usa la versión paramétrica" },
            { { 2, 7, "" }, "line 7: empty filter", "línea 7: filtro vacío" },
            { { 3, 6, "LP" },
              "line 6: type LP not supported (only PK, LSC and HSC)",
              "línea 6: tipo LP no soportado (solo PK, LSC y HSC)" },
            { { 3, 4, "" },
              "line 4: type  not supported (only PK, LSC and HSC)",
              "línea 4: tipo  no soportado (solo PK, LSC y HSC)" },
            { { 3, 9, "ÉQ" },
              "line 9: type ÉQ not supported (only PK, LSC and HSC)",
              "línea 9: tipo ÉQ no soportado (solo PK, LSC y HSC)" },
            { { 4, 3, "" },
              "line 3: filter without a frequency (Fc)",
              "línea 3: filtro sin frecuencia (Fc)" },
            { { 5, 1234, "" },
              "line 1234: more than 12 filters: the first 12 are used",
              "línea 1234: más de 12 filtros: se usan los 12 primeros" },
        };

        for (const bool english : { false, true })
        {
            // formatCurveMessage takes no language argument, so the language is chosen through
            // this object. It lives for one pass of the outer loop and is destroyed before the
            // next pass creates its own.
            const ScopedLanguage language (english);

            for (const auto& c : cases)
            {
                SCOPED_TRACE (testing::Message() << (english ? "English" : "Spanish") << ", code "
                                                 << c.message.code << ", line " << c.message.line);
                // The expected sentences are UTF-8 literals with accented letters. A juce::String
                // built straight from a const char* expects plain ASCII, so fromUTF8 is needed for
                // the Spanish text and for "ÉQ".
                EXPECT_EQ (vigila::formatCurveMessage (c.message),
                           juce::String::fromUTF8 (english ? c.english : c.spanish));
            }
        }
    }
} // namespace
