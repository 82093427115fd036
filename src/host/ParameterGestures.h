#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Steinberg
{
    class FUnknown;

    namespace Vst
    {
        class IComponentHandler;
    }
} // namespace Steinberg

namespace gratis
{
    // Tells the host of the embedded view's parameter changes as gestures: begin, values, end,
    // which the host turns into one undo step and an automation write. JUCE's VST3 wrapper does
    // this itself only on JUCE's message thread; from any other thread it drops the gestures and
    // leaves the values for the processor's output, so there they go to the host's component
    // handler directly, on the thread the host called the view on. One gesture at a time; the
    // owner serialises the calls.
    class ParameterGestures
    {
    public:
        ParameterGestures() = default;
        ~ParameterGestures();

        ParameterGestures (const ParameterGestures&) = delete;
        ParameterGestures& operator= (const ParameterGestures&) = delete;

        // The handler the host gave the edit controller; nullptr when it has none (any longer).
        void setComponentHandler (Steinberg::FUnknown* hostHandler);

        // An open gesture is ended first.
        void begin (juce::RangedAudioParameter& parameter);
        // The open gesture's parameter to a normalised value, limited to 0..1.
        void set (float normalisedValue);
        void end();

        bool isOpen() const noexcept { return parameter != nullptr; }
        juce::RangedAudioParameter* openParameter() const noexcept { return parameter; }

        void setAsOneGesture (juce::RangedAudioParameter& parameterToSet, float normalisedValue);

        // The identifier JUCE's VST3 wrapper gives a parameter: the hash of its ID, top bit clear.
        static juce::uint32 vst3ParameterId (const juce::AudioProcessorParameter& parameter);

    private:
        Steinberg::Vst::IComponentHandler* handler = nullptr; // with a reference of ours

        juce::RangedAudioParameter* parameter = nullptr;
        // The handler the open gesture reports to, with a reference; nullptr when JUCE reports it.
        Steinberg::Vst::IComponentHandler* gestureHandler = nullptr;
    };
} // namespace gratis
