#pragma once

#include "editor/VigilaEditor.h"
#include "engine/PluginProcessor.h"

#include <memory>

// A processor with its window open, opened and closed the way a host does it.
class OpenEditor
{
public:
    OpenEditor();
    ~OpenEditor();

    VigilaAudioProcessor& processor() const { return *plugin; }
    VigilaEditor& editor() const { return *window; }

    void close();
    void open();

    // Puts the window on the desktop, as a host shows it: in a window of its own.
    void show() const;

    // Sets a parameter from its plain value (mode index, 0/1, dB), as host automation does.
    void setParameter (const juce::String& id, float plainValue) const;

private:
    std::unique_ptr<VigilaAudioProcessor> plugin;
    std::unique_ptr<VigilaEditor> window;
};

// Counts the change gestures and value changes of one parameter.
class GestureLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureLog (juce::AudioProcessorParameter& parameterToWatch);
    ~GestureLog() override;

    int begins = 0, ends = 0, changes = 0;
    // Value changes seen outside a gesture.
    int changesOutsideGesture = 0;

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool gestureIsStarting) override;

    juce::AudioProcessorParameter& parameter;
    bool inGesture = false;
};
