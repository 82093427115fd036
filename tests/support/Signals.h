#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace signals
{
    // Reproducible white noise in -1..1 on every channel (different per channel).
    juce::AudioBuffer<float> noise (int channels, int samples, std::uint32_t seed = 1);

    // True when both buffers hold the same bits: NaNs and signed zeros compare as stored.
    bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
} // namespace signals
