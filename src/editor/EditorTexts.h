#pragma once

#include <juce_core/juce_core.h>

// A text the window shows, in both of its languages (UTF-8).
struct BilingualText
{
    const char* spanish;
    const char* english;
};

// The form of a text for the interface language of this moment.
juce::String inInterfaceLanguage (const BilingualText& text);

// What a listening mode lets the user hear, in the interface language; shown under the mode's
// name and as its button's tip. An index outside 0..8 gives the text of the highs.
juce::String modeDescription (int index);
const BilingualText& modeDescriptionText (int index);

// The captions, tips and painted texts of the window.
namespace editorTexts
{
    extern const BilingualText dimTip;
    extern const BilingualText muteTip;
    extern const BilingualText neutralCaption;
    extern const BilingualText neutralTip;
    extern const BilingualText volumeTip;
    extern const BilingualText languageCaption;
    extern const BilingualText languageTip;
    extern const BilingualText tipsTip;
    extern const BilingualText aboutTip;

    extern const BilingualText subtitle;
    extern const BilingualText neutralLine;
    extern const BilingualText exportWarning;
    extern const BilingualText headphones;
    extern const BilingualText volumeLabel;
    extern const BilingualText footer;
} // namespace editorTexts
