#include "settings/SafeXml.h"

#include "settings/UserFiles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <vector>

namespace vigila
{
    namespace
    {
        // Well-formed UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing
        // beyond U+10FFFF, no sequence cut short. Checked here rather than by JUCE, whose test
        // differs between versions.
        bool isWellFormedUtf8 (std::string_view text)
        {
            size_t at = 0;

            while (at < text.size())
            {
                const auto lead = static_cast<unsigned char> (text[at]);

                if (lead < 0x80)
                {
                    ++at;
                    continue;
                }

                int length = 0;
                unsigned char low = 0x80, high = 0xbf; // limits of the second byte

                if (lead >= 0xc2 && lead <= 0xdf)
                    length = 2;
                else if (lead >= 0xe0 && lead <= 0xef)
                {
                    length = 3;
                    low = lead == 0xe0 ? 0xa0 : 0x80;
                    high = lead == 0xed ? 0x9f : 0xbf;
                }
                else if (lead >= 0xf0 && lead <= 0xf4)
                {
                    length = 4;
                    low = lead == 0xf0 ? 0x90 : 0x80;
                    high = lead == 0xf4 ? 0x8f : 0xbf;
                }
                else
                    return false;

                if (text.size() - at < static_cast<size_t> (length))
                    return false;

                for (int i = 1; i < length; ++i)
                {
                    const auto byte = static_cast<unsigned char> (text[at + static_cast<size_t> (i)]);

                    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xbf))
                        return false;
                }

                at += static_cast<size_t> (length);
            }

            return true;
        }

        bool equalsIgnoringCase (std::string_view text, std::string_view lowerCase)
        {
            return std::equal (text.begin(),
                               text.end(),
                               lowerCase.begin(),
                               lowerCase.end(),
                               [] (char a, char b)
                               { return std::tolower (static_cast<unsigned char> (a)) == b; });
        }

        // What may stand between "&" and ";": a named entity, or the number of a character that
        // is neither NUL nor a surrogate, in decimal or after "x" in hexadecimal.
        bool isWellFormedReference (std::string_view name)
        {
            for (const auto* entity : { "amp", "quot", "apos", "lt", "gt" })
                if (equalsIgnoringCase (name, entity))
                    return true;

            if (! name.starts_with ('#'))
                return false;

            name.remove_prefix (1);
            const bool isHex = name.starts_with ('x') || name.starts_with ('X');
            name.remove_prefix (isHex ? 1 : 0);

            std::uint32_t code = 0;
            const auto* last = name.data() + name.size();
            const auto [end, error] = std::from_chars (name.data(), last, code, isHex ? 16 : 10);

            return ! name.empty() && name.size() <= (isHex ? 6u : 7u) && error == std::errc() && end == last
                   && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        }

        // Where the document proper starts: after white space and the XML declaration, which
        // the reader skips as a whole; npos when the declaration never ends.
        size_t startOfDocument (std::string_view text)
        {
            const auto start = std::min (text.find_first_not_of (" \t\r\n"), text.size());

            if (text.substr (start).starts_with ("<?xml"))
            {
                const auto end = text.find ("?>", start);
                return end == std::string_view::npos ? end : end + 2;
            }

            return start;
        }
    } // namespace

    bool isSafeXmlText (std::string_view text)
    {
        // The reader stops at a NUL, but can be led past one into bytes no check has seen.
        while (text.ends_with ('\0'))
            text.remove_suffix (1);

        if (text.find ('\0') != std::string_view::npos || ! isWellFormedUtf8 (text))
            return false;

        auto at = startOfDocument (text);

        while (at != std::string_view::npos)
        {
            at = text.find_first_of ("<&", at);

            if (at == std::string_view::npos)
                break;

            const auto rest = text.substr (at);

            // A comment's text is checked like any other: where a comment starts depends on
            // context (inside an attribute value, "<!--" is text), so none is skipped.
            if (rest.starts_with ("<!--"))
            {
                at += 4;
            }
            else if (rest.starts_with ("<?") || rest.starts_with ("<!"))
            {
                return false;
            }
            else if (rest.starts_with ('&'))
            {
                const auto end = rest.find (';');

                if (end == std::string_view::npos || ! isWellFormedReference (rest.substr (1, end - 1)))
                    return false;

                at += end + 1;
            }
            else
            {
                ++at;
            }
        }

        return startOfDocument (text) != std::string_view::npos;
    }

    juce::String withValidCodePoints (const juce::String& text)
    {
        // A NUL cannot be inside a string: decoded from a stray byte, it stands for one too.
        const auto isCharacter = [] (juce::juce_wchar c)
        {
            const auto code = static_cast<juce::uint32> (c);
            return code != 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
        };

        std::vector<juce::juce_wchar> characters;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            characters.push_back (isCharacter (c) ? c : static_cast<juce::juce_wchar> (0xfffd));
        }

        characters.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (characters.data()));
    }

    std::optional<juce::String> readSafeXmlText (const juce::File& file, juce::int64 maxBytes)
    {
        const auto bytes = readRegularFile (file, maxBytes);

        if (! bytes.has_value())
            return std::nullopt;

        const auto* data = reinterpret_cast<const unsigned char*> (bytes->data());
        const auto size = bytes->size();
        const bool isUtf16 =
            size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff));

        std::string utf8;

        if (isUtf16)
        {
            utf8 = juce::String::createStringFromData (data, static_cast<int> (size)).toStdString();
        }
        else
        {
            const bool hasByteOrderMark = size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf;
            const auto skip = hasByteOrderMark ? 3u : 0u;
            utf8.assign (reinterpret_cast<const char*> (data) + skip, size - skip);
        }

        if (! isSafeXmlText (utf8))
            return std::nullopt;

        return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size()));
    }
} // namespace vigila
