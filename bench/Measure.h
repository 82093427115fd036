#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// Times a candidate and the reference kernel back to back in every iteration, so that both
// see the same machine at the same moment: the ratio holds where absolute times wander.
// Reports nanoseconds per frame of the candidate and its ratio to the reference.
template <typename Reference, typename Candidate>
void measureAgainstReference (benchmark::State& state,
                              int framesPerIteration,
                              Reference&& reference,
                              Candidate&& candidate)
{
    using Clock = std::chrono::steady_clock;
    double candidateSeconds = 0.0, referenceSeconds = 0.0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        reference();
        const auto middle = Clock::now();
        candidate();
        const auto end = Clock::now();

        const auto candidateTime = std::chrono::duration<double> (end - middle).count();
        state.SetIterationTime (candidateTime);
        candidateSeconds += candidateTime;
        referenceSeconds += std::chrono::duration<double> (middle - start).count();
    }

    const auto frames = static_cast<double> (state.iterations()) * framesPerIteration;
    state.counters["ns/frame"] = candidateSeconds * 1.0e9 / frames;
    state.counters["ratio"] = candidateSeconds / referenceSeconds;
}
