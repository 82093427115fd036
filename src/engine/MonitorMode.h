#pragma once

#include <juce_core/juce_core.h>

// The ten listening modes, in the order of the "mode" parameter's choices.
enum class MonitorMode
{
    stereo,
    mono,
    side,
    swapLeftRight,
    leftOnly,
    rightOnly,
    lows,
    smallSpeaker,
    mids,
    highs
};

constexpr int monitorModeCount = 10;

// A mode's label in one language (UTF-8); the index is clamped into 0..9.
const char* modeLabel (int index, bool english) noexcept;

// A mode's label in the interface language of this moment; the index is clamped into 0..9.
juce::String modeName (int index);
