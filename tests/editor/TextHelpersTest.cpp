/*
 * Calls the text helpers with fixed inputs. formatDecimal must give a decimal comma, a true minus
 * sign and no digit grouping; the font helpers must give JUCE's default typefaces. Each test walks
 * a table with non-fatal checks, so one wrong row doesn't hide the next.
 */
#include "editor/TextHelpers.h"

#include <gtest/gtest.h>

namespace
{
    TEST (TextHelpers, FormatDecimalWritesNumbersAsTheUserReadsThem)
    {
        struct NumberCase
        {
            double value;
            int decimals;
            const char* expected; // UTF-8, with the true minus sign
        };

        // Halves round away from zero: 0.05 gives 0,1 and 2.5 gives 3. The sign follows the
        // rounded number, so -0.04 at one decimal loses it. A negative count of decimals acts as
        // none. The literals are split after the minus sign because a hex escape would otherwise
        // swallow the digits behind it.
        const NumberCase cases[] = {
            { -6.0,
              1,
              "\xe2\x88\x92"
              "6,0" },
            { 6.0, 1, "6,0" },
            { -0.04, 1, "0,0" },
            { 0.04, 1, "0,0" },
            { -0.0, 1, "0,0" },
            { 0.05, 1, "0,1" },
            { -0.05,
              1,
              "\xe2\x88\x92"
              "0,1" },
            { 2.349, 2, "2,35" },
            { -12.3456,
              3,
              "\xe2\x88\x92"
              "12,346" },
            { 1000.0, 1, "1000,0" },
            { 123456789.25, 2, "123456789,25" },
            { 19845.0, 0, "19845" },
            { 2.5, 0, "3" },
            { -0.4, 0, "0" },
            { -0.5,
              0,
              "\xe2\x88\x92"
              "1" },
            { -3.6,
              0,
              "\xe2\x88\x92"
              "4" },
            { 7.0, -2, "7" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.value << " with " << c.decimals << " decimals");
            EXPECT_EQ (formatDecimal (c.value, c.decimals), juce::String::fromUTF8 (c.expected));
        }
    }

    TEST (TextHelpers, BoldFontIsTheDefaultSansSerifInBoldWithinLimits)
    {
        // Requested height first, then the height expected: 0 and -3 are raised to 0.1, and 20000
        // is cut to 10000.
        const std::pair<float, float> heights[] = { { 11.0f, 11.0f },
                                                    { 15.0f, 15.0f },
                                                    { 0.0f, 0.1f },
                                                    { -3.0f, 0.1f },
                                                    { 20000.0f, 10000.0f } };

        for (const auto& [requested, expected] : heights)
        {
            SCOPED_TRACE (requested);
            const auto font = boldFont (requested);
            EXPECT_FLOAT_EQ (font.getHeight(), expected);
            EXPECT_EQ (font.getTypefaceStyle(), "Bold");
            EXPECT_TRUE (font.isBold());
            EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        }
    }

    TEST (TextHelpers, PlainAndMonospacedFontsAreTheDefaultTypefacesUnstyled)
    {
        // The expected names are asked of JUCE, not spelled out, so the test doesn't depend on the
        // fonts installed.
        const std::pair<juce::Font, juce::String> fonts[] = {
            { plainFont (13.0f), juce::Font::getDefaultSansSerifFontName() },
            { monospacedFont (12.0f), juce::Font::getDefaultMonospacedFontName() },
        };

        for (const auto& [font, typeface] : fonts)
        {
            SCOPED_TRACE (typeface);
            EXPECT_EQ (font.getTypefaceName(), typeface);
            EXPECT_FALSE (font.isBold());
            EXPECT_FALSE (font.isItalic());
        }

        EXPECT_FLOAT_EQ (plainFont (13.0f).getHeight(), 13.0f);
        EXPECT_FLOAT_EQ (monospacedFont (12.0f).getHeight(), 12.0f);
    }
} // namespace
