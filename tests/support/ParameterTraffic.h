/*
 * Registers itself as a listener of a processor and writes each parameter callback into a log as
 * text, which a test compares with the order it expects. Registration lasts exactly as long as the
 * object, so the processor must outlive it. The log has no lock: changes must arrive on the thread
 * that reads it.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

// Records what a host hears of a processor's parameters, in order: "begin 3", "set 3", "end 3".
class ParameterTraffic : private juce::AudioProcessorListener
{
public:
    explicit ParameterTraffic (juce::AudioProcessor& processorToWatch)
        : processor (processorToWatch)
    {
        processor.addListener (this);
    }

    ~ParameterTraffic() override { processor.removeListener (this); }

    // A copy would never have been registered with the processor, so copying is ruled out.
    ParameterTraffic (const ParameterTraffic&) = delete;
    ParameterTraffic& operator= (const ParameterTraffic&) = delete;

    const std::vector<std::string>& events() const { return log; }
    void clear() { log.clear(); }

    // The events with every run of repeated "set" events of one parameter folded into one.
    std::vector<std::string> folded() const
    {
        std::vector<std::string> result;

        // Only neighbours fold: "begin 3", "set 3", "set 3", "end 3" loses one "set 3", but "set
        // 3", "set 4", "set 3" stays whole. Repeated begins and ends are kept, so an unbalanced
        // gesture still shows.
        for (const auto& event : log)
            if (result.empty() || event.rfind ("set", 0) != 0 || result.back() != event)
                result.push_back (event);

        return result;
    }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        // The new value is left out, which is what makes successive changes of one parameter equal
        // and lets folded() merge them.
        log.push_back ("set " + std::to_string (index));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        log.push_back ("begin " + std::to_string (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        log.push_back ("end " + std::to_string (index));
    }

    juce::AudioProcessor& processor;
    std::vector<std::string> log;
};
