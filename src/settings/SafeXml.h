#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

// Text from outside (a saved state, a theme file, the settings file) passes here before JUCE's
// XML reader sees it. The reader loops for ever on a processing instruction inside an element,
// runs past the end of its text on a character reference cut short or on text that is not
// UTF-8, and expands DTD entities without bound; none of these occur in what JUCE's writer
// produces.
namespace vigila
{
    // True for UTF-8 text with at most a leading XML declaration, comments, and references that
    // are the five named entities or a character's number, in comments too; false for anything
    // else the reader could choke on (other processing instructions, a DTD, CDATA).
    bool isSafeXmlText (std::string_view text);

    // The text with every code point that is no character (a UTF-16 surrogate, a number above
    // U+10FFFF, whatever bytes that are not UTF-8 decode to) replaced by U+FFFD. JUCE's XML
    // writer writes such a code point as a reference to its number, which the check above
    // refuses, so text meant to be written and read back passes here first.
    juce::String withValidCodePoints (const juce::String& text);

    // A file's text, when the file is a regular one (or a link to one) of at most maxBytes and
    // its text is safe for JUCE's XML reader: UTF-8 with or without a byte-order mark, or UTF-16
    // with one, as the reader takes files. A FIFO or a device is neither waited for nor read.
    std::optional<juce::String> readSafeXmlText (const juce::File& file, juce::int64 maxBytes);
} // namespace vigila
