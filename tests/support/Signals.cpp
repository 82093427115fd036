#include "Signals.h"

#include <cstring>
#include <random>

namespace signals
{
    juce::AudioBuffer<float> noise (int channels, int samples, std::uint32_t seed)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (channel, i, uniform (generator));

        return buffer;
    }

    bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int channel = 0; channel < a.getNumChannels(); ++channel)
        {
            const auto bytes = sizeof (float) * static_cast<size_t> (a.getNumSamples());

            if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), bytes) != 0)
                return false;
        }

        return true;
    }
} // namespace signals
