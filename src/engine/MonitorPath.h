#pragma once

#include "engine/MonitorFilters.h"

#include <array>
#include <cstddef>

namespace vigila
{
    // The listening matrix: ten modes, DIM, MUTE and the listening volume over eight signals
    // (both inputs, two filtered versions of the mono sum, two filtered versions of each input),
    // every change ramped over 20 ms. In the neutral setting it writes nothing at all.
    //
    // Runs on the audio thread: no allocation, no locks, no JUCE. prepare and the setters may
    // also be called while no block is running.
    class MonitorPath
    {
    public:
        static constexpr int numGains = 8;
        using Gains = std::array<double, numGains>;

        // Gains in this order: L<-L, L<-R, R<-L, R<-R, lows, small speaker, mids, highs.
        static const std::array<Gains, 10> modeMatrix;

        void setMode (int index) noexcept;
        void setDim (bool on) noexcept;
        void setMute (bool on) noexcept;
        void setVolume (float volumeDb) noexcept; // a NaN or an infinity is ignored

        // Redesigns every filter for the rate, clears their states and jumps to the target
        // gains without a ramp. A rate of 0 or less counts as 48000 Hz.
        void prepare (double newSampleRate) noexcept;

        // In place; left and right may be the same channel (a mono bus).
        void process (float* left, float* right, int numSamples) noexcept;

        bool isNeutral() const noexcept;
        bool isRamping() const noexcept { return rampSamplesLeft > 0; }
        const Gains& currentGains() const noexcept { return current; }
        const Gains& targetGains() const noexcept { return target; }
        double getSampleRate() const noexcept { return sampleRate; }

        const MonitorFilters& filters() const noexcept { return sections; }
        void useKernels (KernelSet wanted) noexcept { sections.useKernels (wanted); }

    private:
        void retarget() noexcept;

        double sampleRate = 48000.0;
        int mode = 0;
        bool dim = false;
        bool mute = false;
        float volume = 0.0f;
        Gains current{ 1, 0, 0, 1, 0, 0, 0, 0 };
        Gains target{ 1, 0, 0, 1, 0, 0, 0, 0 };
        Gains step{};
        int rampSamplesLeft = 0;
        MonitorFilters sections;
    };
} // namespace vigila
