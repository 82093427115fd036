/*
 * Makes test signals and measures them: seeded noise, sine waves, the amplitude at one frequency,
 * decibels and an exact comparison of buffers.
 */
#include "Signals.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

namespace signals
{
    juce::AudioBuffer<float> noise (int channels, int samples, std::uint32_t seed)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
        juce::AudioBuffer<float> buffer (channels, samples);

        // One generator runs through the channels in turn, so they differ from each other, while
        // the same seed and size give the same buffer again.
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (channel, i, uniform (generator));

        return buffer;
    }

    std::vector<float> sine (double frequencyHz, double sampleRate, int samples, double amplitude)
    {
        std::vector<float> wave (static_cast<size_t> (samples));

        for (size_t i = 0; i < wave.size(); ++i)
            wave[i] = static_cast<float> (
                amplitude
                * std::sin (2.0 * std::numbers::pi * frequencyHz * static_cast<double> (i) / sampleRate));

        return wave;
    }

    // Correlates the samples with a sine and a cosine and combines the two, so the signal's phase
    // does not matter. The range should cover whole cycles, or the two parts leak into each other.
    // A frequency of 0 or an empty range divides 0 by 0 and gives NaN.
    double amplitudeAt (const float* samples, int from, int end, double frequencyHz, double sampleRate)
    {
        double sinSum = 0.0, cosSum = 0.0, sinSquares = 0.0, cosSquares = 0.0;

        for (int i = from; i < end; ++i)
        {
            const double phase = 2.0 * std::numbers::pi * frequencyHz * i / sampleRate;
            sinSum += samples[i] * std::sin (phase);
            cosSum += samples[i] * std::cos (phase);
            sinSquares += std::sin (phase) * std::sin (phase);
            cosSquares += std::cos (phase) * std::cos (phase);
        }

        return std::hypot (sinSum / sinSquares, cosSum / cosSquares);
    }

    double toDb (double gain)
    {
        // The floor avoids the logarithm of zero: silence gives -600 dB.
        return 20.0 * std::log10 (std::max (gain, 1.0e-30));
    }

    bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int channel = 0; channel < a.getNumChannels(); ++channel)
        {
            const auto bytes = sizeof (float) * static_cast<size_t> (a.getNumSamples());

            // Compares bits, not values: 0.0 and -0.0 differ, while NaNs with the same bits are
            // equal.
            if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), bytes) != 0)
                return false;
        }

        return true;
    }
} // namespace signals
