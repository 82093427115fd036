#pragma once

#include "engine/Biquad.h"

#include <array>
#include <cstddef>

// The yardstick the benchmarks are read against: plain scalar double biquads run sample by
// sample in a straight loop, float in and out: a chain on the mono sum and one per channel.
// A ratio to it holds on a noisy machine where absolute times do not.
template <std::size_t sectionsOnSum, std::size_t sectionsPerChannel>
class ReferenceKernel
{
public:
    static constexpr std::size_t numSections = sectionsOnSum + 2 * sectionsPerChannel;

    ReferenceKernel() noexcept
    {
        for (auto& section : onSum)
            vigila::designPass (section, 48000.0, 200.0, 0.7071067811865476, false);

        for (auto* chain : { &leftChain, &rightChain })
            for (auto& section : *chain)
                vigila::designPass (section, 48000.0, 5000.0, 0.7071067811865476, true);
    }

    void process (float* left, float* right, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const double a = left[i];
            const double b = right[i];
            const double sum = run (onSum, (a + b) * 0.5);
            left[i] = static_cast<float> (run (leftChain, a) + sum);
            right[i] = static_cast<float> (run (rightChain, b) + sum);
        }
    }

private:
    template <std::size_t count>
    static double run (std::array<vigila::Biquad, count>& chain, double x) noexcept
    {
        for (auto& section : chain)
            x = section.process (x);

        return x;
    }

    std::array<vigila::Biquad, sectionsOnSum> onSum{};
    std::array<vigila::Biquad, sectionsPerChannel> leftChain{}, rightChain{};
};

// The monitor path's seventeen sections; with the correction's twelve per channel, forty-one.
using Monitor = ReferenceKernel<5, 6>;
using MonitorAndCorrection = ReferenceKernel<5, 18>;
