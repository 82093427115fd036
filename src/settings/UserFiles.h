#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// The user's files as this program reads and writes them: curves, themes, the settings file.
// Reading never waits on something that is not a plain file and never takes more than a limit;
// writing replaces a file whole or not at all; a name from outside stays a name inside its
// folder.
namespace vigila
{
    // The bytes of a regular file (or a link to one) of at most maxBytes. Nothing for a FIFO,
    // a device, a folder, a file that cannot be read or one that is larger: such a file is
    // neither waited for nor read past one byte beyond the limit.
    std::optional<std::string> readRegularFile (const juce::File& file, juce::int64 maxBytes);

    // Replaces the file's contents with these bytes through a hidden temporary file beside it,
    // which takes the file's place only once every byte is written and flushed. False, and the
    // old file as it was, on any failure: a full disk, a quota, a folder that cannot be written,
    // a folder in the file's place.
    bool replaceFileContents (const juce::File& target, const void* bytes, size_t size);

    // The same for an XML document in JUCE's default text format (a UTF-8 declaration, lines
    // wrapped at 60 columns, CR LF line ends), as XmlElement::writeTo would write it.
    bool replaceWithXml (const juce::File& target, const juce::XmlElement& document);

    // The file of that name directly inside the folder, or nothing when the name is empty,
    // "." or "..", or holds a separator. Joined as text: File::getChildFile would read a name
    // starting with "~" as a home folder.
    std::optional<juce::File> fileNamedInside (const juce::File& folder, const juce::String& fileName);
} // namespace vigila
