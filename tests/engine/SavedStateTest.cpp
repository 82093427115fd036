/*
 * Checks what a project keeps of the plug-in: parameters, editor size, correction curve and curve
 * name, all in one binary block of XML. Blocks come from another instance's saveState(), from
 * xmlBlock() for well-formed XML, or from rawBlock() for text that must arrive exactly as typed. A
 * test restores such a block into a host and compares what the host then holds. Between them the
 * tests separate three outcomes: a block is taken whole, a block is refused and leaves everything
 * as it was, or a block is taken while single bad values in it are replaced or ignored.
 */
#include "curves/Curve.h"
#include "support/CurveExpectations.h"
#include "support/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
    using juce::String;
    using vigila::Curve;
    using namespace std::string_literals;

    const char* const parameterIds[] = { "mode", "dim", "mute", "volume", "headphones" };

    // A state block around any text, as JUCE lays it out: "VC2!", the length, the text, a 0.
    juce::MemoryBlock rawBlock (const std::string& text)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        // Written low byte first and counting the text alone, so the whole block is 9 bytes longer
        // than the text: 4 for the magic, 4 for the length and 1 for the closing 0.
        out.writeInt (static_cast<int> (text.size()));
        // Written by size, so a NUL inside the text stays in the block instead of ending it.
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // JUCE reads the text and writes it again, so the block holds JUCE's own spelling. The text
    // must be well formed, because the parsed element is dereferenced at once; broken text belongs
    // in rawBlock().
    juce::MemoryBlock xmlBlock (const String& xmlText)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
        return block;
    }

    // A curve with values the text format rounds (99.96 Hz, Q 0.707) and an inactive shelf.
    Curve awkwardCurve()
    {
        // The saved text shows one decimal for a frequency and two for Q, so 99.96 returns as
        // 100.0 and 0.707 as 0.71. After a restore this curve can be compared only up to that
        // rounding.
        return { -6.55,
                 { { true, vigila::bell, 99.96, 3.04, 0.707 },
                   { false, vigila::lowShelf, 105.0, -2.349, 0.7 },
                   { true, vigila::highShelf, 9876.54, 4.0, 1.234 } } };
    }

    TEST (State, RoundTripsIntoANewInstance)
    {
        PluginHost original;
        original.setParameter ("mode", 8.0f);
        original.setParameter ("dim", 1.0f);
        original.setParameter ("volume", -12.3f);
        original.setParameter ("headphones", 1.0f);
        original.processor().lastEditorWidth = 800;
        original.processor().lastEditorHeight = 750;
        // The dash in the name lies outside ASCII, so the name survives only if the text is UTF-8
        // both when written and when read.
        original.processor().setCurve (awkwardCurve(), String::fromUTF8 ("Mis auriculares — estudio"));

        PluginHost restored;
        restored.restoreState (original.saveState());

        // Mute was not set above, so the loop also covers a parameter still at its default.
        for (const auto* id : parameterIds)
            EXPECT_EQ (restored.parameterValue (id), original.parameterValue (id)) << id;

        EXPECT_EQ (restored.processor().lastEditorWidth.load(), 800);
        EXPECT_EQ (restored.processor().lastEditorHeight.load(), 750);
        EXPECT_EQ (restored.processor().getCurveName(), String::fromUTF8 ("Mis auriculares — estudio"));
        expectSameUpToTheWritersRounding (restored.processor().getCurve(), awkwardCurve());
    }

    // A calibration file's computed cut may be deeper than any preamp typed by hand; reopening
    // the project must not make the curve louder.
    TEST (State, ACalibrationCurveKeepsItsLevelWhenReopened)
    {
        // Two equal peaks at 1000 Hz add up to 20 + 20 = 40 dB, which the parser answers with a
        // preamp of -40 dB.
        const std::string band = "<Type>PEAK</Type><Freq>1000</Freq><Gain>20</Gain><Q>1</Q>";
        const auto calibration =
            vigila::parseCurveText ("<Band_1>" + band + "</Band_1><Band_2>" + band + "</Band_2>").curve;
        // The rest of the test means something only with a cut this deep, so it stops here if the
        // parser gives another value.
        ASSERT_EQ (calibration.preamp, -40.0);

        PluginHost original;
        original.processor().setCurve (calibration, "Cascos");
        PluginHost restored;
        restored.restoreState (original.saveState());
        // Exact equality is fair here, because -40, 1000, 20 and 1 lose nothing in the text
        // format.
        EXPECT_EQ (restored.processor().getCurve(), calibration);
    }

    // Pins down the stored form byte by byte and name by name, since projects already saved depend
    // on it. A round trip alone would still pass if writer and reader changed together.
    TEST (State, IsJuceBinaryXmlWithTheCurveAsText)
    {
        PluginHost host;
        host.processor().setCurve ({ -3.0, { { true, vigila::bell, 1000.0, 2.5, 1.0 } } }, "Cascos");
        host.setParameter ("volume", -6.0f);
        const auto block = host.saveState();

        // Nine bytes are taken by the header and the closing 0. The test stops at a shorter block,
        // because the lines below read the header and the last byte.
        ASSERT_GT (block.getSize(), 9u);
        EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
        const auto* bytes = static_cast<const unsigned char*> (block.getData());
        // Puts the length together from its low byte upwards. The top byte is made unsigned first,
        // because shifting a value of 128 or more by 24 bits does not fit a signed int.
        const auto length = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | ((unsigned) bytes[7] << 24);
        EXPECT_EQ (length + 9u, block.getSize());
        EXPECT_EQ (bytes[block.getSize() - 1], 0);

        // The text starts after the 8 header bytes, and the length leaves out the closing 0.
        const auto xml =
            juce::parseXML (String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) length));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "VIGILA");
        EXPECT_EQ (xml->getStringAttribute ("curve"),
                   "Preamp: -3.0 dB\nFilter 1: ON PK Fc 1000.0 Hz Gain 2.5 dB Q 1.00\n");
        EXPECT_EQ (xml->getStringAttribute ("curveName"), "Cascos");
        // No editor size was set in this host, so both attributes are left out rather than written
        // as 0.
        EXPECT_FALSE (xml->hasAttribute ("uiW"));
        EXPECT_FALSE (xml->hasAttribute ("uiH"));

        juce::StringArray ids;

        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            ids.add (param->getStringAttribute ("id"));

            if (param->getStringAttribute ("id") == "volume")
            {
                // Stored in decibels, not in the host's 0 to 1 form, where -6 dB would read 0.75.
                EXPECT_DOUBLE_EQ (param->getDoubleAttribute ("value"), -6.0);
            }
        }

        // Sorted first, so the test does not depend on the order in which the parameters are
        // written.
        ids.sort (false);
        EXPECT_EQ (ids, juce::StringArray ({ "dim", "headphones", "mode", "mute", "volume" }));
    }

    // Hosts compare state blocks to decide whether a project changed; validators check it too.
    TEST (State, SavedRightAfterARestoreIsTheSameBlock)
    {
        struct Origin
        {
            const char* what;
            // Zero for both means that the source never had an editor size.
            int width, height;
            bool withCurve;
        };

        const Origin cases[] = {
            { "no editor size, no curve", 0, 0, false },
            { "editor size and curve", 900, 700, true },
            { "editor size only", 640, 600, false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            PluginHost source;
            source.setParameter ("mode", 3.0f);
            source.setParameter ("volume", -17.7f);
            source.processor().lastEditorWidth = c.width;
            source.processor().lastEditorHeight = c.height;

            if (c.withCurve)
                source.processor().setCurve (awkwardCurve(), "A");

            const auto block = source.saveState();

            // Both hosts are built before the first restore, and the second still restores after
            // the first is gone. The block must come back the same from each.
            for (auto* host : { new PluginHost(), new PluginHost() })
            {
                // Takes over the raw pointer, so each host is deleted at the end of its turn.
                const std::unique_ptr<PluginHost> owner (host);
                host->restoreState (block);
                // Compares every byte. For the awkward curve this means that writing the already
                // rounded values gives the same text again, with no further drift.
                EXPECT_EQ (host->saveState(), block);
            }
        }

        // A size stored in a project but refused here still travels with the project.
        const auto oversized =
            xmlBlock ("<VIGILA curve=\"Preamp: 0.0 dB&#10;\" curveName=\"\" uiW=\"30000\" uiH=\"500\">"
                      "<PARAM id=\"mode\" value=\"0.0\"/></VIGILA>");
        PluginHost host;
        host.restoreState (oversized);
        // The first temporary block lives until the whole call ends, so its data pointer stays
        // valid while the XML is read.
        const auto resaved = juce::AudioProcessor::getXmlFromBinary (host.saveState().getData(),
                                                                     (int) host.saveState().getSize());
        ASSERT_NE (resaved, nullptr);
        EXPECT_EQ (resaved->getIntAttribute ("uiW"), 30000);
        // 30000 is refused as a width, so the editor still counts as having no size, although the
        // 500 for the height would pass alone.
        EXPECT_EQ (host.processor().lastEditorWidth.load(), 0);
    }

    // A file name can hold what is no character at all: an unpaired UTF-16 half on Windows, or
    // bytes that are not UTF-8 on Linux, as JUCE decodes them. JUCE's XML writer writes such a
    // character as a reference to its number, which the state's reader refuses.
    TEST (State, ANameWithInvalidCharactersStillRoundTrips)
    {
        // The first and last surrogate, then the first number past the end of Unicode, 0x10ffff.
        for (const int invalid : { 0xd800, 0xdfff, 0x110000 })
        {
            SCOPED_TRACE (testing::Message() << std::hex << invalid);
            PluginHost original;
            original.setParameter ("mode", 4.0f);
            original.setParameter ("volume", -7.5f);
            original.processor().lastEditorWidth = 900;
            original.processor().lastEditorHeight = 700;
            original.processor().setCurve (
                awkwardCurve(),
                "Cascos " + String::charToString (static_cast<juce::juce_wchar> (invalid)) + " B");
            // The three bytes are U+FFFD, the replacement character, in UTF-8. The name is already
            // changed when the curve is set, so it reads the same before saving and after
            // reopening.
            const auto replaced = String::fromUTF8 ("Cascos \xef\xbf\xbd B");
            EXPECT_EQ (original.processor().getCurveName(), replaced);

            PluginHost restored;
            restored.restoreState (original.saveState());
            // A refused block would leave mode at 0 and volume at 0 dB, so these values show that
            // the block was accepted and not just the name repaired.
            EXPECT_EQ (restored.parameterValue ("mode"), 4.0f);
            EXPECT_FLOAT_EQ (restored.parameterValue ("volume"), -7.5f);
            EXPECT_EQ (restored.processor().lastEditorWidth.load(), 900);
            EXPECT_EQ (restored.processor().lastEditorHeight.load(), 700);
            EXPECT_EQ (restored.processor().getCurveName(), replaced);
            expectSameUpToTheWritersRounding (restored.processor().getCurve(), awkwardCurve());
        }

        // Wherever else the tree holds such characters, its save still restores.
        PluginHost host;
        host.setParameter ("mode", 3.0f);
        // Goes straight into the tree, past the replacement that setCurve() makes, so only the
        // saving step can still deal with the character. The nullptr means that no undo manager is
        // involved.
        host.processor().parameters.state.setProperty ("other", String::charToString (0xd800), nullptr);
        PluginHost again;
        again.restoreState (host.saveState());
        EXPECT_EQ (again.parameterValue ("mode"), 3.0f);
    }

    // The curve and its name are held outside the parameter tree and join it only in the saved
    // block. A copy left in the tree could compete with the real curve at the next save.
    TEST (State, CurveAndNameNeverBecomeTreeProperties)
    {
        PluginHost source;
        source.processor().setCurve (awkwardCurve(), "A");
        source.processor().lastEditorWidth = 700;
        source.processor().lastEditorHeight = 650;

        PluginHost host;
        host.restoreState (source.saveState());
        const auto& tree = host.processor().parameters.state;
        EXPECT_FALSE (tree.hasProperty ("curve"));
        EXPECT_FALSE (tree.hasProperty ("curveName"));
        // The editor size does stay in the tree, which shows that the restore reached it and that
        // the two checks above do not pass on an empty tree.
        EXPECT_TRUE (tree.hasProperty ("uiW"));

        // Not even when a damaged block repeats them, or spells them as JUCE's tree spells binary
        // properties ("base64:" and the property's name), valid base64 or not.
        const auto inBase64 = [] (const char* text)
        { return juce::MemoryBlock (text, std::strlen (text)).toBase64Encoding().toStdString(); };
        // This is JUCE's own base64 form, with the byte count in front, so JUCE can decode these
        // values, unlike the "@@" in the third block.
        const auto curve = inBase64 ("Preamp: 1.0 dB"), curveName = inBase64 ("a");
        const std::string blocks[] = {
            "<VIGILA curve=\"Preamp: 1.0 dB\" curveName=\"a\" curve=\"x\" curveName=\"b\"/>",
            "<VIGILA base64:curve=\"" + curve + "\" base64:curveName=\"" + curveName + "\"/>",
            "<VIGILA base64:curve=\"@@\" base64:curveName=\"@@\"/>",
            "<VIGILA base64:curve=\"" + curve + "\" curve=\"Preamp: 1.0 dB\" base64:curveName=\"" + curveName
                + "\"/>",
        };

        for (const auto& text : blocks)
        {
            SCOPED_TRACE (text);
            PluginHost repeated;
            // The text goes in as typed, because a pass through JUCE's reader and writer might not
            // keep the repeated attributes.
            repeated.restoreState (rawBlock (text));
            const auto& restored = repeated.processor().parameters.state;

            // When JUCE can decode a value it stores it under the plain name, and otherwise under
            // the full name with its prefix. Both spellings are therefore checked for each block.
            for (const auto* name : { "curve", "curveName", "base64:curve", "base64:curveName" })
                EXPECT_FALSE (restored.hasProperty (name)) << name;
        }
    }

    // A missing curve means that the project has none, so the loaded curve and its name go. A
    // missing editor size works the other way and keeps the current one, as
    // ImplausibleEditorSizesAreIgnored shows.
    TEST (State, ABlockWithoutACurveClearsTheLoadedOne)
    {
        PluginHost host;
        host.processor().setCurve (awkwardCurve(), "A");
        host.restoreState (xmlBlock ("<VIGILA><PARAM id=\"mode\" value=\"1.0\"/></VIGILA>"));

        EXPECT_EQ (host.processor().getCurve(), Curve{});
        EXPECT_EQ (host.processor().getCurveName(), "");
        EXPECT_EQ (host.parameterValue ("mode"), 1.0f);
    }

    // A refused block must be refused before anything is applied: parameters, editor size, curve
    // and name all keep the values they had, and do not fall back to defaults either.
    TEST (State, DamagedOrForeignBlocksChangeNothing)
    {
        PluginHost source;
        source.setParameter ("mode", 2.0f);
        source.processor().setCurve (awkwardCurve(), "Otra");
        const auto good = source.saveState();

        auto wrongMagic = good;
        // XOR with a mask other than zero always changes the byte, so only the magic is wrong and
        // the rest of the block is still good.
        static_cast<char*> (wrongMagic.getData())[0] ^= 0x55;

        struct BadState
        {
            const char* what;
            juce::MemoryBlock block;
        };

        // The eight-byte case has the magic and a length but no text. The "not XML" case is an
        // 8-byte header announcing 5 bytes, followed by those 5 and no closing 0. The text with a
        // NUL inside is a std::string literal, marked by its s suffix, because a plain literal
        // would end at the NUL and test something else.
        const BadState cases[] = {
            { "empty", {} },
            { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
            { "wrong magic number", wrongMagic },
            { "foreign root",
              xmlBlock (
                  "<OTHER curve=\"Preamp: -9.0 dB&#10;\" uiW=\"500\" uiH=\"500\"><PARAM id=\"mode\" value=\"2\"/></OTHER>") },
            { "root in other letters",
              xmlBlock (
                  "<vigila curve=\"Preamp: -9.0 dB&#10;\" uiW=\"500\" uiH=\"500\"><PARAM id=\"mode\" value=\"2\"/></vigila>") },
            { "not XML", juce::MemoryBlock ("VC2!\x05\x00\x00\x00<<<<<", 13) },
            { "not UTF-8",
              rawBlock ("<VIGILA curveName=\"\xff\xfe\"><PARAM id=\"mode\" value=\"2\"/></VIGILA>") },
            // JUCE's XML reader never returns from a processing instruction inside an element.
            { "processing instruction",
              rawBlock ("<VIGILA><?x?>a<PARAM id=\"mode\" value=\"2\"/></VIGILA>") },
            // JUCE's XML reader runs past the end of the text on these.
            { "character reference cut by the end",
              rawBlock ("<VIGILA><PARAM id=\"mode\" value=\"2\"/>&#x") },
            { "character reference cut by a NUL",
              rawBlock ("<VIGILA curveName=\"&#x\0\"><PARAM id=\"mode\" value=\"2\"/></VIGILA>"s) },
            { "reference to no character",
              rawBlock (
                  "<VIGILA curveName=\"&#x110000;&#0;&#55296;\"><PARAM id=\"mode\" value=\"2\"/></VIGILA>") },
            { "unknown entity",
              rawBlock ("<VIGILA curveName=\"&nbsp;\"><PARAM id=\"mode\" value=\"2\"/></VIGILA>") },
            { "document type with entities",
              rawBlock ("<!DOCTYPE VIGILA [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                        "<VIGILA curveName=\"&b;&b;&b;\"><PARAM id=\"mode\" value=\"2\"/></VIGILA>") },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            PluginHost host;
            // These values differ both from the defaults and from what the blocks carry, so a
            // reset and a partly applied block would both be noticed.
            host.setParameter ("volume", -5.0f);
            host.processor().lastEditorWidth = 700;
            host.processor().lastEditorHeight = 650;
            host.processor().setCurve ({ -1.0, {} }, String::fromUTF8 ("Mía"));

            host.restoreState (c.block);
            // The blocks that name a mode ask for 2, so 0 shows that the parameter was not taken
            // from them.
            EXPECT_EQ (host.parameterValue ("mode"), 0.0f);
            EXPECT_FLOAT_EQ (host.parameterValue ("volume"), -5.0f);
            EXPECT_EQ (host.processor().lastEditorWidth.load(), 700);
            EXPECT_EQ (host.processor().lastEditorHeight.load(), 650);
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ (host.processor().getCurve(), (Curve{ -1.0, {} }));
            EXPECT_EQ (host.processor().getCurveName(), String::fromUTF8 ("Mía"));
        }
    }

    // One bad value costs only its own parameter and not the whole block. Values must be finite
    // numbers: "nan", "on" and the overflowing 1e9999999999 give the default, while " +1 " still
    // counts as 1 despite its sign and spaces.
    TEST (State, ParameterValuesThatAreNoNumbersFallBackToTheDefaults)
    {
        PluginHost host;
        // Mute and headphones start switched on, so their return to 0 below can come only from the
        // restore.
        host.setParameter ("mute", 1.0f);
        host.setParameter ("headphones", 1.0f);
        host.restoreState (rawBlock (
            "<VIGILA><PARAM id=\"mode\" value=\"nan\"/><PARAM id=\"volume\" value=\"1e9999999999\"/>"
            "<PARAM id=\"dim\" value=\" +1 \"/><PARAM id=\"mute\" value=\"0e9999999999\"/>"
            "<PARAM id=\"headphones\" value=\"on\"/></VIGILA>"));

        EXPECT_EQ (host.parameterValue ("mode"), 0.0f);
        EXPECT_EQ (host.parameterValue ("volume"), 0.0f);
        EXPECT_EQ (host.parameterValue ("dim"), 1.0f);
        // Zero times any power of ten is still zero, so this one is a proper value in spite of its
        // huge exponent.
        EXPECT_EQ (host.parameterValue ("mute"), 0.0f);
        EXPECT_EQ (host.parameterValue ("headphones"), 0.0f);

        // JUCE matches a parameter's child by its id, whatever its tag; a repeated value
        // attribute must not bring a second, unchecked copy forward.
        host.restoreState (rawBlock ("<VIGILA><PABAM id=\"volume\" value=\"nan\"/>"
                                     "<PARAM id=\"dim\" value=\"x\" value=\"nan\"/></VIGILA>"));
        // NaN compares unequal to everything, so the check would fail if the value had come
        // through under the other tag.
        EXPECT_EQ (host.parameterValue ("volume"), 0.0f);
        // Dim was 1 after the first restore, so 0 here is the default coming back and not a value
        // left alone.
        EXPECT_EQ (host.parameterValue ("dim"), 0.0f);
        juce::MemoryBlock saved;
        // Saves what the bad values left behind and loads it again, so that anything unusable
        // still held in the state would reach the audio check below.
        host.processor().getStateInformation (saved);
        host.restoreState (saved);

        // And the audio stays finite.
        host.prepare (48000.0, 256);
        juce::AudioBuffer<float> audio (2, 256);
        // JUCE does not clear a new buffer of this kind, and stray contents could make the result
        // differ from run to run.
        audio.clear();
        audio.setSample (0, 0, 0.5f);
        host.process (audio, { 256 });
        // The input sample is 0.5, and a gain that is NaN or infinite would make the output so
        // too.
        EXPECT_TRUE (std::isfinite (audio.getSample (0, 0)));
    }

    // Width and height are taken as a pair or not at all. With a width of 30000 and a height of
    // 600, the height stays at 650 although 600 would be fine alone.
    TEST (State, ImplausibleEditorSizesAreIgnored)
    {
        struct SizeCase
        {
            const char* attributes;
            int expectedWidth;
            int expectedHeight;
        };

        // The first case shows that 1 and 20000 are still accepted. The others are too large,
        // zero, negative, incomplete, too long for an int, or followed by letters, and all of them
        // keep the old size.
        const SizeCase cases[] = {
            { "uiW=\"1\" uiH=\"20000\"", 1, 20000 },
            { "uiW=\"30000\" uiH=\"600\"", 700, 650 },
            { "uiW=\"640\" uiH=\"0\"", 700, 650 },
            { "uiW=\"-5\" uiH=\"600\"", 700, 650 },
            { "uiW=\"640\"", 700, 650 },
            { "uiW=\"99999999999999999999\" uiH=\"600\"", 700, 650 },
            { "uiW=\"640px\" uiH=\"600\"", 700, 650 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.attributes);
            PluginHost host;
            // A known size is set first, so that an ignored size can be told apart from one reset
            // to 0.
            host.processor().lastEditorWidth = 700;
            host.processor().lastEditorHeight = 650;
            host.restoreState (xmlBlock (String ("<VIGILA ") + c.attributes + "/>"));
            EXPECT_EQ (host.processor().lastEditorWidth.load(), c.expectedWidth);
            EXPECT_EQ (host.processor().lastEditorHeight.load(), c.expectedHeight);
        }
    }
} // namespace
