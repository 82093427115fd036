/*
 * Reports parameter changes to the host as gestures, each opened by begin, fed by set and closed
 * by end. While one is open, parameter holds its target and gestureHandler the host handler chosen
 * at its start, if there was one. Without an open gesture, set and end do nothing.
 */
#include "host/ParameterGestures.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <utility>

namespace gratis
{
    ParameterGestures::~ParameterGestures()
    {
        end();
        setComponentHandler (nullptr);
    }

    void ParameterGestures::setComponentHandler (Steinberg::FUnknown* hostHandler)
    {
        Steinberg::Vst::IComponentHandler* found = nullptr;

        if (hostHandler != nullptr)
        {
            void* object = nullptr;

            if (hostHandler->queryInterface (Steinberg::Vst::IComponentHandler_iid, &object)
                == Steinberg::kResultOk)
                found = static_cast<Steinberg::Vst::IComponentHandler*> (object);
        }

        // Released only after the query above has taken the new reference, so that passing the
        // same handler again cannot drop its last one in between.
        if (handler != nullptr)
            handler->release();

        handler = found;
    }

    juce::uint32 ParameterGestures::vst3ParameterId (const juce::AudioProcessorParameter& parameterToName)
    {
        const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameterToName);
        const auto id =
            withId != nullptr ? withId->paramID : juce::String (parameterToName.getParameterIndex());
        // The mask clears the sign bit: a hash of -1 becomes 0x7fffffff.
        return static_cast<juce::uint32> (id.hashCode()) & 0x7fffffffu;
    }

    void ParameterGestures::begin (juce::RangedAudioParameter& parameterToChange)
    {
        end();
        parameter = &parameterToChange;

        // Decided once for the whole gesture, so that its end goes where its beginning went.
        if (handler != nullptr && ! juce::MessageManager::existsAndIsCurrentThread())
        {
            // A second reference keeps this handler alive until endEdit, even if
            // setComponentHandler replaces the other one mid-gesture.
            gestureHandler = handler;
            gestureHandler->addRef();
            gestureHandler->beginEdit (vst3ParameterId (*parameter));
        }

        parameter->beginChangeGesture();
    }

    void ParameterGestures::set (float normalisedValue)
    {
        if (parameter == nullptr)
            return;

        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));

        // Read back, so the host hears what the parameter holds now.
        if (gestureHandler != nullptr)
            gestureHandler->performEdit (vst3ParameterId (*parameter), parameter->getValue());
    }

    void ParameterGestures::end()
    {
        if (parameter == nullptr)
            return;

        // Cleared before the callbacks, so an end called from within them finds no open gesture.
        auto* ended = std::exchange (parameter, nullptr);
        ended->endChangeGesture();

        if (auto* reportedTo = std::exchange (gestureHandler, nullptr))
        {
            reportedTo->endEdit (vst3ParameterId (*ended));
            reportedTo->release();
        }
    }

    void ParameterGestures::setAsOneGesture (juce::RangedAudioParameter& parameterToSet,
                                             float normalisedValue)
    {
        begin (parameterToSet);
        set (normalisedValue);
        end();
    }
} // namespace gratis
