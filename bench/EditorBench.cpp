#include "TwelveBands.h"
#include "editor/VigilaEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
    // The editor reads the user's settings and theme: give it a home of its own.
    void useTemporaryHome()
    {
        const auto home =
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vigila-bench-home");
        home.getChildFile (".config").createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    // A window open on a processor with a twelve-band curve, the correction on and the monitor
    // changing the sound, so that every part of the window has something to draw.
    struct OpenWindow
    {
        OpenWindow()
        {
            useTemporaryHome();
            processor.setCurve (twelveBands(), "Twelve bands");
            processor.modeParam->setValueNotifyingHost (processor.modeParam->convertTo0to1 (7.0f));
            processor.volumeParam->setValueNotifyingHost (processor.volumeParam->convertTo0to1 (-12.5f));
            processor.headphonesParam->setValueNotifyingHost (1.0f);
            editor = std::make_unique<VigilaEditor> (processor);
            editor->stopTimer();
            editor->timerCallback();
        }

        VigilaAudioProcessor processor;
        std::unique_ptr<VigilaEditor> editor;
    };
} // namespace

// The refresh that runs fifteen times a second when nothing has changed.
static void editorIdleTick (benchmark::State& state)
{
    OpenWindow window;

    for (auto _ : state)
        window.editor->timerCallback();
}

// Everything the window paints, into an image of the window's size at a scale in percent.
static void editorFullRepaint (benchmark::State& state)
{
    OpenWindow window;
    const auto scale = static_cast<float> (state.range (0)) / 100.0f;
    window.editor->setSize (juce::roundToInt (VigilaEditor::designWidth * scale),
                            juce::roundToInt (VigilaEditor::designHeight * scale));
    juce::Image image (juce::Image::ARGB, window.editor->getWidth(), window.editor->getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        window.editor->paintEntireComponent (g, true);
    }
}

BENCHMARK (editorIdleTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (editorFullRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
