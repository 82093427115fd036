#include "TwelveBands.h"
#include "curves/EqGraph.h"
#include "curves/EqPanel.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    // One repaint of the graph at its size in the plug-in window (608 x 144), twelve bands, one
    // of them selected, into an image at a display scale given in percent: the response at
    // every second pixel of the plot, the grid, the labels and the points.
    void graphPaint (benchmark::State& state)
    {
        const auto scale = static_cast<float> (state.range (0)) / 100.0f;
        VigilaAudioProcessor processor;
        processor.setCurve (twelveBands(), "bench");

        EqGraph graph;
        graph.setSize (608, 144);
        graph.readCurve = [&processor] { return processor.getCurve(); };
        graph.correctionOn = true;
        graph.selectedBand = 3;

        juce::Image image (juce::Image::ARGB,
                           juce::roundToInt (608.0f * scale),
                           juce::roundToInt (144.0f * scale),
                           true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            graph.paint (g);
        }

        benchmark::DoNotOptimize (image.getPixelAt (100, 50));
    }

    // What the window's timer costs the panel fifteen times a second while nothing changes.
    void syncWithProcessorUnchanged (benchmark::State& state)
    {
        VigilaAudioProcessor processor;
        processor.setCurve (twelveBands(), "A measured headphone curve");
        EqPanel panel (processor);
        panel.setSize (608, 236);
        panel.selectBand (3);

        for (auto _ : state)
            panel.syncWithProcessor();
    }
} // namespace

BENCHMARK (graphPaint)->Name ("EqGraph::paint/scale%")->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (syncWithProcessorUnchanged)
    ->Name ("EqPanel::syncWithProcessor/unchanged")
    ->Unit (benchmark::kMicrosecond);
