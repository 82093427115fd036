#include "engine/SavedState.h"

#include "settings/SafeXml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace vigila
{
    namespace
    {
        // JUCE's binary XML ("VC2!", the text's length, the text), turned away before JUCE's XML
        // reader sees it when the text could hang or overrun the reader.
        std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
        {
            const auto* bytes = static_cast<const char*> (data);

            if (bytes == nullptr || sizeInBytes <= 8
                || juce::ByteOrder::littleEndianInt (bytes) != 0x21324356)
                return nullptr;

            const auto declaredLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

            if (declaredLength <= 0)
                return nullptr;

            const auto length = std::min (sizeInBytes - 8, declaredLength);

            if (! isSafeXmlText (std::string_view (bytes + 8, static_cast<size_t> (length))))
                return nullptr;

            return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
        }

        // Numbers in a state are read here rather than by JUCE, whose reader overflows on a long
        // exponent: a plain finite decimal, or nothing.
        template <typename Number>
        std::optional<Number> plainNumber (const juce::String& text)
        {
            const auto utf8 = text.trim().toStdString();
            const auto* first = utf8.data() + (utf8.starts_with ("+") ? 1 : 0);
            const auto* last = utf8.data() + utf8.size();
            Number value{};
            const auto [end, error] = std::from_chars (first, last, value);

            if (first == last || error != std::errc() || end != last)
                return std::nullopt;

            if constexpr (std::is_floating_point_v<Number>)
                if (! std::isfinite (value))
                    return std::nullopt;

            return value;
        }

        void removeEveryAttribute (juce::XmlElement& xml, const juce::Identifier& name)
        {
            while (xml.hasAttribute (name.toString()))
                xml.removeAttribute (name);
        }

        // JUCE's tree reads an attribute "base64:x" as the property x: both spellings go.
        void removeEverySpelling (juce::XmlElement& xml, const juce::String& name)
        {
            removeEveryAttribute (xml, name);
            removeEveryAttribute (xml, "base64:" + name);
        }

        // Each parameter value is handed to JUCE in JUCE's own spelling; one that is no number
        // falls back to the parameter's default, as an absent one does (a NaN volume would make
        // the output NaN). JUCE finds a parameter's child by its id whatever the child's tag, so
        // every child is checked, and a repeated value attribute leaves a single copy.
        void normaliseParameterValues (juce::XmlElement& xml)
        {
            for (auto* child : xml.getChildIterator())
            {
                if (! child->hasAttribute ("value"))
                    continue;

                const auto value = plainNumber<double> (child->getStringAttribute ("value"));
                removeEveryAttribute (*child, "value");

                if (value.has_value())
                    child->setAttribute ("value", juce::var (*value).toString());
            }
        }

        // Every block saved must restore: whatever characters the tree holds that are no
        // characters at all become U+FFFD (see withValidCodePoints).
        void replaceInvalidCharacters (juce::XmlElement& xml)
        {
            for (int index = 0; index < xml.getNumAttributes(); ++index)
            {
                const auto value = xml.getAttributeValue (index);
                const auto valid = withValidCodePoints (value);

                if (valid != value)
                    xml.setAttribute (xml.getAttributeName (index), valid);
            }

            for (auto* child : xml.getChildIterator())
                replaceInvalidCharacters (*child);
        }
    } // namespace

    void writeStateBlock (juce::XmlElement& xml, const StateExtras& extras, juce::MemoryBlock& destination)
    {
        // The attributes always go in the same order (curve, name, editor size), so that a state
        // saved right after a restore is byte for byte the block restored: hosts compare blocks to
        // decide whether a project changed.
        const auto restoredWidth = xml.getStringAttribute ("uiW");
        const auto restoredHeight = xml.getStringAttribute ("uiH");
        const bool hadSize = xml.hasAttribute ("uiW") && xml.hasAttribute ("uiH");
        xml.removeAttribute ("uiW");
        xml.removeAttribute ("uiH");

        xml.setAttribute (
            "curve",
            juce::String::fromUTF8 (extras.curveText.data(), static_cast<int> (extras.curveText.size())));
        xml.setAttribute ("curveName", extras.curveName);

        if (extras.editorWidth > 0 && extras.editorHeight > 0)
        {
            xml.setAttribute ("uiW", extras.editorWidth);
            xml.setAttribute ("uiH", extras.editorHeight);
        }
        else if (hadSize)
        {
            xml.setAttribute ("uiW", restoredWidth);
            xml.setAttribute ("uiH", restoredHeight);
        }

        replaceInvalidCharacters (xml);
        juce::AudioProcessor::copyXmlToBinary (xml, destination);
    }

    std::optional<RestoredState>
    readStateBlock (const void* data, int sizeInBytes, const juce::String& rootTag)
    {
        auto xml = readStateXml (data, sizeInBytes);

        // Exactly the root's name: JUCE's hasTagName ignores case, and a tree restored from
        // <vigila> would be saved back under that name.
        if (xml == nullptr || xml->getTagName() != rootTag)
            return std::nullopt;

        normaliseParameterValues (*xml);

        RestoredState state;
        state.curveText = xml->getStringAttribute ("curve").toStdString();
        state.curveName = xml->getStringAttribute ("curveName");
        removeEverySpelling (*xml, "curve");
        removeEverySpelling (*xml, "curveName");

        if (xml->hasAttribute ("uiW") && xml->hasAttribute ("uiH"))
        {
            const auto width = plainNumber<int> (xml->getStringAttribute ("uiW"));
            const auto height = plainNumber<int> (xml->getStringAttribute ("uiH"));
            const auto isPlausible = [] (std::optional<int> size)
            { return size.has_value() && *size >= 1 && *size <= 20000; };

            if (isPlausible (width) && isPlausible (height))
            {
                state.editorWidth = width;
                state.editorHeight = height;
            }
        }

        state.tree = std::move (xml);
        return state;
    }
} // namespace vigila
