/*
 * Tests the guard between text from outside and JUCE's XML reader. Literal documents go straight
 * through the check. Strings of code points are cleaned, written by JUCE, checked and read back.
 * Files on disk go through a read that has a size limit, drops the byte order mark and refuses
 * what the check refuses. The parts lean on each other: a cleaned string must pass the check once
 * it is written.
 */
#include "settings/SafeXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace std::string_literals;

    struct TextCase
    {
        const char* what;
        // A std::string and not a char pointer, since some cases hold NULs: the s suffix keeps
        // them in the length, so "<V/>\0\0"s is six characters long.
        std::string text;
        // True says only that the reader may have the text, not that it is well formed: plain text
        // passes.
        bool isSafe;
    };

    // What JUCE's writer produces and hand-written files hold passes; what hangs JUCE's reader,
    // leads it past the end of its text or expands entities does not.
    TEST (SafeXml, TextIsCheckedBeforeJucesReaderSeesIt)
    {
        // Some refused numbers sit just past a border: 1114112 is 0x110000, one more than the
        // highest code point, and the bytes f4 90 80 80 spell the same number. The reference with
        // seven hexadecimal digits means 0x41, a plain A, so only its length gets it refused.
        const TextCase cases[] = {
            { "JUCE's own document",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<V a=\"M&#237;a&#10;&amp;&lt;&gt;&quot;&apos;\"/>\n",
              true },
            { "white space before the declaration", "\n  <?xml version=\"1.0\"?><V/>", true },
            { "hexadecimal and upper-case references", "<V a=\"&#x1F3A7;&#X10FFFF;&AMP;\"/>", true },
            { "comments anywhere", "<!-- a --><V><!-- b &amp; c --></V><!-- d -->", true },
            { "trailing NULs of a length that counts them", "<V/>\0\0"s, true },
            { "plain text", "not XML at all", true },
            { "processing instruction inside an element", "<V><?x?>a</V>", false },
            { "processing instruction before the root", "<?x?><V/>", false },
            { "declaration that never ends", "<?xml version=\"1.0\"<V/>", false },
            { "document type", "<!DOCTYPE V [<!ENTITY a \"aa\">]><V a=\"&a;\"/>", false },
            { "CDATA", "<V><![CDATA[x]]></V>", false },
            { "processing instruction in a comment", "<V><!-- <?x?> --></V>", false },
            { "bare ampersand in a comment", "<V><!-- a & b --></V>", false },
            { "comment opener inside an attribute", "<V a=\"<!--\"><?x?>a</V><!-- -->", false },
            { "reference cut by the end", "<V/>&#x", false },
            { "reference without its semicolon", "<V a=\"&amp\"/>", false },
            { "reference to NUL", "<V a=\"&#0;\"/>", false },
            { "reference to a surrogate", "<V a=\"&#xD800;\"/>", false },
            { "reference beyond Unicode", "<V a=\"&#1114112;\"/>", false },
            { "reference with a sign", "<V a=\"&#+65;\"/>", false },
            { "reference with too many digits", "<V a=\"&#x0000041;\"/>", false },
            { "unknown entity", "<V a=\"&nbsp;\"/>", false },
            { "NUL inside the text", "<V a=\"\0&#x\"/>"s, false },
            { "not UTF-8", "<V a=\"\xc3\"/>", false },
            { "UTF-8 of every length", "<V a=\"\xc3\xad\xe2\x88\x92\xf0\x9f\x8e\xa7\"/>", true },
            { "overlong UTF-8", "<V a=\"\xc0\xaf\"/>", false },
            { "UTF-8 of a surrogate", "<V a=\"\xed\xa0\x80\"/>", false },
            { "UTF-8 beyond Unicode", "<V a=\"\xf4\x90\x80\x80\"/>", false },
            { "UTF-8 cut by the end", "<V/>\xe2\x88", false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            EXPECT_EQ (vigila::isSafeXmlText (c.text), c.isSafe);
        }
    }

    // What JUCE's writer makes of the result is always text the check above lets through.
    TEST (SafeXml, CodePointsThatAreNoCharactersBecomeReplacementCharacters)
    {
        const auto fromCodes = [] (std::initializer_list<juce::juce_wchar> codes)
        {
            std::vector<juce::juce_wchar> text (codes);
            // CharPointer_UTF32 reads up to a zero, so the list needs one at its end; juce::String
            // makes its own copy before the vector goes.
            text.push_back (0);
            return juce::String (juce::CharPointer_UTF32 (text.data()));
        };

        // Each pair is an input and its expected result, with one replacement for each bad code
        // point: 0xdbff followed by 0xdc00 becomes two, not one joined character. An empty
        // expected value leaves the exact result open, and only the later checks count.
        const std::pair<juce::String, juce::String> cases[] = {
            { juce::String::fromUTF8 ("Mía — 🎧"), juce::String::fromUTF8 ("Mía — 🎧") },
            { fromCodes ({ 'a', 0xd800, 'b' }), fromCodes ({ 'a', 0xfffd, 'b' }) },
            { fromCodes ({ 0xdfff, 0xdbff, 0xdc00 }), fromCodes ({ 0xfffd, 0xfffd, 0xfffd }) },
            { fromCodes ({ 0x10ffff, 0x110000, 0x7fffffff }), fromCodes ({ 0x10ffff, 0xfffd, 0xfffd }) },
            // Bytes that are no UTF-8, taken as they are (JUCE 8's fromUTF8 refuses them).
            { juce::String (juce::CharPointer_UTF8 ("x\xff\xfey")), {} },
        };

        for (const auto& [text, expected] : cases)
        {
            const auto valid = vigila::withValidCodePoints (text);

            if (expected.isNotEmpty())
            {
                EXPECT_EQ (valid, expected) << text;
            }

            juce::XmlElement xml ("V");
            xml.setAttribute ("a", valid);
            EXPECT_TRUE (vigila::isSafeXmlText (xml.toString().toStdString())) << xml.toString();
            EXPECT_EQ (juce::parseXML (xml.toString())->getStringAttribute ("a"), valid);
        }
    }

    TEST (SafeXml, AFileIsReadUpToItsLimitWithoutItsByteOrderMark)
    {
        const juce::TemporaryFile temporary;
        const auto& file = temporary.getFile();
        // The literal is split because a hexadecimal escape takes in every hex digit after it:
        // \xad followed by a would be read as one escape.
        const std::string text = "<V a=\"M\xc3\xad"
                                 "a\"/>";

        // The text is 13 bytes and the mark 3, so a limit of 16 reads the whole file, while 15
        // refuses it instead of cutting it.
        ASSERT_TRUE (file.replaceWithData (("\xef\xbb\xbf" + text).data(), text.size() + 3));
        EXPECT_EQ (vigila::readSafeXmlText (file, static_cast<juce::int64> (text.size() + 3)),
                   juce::String::fromUTF8 (text.data()));
        EXPECT_EQ (vigila::readSafeXmlText (file, static_cast<juce::int64> (text.size() + 2)), std::nullopt);

        // The two flags make JUCE write UTF-16 with its byte order mark, which must come back as
        // the same string.
        ASSERT_TRUE (file.replaceWithText (juce::String::fromUTF8 (text.data()), true, true));
        EXPECT_EQ (vigila::readSafeXmlText (file, 1000), juce::String::fromUTF8 (text.data()));

        ASSERT_TRUE (file.replaceWithText ("<V><?x?></V>"));
        EXPECT_EQ (vigila::readSafeXmlText (file, 1000), std::nullopt);
        EXPECT_EQ (vigila::readSafeXmlText (file.getSiblingFile ("missing"), 1000), std::nullopt);
    }
} // namespace
