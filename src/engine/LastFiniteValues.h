#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

// Hosts and automation lanes may send a parameter NaN or an infinity. JUCE's parameters keep a
// NaN as it comes and turn an infinity into an end of the range, so the volume would jump to
// +12 dB. This listens to every parameter of a processor and, when a change that is not finite
// is announced, puts the last finite value back at once and announces that: the signal, the
// editor and a saved state all keep the last finite value. Changes may be announced on any
// thread, the audio thread included; nothing here allocates or waits.
class LastFiniteValues
{
public:
    explicit LastFiniteValues (juce::AudioProcessor& processor);
    ~LastFiniteValues();

    LastFiniteValues (const LastFiniteValues&) = delete;
    LastFiniteValues& operator= (const LastFiniteValues&) = delete;

private:
    class Keeper;
    std::vector<std::unique_ptr<Keeper>> keepers;
};
