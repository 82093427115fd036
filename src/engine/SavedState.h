#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <string>

// The plug-in's saved state: JUCE's binary XML around the parameter tree, with the headphone
// curve as the writer's text, its name and the editor's last size as attributes of the root.
namespace vigila
{
    // What the processor keeps beside its parameters, as it goes into a saved state.
    struct StateExtras
    {
        std::string curveText; // the curve writer's text
        juce::String curveName;
        int editorWidth = 0; // 0 when no size is known
        int editorHeight = 0;
    };

    // Fills the block from the parameter tree's XML and the extras.
    void
    writeStateBlock (juce::XmlElement& treeXml, const StateExtras& extras, juce::MemoryBlock& destination);

    struct RestoredState
    {
        // Ready for juce::ValueTree::fromXml: every value a plain number, no curve attributes.
        std::unique_ptr<juce::XmlElement> tree;
        std::string curveText;
        juce::String curveName;
        // Present only when the block holds a plausible size.
        std::optional<int> editorWidth, editorHeight;
    };

    // Nothing for a damaged block or one whose root is not rootTag: such a block changes
    // nothing at all.
    std::optional<RestoredState>
    readStateBlock (const void* data, int sizeInBytes, const juce::String& rootTag);
} // namespace vigila
