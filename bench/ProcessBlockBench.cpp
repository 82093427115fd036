/*
 * Times the processor in process, block by block, next to a reference kernel, and times the curve
 * arithmetic on its own. A registration fixes a setting, a channel count and, through the wrapper
 * it names, the kernel; the shared template then sets up the processor and hands the loop to the
 * measuring helper. The ramping settings flip a switch from a callback between blocks, inside the
 * measured time.
 */
#include "BenchAudio.h"
#include "Measure.h"
#include "ReferenceKernel.h"
#include "TwelveBands.h"
#include "engine/PluginProcessor.h"

#include <cmath>

namespace
{
    using benchAudio::framesPerIteration;
    using benchAudio::noise;
    using benchAudio::sampleRate;

    enum class Setting
    {
        neutral,
        mono,
        highs,
        ramping,
        correction,
        monoCorrection,
        correctionCrossfading
    };

    // processBlock of a processor set up as a host would, in blocks of state.range (0) samples,
    // against the reference with the same number of sections: seventeen for the monitor path,
    // forty-one with the correction's twelve per channel.
    template <typename Reference>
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

        if (setting == Setting::mono || setting == Setting::monoCorrection)
            *processor.modeParam = 1;
        else if (setting == Setting::highs)
            *processor.modeParam = 9;

        const bool withCorrection = setting == Setting::correction || setting == Setting::monoCorrection
                                    || setting == Setting::correctionCrossfading;

        if (withCorrection)
        {
            processor.setCurve (twelveBands(), "bench");
            *processor.headphonesParam = true;
        }

        // JUCE's base class does not learn the rate and block size from prepareToPlay, so they are
        // set first, as a host does; getSampleRate and getBlockSize would otherwise keep their old
        // values.
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        auto audio = noise (channels);
        bool toggled = false;
        // Rounded up, so that a ramp has ended before the next toggle. A ramp of 960 samples would
        // take (960 + 511) / 512 = 2 blocks of 512, or (960 + 63) / 64 = 15 blocks of 64.
        const int blocksPerRamp = (vigila::rampLength (sampleRate) + blockSize - 1) / blockSize;
        int blocksSinceToggle = 0;

        benchAudio::measureBlocksAgainstReference<Reference> (
            state,
            processor,
            audio,
            blockSize,
            [&]
            {
                // A new ramp as soon as the last one has run out: a ramp is always running.
                if (setting == Setting::ramping && blocksSinceToggle++ % blocksPerRamp == 0)
                    *processor.dimParam = (toggled = ! toggled);

                // The count starts at 0, so the first block toggles, and with 2 blocks per ramp so
                // do blocks 2, 4 and 6. It runs on from one iteration into the next.
                if (setting == Setting::correctionCrossfading && blocksSinceToggle++ % blocksPerRamp == 0)
                    *processor.headphonesParam = (toggled = ! toggled);
            });
    }

    // The reference against a second copy of itself: its absolute time on this machine, and
    // a ratio near 1 that shows how far the method can be trusted.
    template <typename Reference>
    void referenceKernel (benchmark::State& state)
    {
        // Each copy has its own filter state and its own buffer of the same noise. The kernel is
        // the candidate, so its time is the one reported.
        Reference kernel, twin;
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

// Five sections on the sum and six per channel: 5 + 2 * 6 = 17.
static void monitorBlock (benchmark::State& state, Setting setting, int channels)
{
    processBlock<Monitor> (state, setting, channels);
}

// Twelve more sections per channel: 5 + 2 * 18 = 41.
static void correctedBlock (benchmark::State& state, Setting setting, int channels)
{
    processBlock<MonitorAndCorrection> (state, setting, channels);
}

// Manual time makes the library report the candidate's time set in each iteration; the loop's own
// time would include the reference. There is no block size argument, since the kernel runs all
// 49152 frames in one call.
BENCHMARK (referenceKernel<Monitor>)->Name ("reference/17 sections")->UseManualTime();
BENCHMARK (referenceKernel<MonitorAndCorrection>)->Name ("reference/41 sections")->UseManualTime();
BENCHMARK_CAPTURE (monitorBlock, neutral, Setting::neutral, 2)
    ->Name ("processBlock/neutral")
    ->Arg (512)
    ->Arg (64)
    ->UseManualTime();
BENCHMARK_CAPTURE (monitorBlock, mono, Setting::mono, 2)
    ->Name ("processBlock/mono")
    ->Arg (512)
    ->Arg (64)
    ->UseManualTime();
BENCHMARK_CAPTURE (monitorBlock, highs, Setting::highs, 2)
    ->Name ("processBlock/highs")
    ->Arg (512)
    ->Arg (64)
    ->UseManualTime();
BENCHMARK_CAPTURE (monitorBlock, ramping, Setting::ramping, 2)
    ->Name ("processBlock/ramping")
    ->Arg (512)
    ->Arg (64)
    ->UseManualTime();
// The processor has one channel here while the reference kernel still filters two, so read the
// ratio against a stereo yardstick.
BENCHMARK_CAPTURE (monitorBlock, mono_bus, Setting::neutral, 1)
    ->Name ("processBlock/mono_bus")
    ->Arg (512)
    ->Arg (64)
    ->UseManualTime();
BENCHMARK_CAPTURE (correctedBlock, correction, Setting::correction, 2)
    ->Name ("processBlock/correction")
    ->Arg (512)
    ->Arg (64)
    ->UseManualTime();
// The full path, as the hosted rows run it.
BENCHMARK_CAPTURE (correctedBlock, mono_correction, Setting::monoCorrection, 2)
    ->Name ("processBlock/mono_correction")
    ->Arg (512)
    ->Arg (64)
    ->UseManualTime();
BENCHMARK_CAPTURE (correctedBlock, correction_crossfading, Setting::correctionCrossfading, 2)
    ->Name ("processBlock/correction_crossfading")
    ->Arg (512)
    ->Arg (64)
    ->UseManualTime();

// The graph's repaint: the curve's response at the 277 points it draws.
static void curveResponse277Points (benchmark::State& state)
{
    const auto curve = twelveBands();

    for (auto _ : state)
    {
        double sum = 0.0;

        // Equal steps in pitch: i = 0 gives 20 Hz, i = 138 about 632 Hz and i = 276 gives 20 kHz.
        // Dividing by 276.0 keeps the fraction; an integer division would give 0 up to the last
        // point.
        for (int i = 0; i < 277; ++i)
            sum += vigila::curveResponseDb (curve, 20.0 * std::pow (1000.0, i / 276.0), 48000.0);

        benchmark::DoNotOptimize (sum);
    }
}

static void designTwelveBands (benchmark::State& state)
{
    const auto curve = twelveBands();

    for (auto _ : state)
        benchmark::DoNotOptimize (vigila::designCurve (curve, 48000.0));
}

// These two rows set neither counter, so they appear in the usual table but not in the per-frame
// one.
BENCHMARK (curveResponse277Points)->Unit (benchmark::kMicrosecond);
BENCHMARK (designTwelveBands)->Unit (benchmark::kMicrosecond);
