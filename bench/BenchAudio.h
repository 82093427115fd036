#pragma once

#include "Measure.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <random>

// What every processBlock benchmark plays, in process or hosted: a second of white noise at
// 48 kHz, the same samples on every run.
namespace benchAudio
{
    constexpr double sampleRate = 48000.0;

    // A whole number of blocks of every size measured.
    constexpr int framesPerIteration = 96 * 512;

    inline juce::AudioBuffer<float> noise (int channels)
    {
        std::mt19937 generator (1);
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
        juce::AudioBuffer<float> buffer (channels, framesPerIteration);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < framesPerIteration; ++i)
                buffer.setSample (c, i, uniform (generator));

        return buffer;
    }

    // Times a processor's blocks over the audio, in place, against the reference kernel over
    // the same number of frames of noise; beforeBlock runs ahead of every block (a row's
    // automation).
    template <typename Reference>
    void measureBlocksAgainstReference (benchmark::State& state,
                                        juce::AudioProcessor& processor,
                                        juce::AudioBuffer<float>& audio,
                                        int blockSize,
                                        const std::function<void()>& beforeBlock)
    {
        auto referenceAudio = noise (2);
        Reference reference;
        juce::MidiBuffer midi;

        measureAgainstReference (
            state,
            framesPerIteration,
            [&]
            {
                reference.process (referenceAudio.getWritePointer (0),
                                   referenceAudio.getWritePointer (1),
                                   framesPerIteration);
                benchmark::DoNotOptimize (referenceAudio.getReadPointer (0));
                benchmark::ClobberMemory();
            },
            [&]
            {
                for (int start = 0; start < framesPerIteration; start += blockSize)
                {
                    beforeBlock();
                    juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(),
                                                    audio.getNumChannels(),
                                                    start,
                                                    blockSize);
                    processor.processBlock (block, midi);
                }

                benchmark::DoNotOptimize (audio.getReadPointer (0));
                benchmark::ClobberMemory();
            });
    }
} // namespace benchAudio
