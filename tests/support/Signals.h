#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace signals
{
    // Reproducible white noise in -1..1 on every channel (different per channel).
    juce::AudioBuffer<float> noise (int channels, int samples, std::uint32_t seed = 1);

    std::vector<float> sine (double frequencyHz, double sampleRate, int samples, double amplitude = 0.5);

    // The amplitude of the given frequency in samples [from, end), by projection on a sine and
    // a cosine: other frequencies average out over a long enough stretch.
    double amplitudeAt (const float* samples, int from, int end, double frequencyHz, double sampleRate);

    double toDb (double gain);

    // True when both buffers hold the same bits: NaNs and signed zeros compare as stored.
    bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
} // namespace signals
