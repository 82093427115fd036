/*
 * Runs the registered benchmarks inside a JUCE runtime and closes the output with a table of the
 * per-frame figures that the timing helper stores as counters. The reporter gathers a line as each
 * group of results arrives and prints them together at the end.
 */
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
    // Prints the usual table, then one line per benchmark: nanoseconds per frame and the ratio
    // to the reference kernel timed alongside it (medians when repeated).
    class RatioReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                // Repeated runs also arrive as aggregates, of which only the median is taken; a
                // single run has no aggregates and stands for itself.
                const bool isRepresentative =
                    run.aggregate_name == "median" || (runs.size() == 1 && run.aggregate_name.empty());
                const auto nanoseconds = run.counters.find ("ns/frame");
                const auto ratio = run.counters.find ("ratio");

                if (isRepresentative && nanoseconds != run.counters.end() && ratio != run.counters.end())
                {
                    auto name = run.run_name.function_name;

                    // The time type stays out of the name: processBlock/neutral with argument 512
                    // becomes processBlock/neutral/512.
                    if (! run.run_name.args.empty())
                        name += "/" + run.run_name.args;

                    lines.push_back ({ name, nanoseconds->second.value, ratio->second.value });
                }
            }
        }

        void Finalize() override
        {
            ConsoleReporter::Finalize();
            std::printf ("\n%-40s %12s %10s\n", "per frame", "ns", "ratio");

            for (const auto& line : lines)
                std::printf ("%-40s %12.2f %10.3f\n", line.name.c_str(), line.nanoseconds, line.ratio);
        }

    private:
        struct Line
        {
            std::string name;
            double nanoseconds, ratio;
        };

        std::vector<Line> lines;
    };
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    benchmark::Initialize (&argc, argv);

    // Initialize takes the flags it knows out of argv, so anything left over ends the program
    // before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
