#include "Measure.h"
#include "ReferenceKernel.h"
#include "engine/PluginProcessor.h"

#include <random>

namespace
{
    constexpr double sampleRate = 48000.0;

    // A whole number of blocks of every size measured.
    constexpr int framesPerIteration = 96 * 512;

    juce::AudioBuffer<float> noise (int channels)
    {
        std::mt19937 generator (1);
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
        juce::AudioBuffer<float> buffer (channels, framesPerIteration);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < framesPerIteration; ++i)
                buffer.setSample (c, i, uniform (generator));

        return buffer;
    }

    enum class Setting
    {
        neutral,
        mono,
        highs,
        ramping
    };

    // processBlock of a processor set up as a host would, in blocks of state.range (0) samples,
    // against the seventeen-section reference.
    void processBlock (benchmark::State& state, Setting setting, int channels)
    {
        const int blockSize = static_cast<int> (state.range (0));
        VigilaAudioProcessor processor;
        const auto channelSet =
            channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channelSet);
        layout.outputBuses.add (channelSet);
        processor.setBusesLayout (layout);

        if (setting == Setting::mono)
            *processor.modeParam = 1;
        else if (setting == Setting::highs)
            *processor.modeParam = 9;

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        auto audio = noise (channels);
        auto referenceAudio = noise (2);
        ReferenceKernel<5, 6> reference;
        juce::MidiBuffer midi;
        bool dim = false;
        const int blocksPerRamp = (vigila::rampLength (sampleRate) + blockSize - 1) / blockSize;
        int blocksSinceToggle = 0;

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
                    // A new DIM ramp as soon as the last one has run out: a ramp is always running.
                    if (setting == Setting::ramping && blocksSinceToggle++ % blocksPerRamp == 0)
                        *processor.dimParam = (dim = ! dim);

                    juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(),
                                                    channels,
                                                    start,
                                                    blockSize);
                    processor.processBlock (block, midi);
                }

                benchmark::DoNotOptimize (audio.getReadPointer (0));
                benchmark::ClobberMemory();
            });
    }

    // The reference against a second copy of itself: its absolute time on this machine, and
    // a ratio near 1 that shows how far the method can be trusted.
    void referenceKernel (benchmark::State& state)
    {
        ReferenceKernel<5, 6> kernel, twin;
        auto audio = noise (2), twinAudio = noise (2);
        measureAgainstReference (
            state,
            framesPerIteration,
            [&]
            {
                twin.process (twinAudio.getWritePointer (0),
                              twinAudio.getWritePointer (1),
                              framesPerIteration);
                benchmark::DoNotOptimize (twinAudio.getReadPointer (0));
                benchmark::ClobberMemory();
            },
            [&]
            {
                kernel.process (audio.getWritePointer (0), audio.getWritePointer (1), framesPerIteration);
                benchmark::DoNotOptimize (audio.getReadPointer (0));
                benchmark::ClobberMemory();
            });
    }
} // namespace

BENCHMARK (referenceKernel)->Name ("reference/17 sections")->UseManualTime();
BENCHMARK_CAPTURE (processBlock, neutral, Setting::neutral, 2)->Arg (512)->Arg (64)->UseManualTime();
BENCHMARK_CAPTURE (processBlock, mono, Setting::mono, 2)->Arg (512)->Arg (64)->UseManualTime();
BENCHMARK_CAPTURE (processBlock, highs, Setting::highs, 2)->Arg (512)->Arg (64)->UseManualTime();
BENCHMARK_CAPTURE (processBlock, ramping, Setting::ramping, 2)->Arg (512)->Arg (64)->UseManualTime();
BENCHMARK_CAPTURE (processBlock, mono_bus, Setting::neutral, 1)->Arg (512)->Arg (64)->UseManualTime();
