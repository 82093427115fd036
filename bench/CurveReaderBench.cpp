#include "curves/Curve.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
    constexpr size_t oneMebibyte = 1 << 20;

    // Tens of thousands of band elements without children, one per line: every element sends
    // the reader looking for four children and counting its line.
    const std::string& emptyBands()
    {
        static const std::string text = []
        {
            std::string result;

            for (int number = 1; result.size() < oneMebibyte; ++number)
                result += "<Band_" + std::to_string (number) + "></Band_" + std::to_string (number) + ">\n";

            return result.substr (0, oneMebibyte);
        }();
        return text;
    }

    // Band elements that nest: each one reaches to the single closing tag at the end, so every
    // element spans most of the text and holds a different, long type value.
    const std::string& nestedBands()
    {
        static const std::string text = []
        {
            const std::string tail = "<Freq>1000</Freq><Gain>3</Gain><Q>1</Q></Type></Band_1>\n";
            std::string result;

            while (result.size() + tail.size() < oneMebibyte)
                result += "<Band_<Type>";

            return result + tail;
        }();
        return text;
    }
} // namespace

// Reading a 1 MiB text of the worst shapes, as LOAD or a restored state hands it over.
static void readCalibration (benchmark::State& state, const std::string& (*text)())
{
    for (auto _ : state)
        benchmark::DoNotOptimize (vigila::parseCurveText (text()));

    state.SetBytesProcessed (static_cast<int64_t> (state.iterations())
                             * static_cast<int64_t> (text().size()));
}

BENCHMARK_CAPTURE (readCalibration, empty_bands_1MiB, emptyBands)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readCalibration, nested_bands_1MiB, nestedBands)->Unit (benchmark::kMillisecond);
