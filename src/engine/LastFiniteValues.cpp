/*
 * Puts one listener on each parameter the processor has at construction; it remembers the last
 * finite value and writes it back over one that is not finite. The processor must outlive this
 * object, whose listeners detach on destruction.
 */
#include "engine/LastFiniteValues.h"

#include <cmath>

class LastFiniteValues::Keeper final : private juce::AudioProcessorParameter::Listener
{
public:
    explicit Keeper (juce::AudioProcessorParameter& parameterToKeep)
        : parameter (parameterToKeep)
        , lastFinite (parameterToKeep.getValue())
    {
        parameter.addListener (this);
    }

    ~Keeper() override { parameter.removeListener (this); }

    Keeper (const Keeper&) = delete;
    Keeper& operator= (const Keeper&) = delete;

private:
    void parameterValueChanged (int, float newValue) override
    {
        if (std::isfinite (newValue))
        {
            lastFinite = newValue;
            return;
        }

        // Every listener hears of the finite value too, also those told of the other before.
        const auto value = lastFinite.load();
        parameter.setValue (value);
        // This re-enters parameterValueChanged with the stored value; the nested calls end there
        // only because that value is finite.
        parameter.sendValueChangedMessageToListeners (value);
    }

    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    std::atomic<float> lastFinite;
};

LastFiniteValues::LastFiniteValues (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        keepers.push_back (std::make_unique<Keeper> (*parameter));
}

// Defaulted here because unique_ptr needs the complete Keeper to delete it.
LastFiniteValues::~LastFiniteValues() = default;
