/*
 * Makes the fonts and number texts the window paints with. The font functions hide the differences
 * between JUCE 8 and earlier versions, so callers need no version checks; the number functions
 * build the text and then swap the point for a comma.
 */
#include "editor/TextHelpers.h"

#include <charconv>
#include <cmath>

juce::Font boldFont (float height)
{
    const auto limitedHeight = juce::jlimit (0.1f, 10000.0f, height);

#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), "Bold", limitedHeight));
#else
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", limitedHeight);
#endif
}

juce::Font plainFont (float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (height));
#else
    return juce::Font (height);
#endif
}

juce::Font monospacedFont (float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (
        juce::FontOptions (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain));
#else
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain);
#endif
}

float textWidth (const juce::Font& font, const juce::String& text)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::GlyphArrangement::getStringWidth (font, text);
#else
    return font.getStringWidthFloat (text);
#endif
}

// With no decimals a half is rounded away from zero first: 0.5 becomes 1, where to_chars alone
// would round to the even 0.
juce::String formatDecimal (double value, int decimals)
{
    const int places = std::max (0, decimals);

    // Keeps a minus sign off a zero: -0.04 at one decimal lies below 0.05, so it is shown as 0,0.
    if (std::abs (value) < 0.5 * std::pow (10.0, -places))
        value = 0.0;

    // Written without the C library's locale, then given the comma the user reads.
    const double magnitude = places > 0 ? std::abs (value) : std::round (std::abs (value));
    // The largest double has 309 digits before the point, which leaves room for 90 decimals.
    char digits[400];
    const auto [end, error] =
        std::to_chars (digits, digits + sizeof (digits), magnitude, std::chars_format::fixed, places);
    auto text = juce::String (digits, static_cast<size_t> ((error == std::errc() ? end : digits) - digits))
                    .replaceCharacter ('.', ',');

    return value < 0.0 ? juce::String::fromUTF8 ("\xe2\x88\x92") + text : text;
}

juce::String formatQ (double q)
{
    return juce::String (q, 2).replaceCharacter ('.', ',');
}
