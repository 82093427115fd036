#pragma once

#include "curves/Curve.h"
#include "engine/CorrectionEq.h"
#include "engine/LastFiniteValues.h"
#include "engine/MonitorMode.h"
#include "engine/MonitorPath.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class VigilaEmbed;

// JUCE 8 asks the processor for its VST3 client extensions; JUCE 7's VST3 wrapper finds them
// by casting the processor, so there the processor is the extensions object too and forwards
// every call to the one it hands out.
#if JUCE_MAJOR_VERSION >= 8
    #define VIGILA_VST3_EXTENSIONS_BY_CAST 0
#else
    #define VIGILA_VST3_EXTENSIONS_BY_CAST 1
#endif

// The plug-in's audio processor: five host parameters, the monitor path and the headphone
// correction, for the last insert of a master bus.
class VigilaAudioProcessor : public juce::AudioProcessor
#if VIGILA_VST3_EXTENSIONS_BY_CAST
    ,
                             public juce::VST3ClientExtensions
#endif
{
public:
    VigilaAudioProcessor();
    ~VigilaAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Every host parameter back to its default, as host gestures: STEREO, no DIM, no MUTE,
    // 0 dB, correction off. The loaded curve stays.
    void resetToNeutral();

    // The headphone curve and its name (message thread). A new or cleared curve is designed
    // at once and reaches the audio thread at its next block.
    void setCurve (const vigila::Curve& newCurve, const juce::String& name);
    vigila::Curve getCurve() const;
    juce::String getCurveName() const;
    void clearCurve();

    // Designs the current curve for a rate (48000 Hz when 0 or less) and hands it over.
    void rebuildCorrection (double sampleRate);

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

#if VIGILA_VST3_EXTENSIONS_BY_CAST
    juce::VST3ClientExtensions* getVST3ClientExtensions();

    int32_t queryIEditController (const Steinberg::TUID interfaceId, void** object) override;
    int32_t queryIAudioProcessor (const Steinberg::TUID interfaceId, void** object) override;
    void setIComponentHandler (Steinberg::FUnknown* handler) override;
    void setIHostApplication (Steinberg::FUnknown* host) override;
    bool getPluginHasMainInput() const override;
#else
    juce::VST3ClientExtensions* getVST3ClientExtensions() override;
#endif

    // The editor's last size in pixels; 0 when none is known yet.
    std::atomic<int> lastEditorWidth{ 0 };
    std::atomic<int> lastEditorHeight{ 0 };

    juce::AudioProcessorValueTreeState parameters;

    juce::AudioParameterChoice* modeParam = nullptr;
    juce::AudioParameterBool* dimParam = nullptr;
    juce::AudioParameterBool* muteParam = nullptr;
    juce::AudioParameterFloat* volumeParam = nullptr;
    juce::AudioParameterBool* headphonesParam = nullptr;

    vigila::MonitorPath monitor;
    vigila::CorrectionEq correction;

private:
    // Hands the current parameter values to the monitor path; reads atomics only. A value that
    // is not finite (one that reached the parameter before lastFiniteValues put it right, or
    // unannounced) leaves the last finite one in force.
    void feedMonitorParameters() noexcept;

    // Whether "headphones" asks for the correction, by the same rule.
    bool isCorrectionOn() noexcept;

    // Puts the last finite value back into a parameter a host sent NaN or an infinity.
    LastFiniteValues lastFiniteValues{ *this };

    // The values the audio thread last read finite, as the host sets them (0 to 1); only the
    // audio thread and prepareToPlay touch them. The monitor path keeps the volume itself.
    struct HeldValues
    {
        float mode = 0.0f, dim = 0.0f, mute = 0.0f, headphones = 0.0f;
    };

    HeldValues held;

    // Installs a waiting correction design if the staging slot is free this instant.
    void takeStagedDesign() noexcept;

    // Guards curve and curveName; never held together with stagingLock.
    juce::CriticalSection curveLock;
    vigila::Curve curve;
    juce::String curveName;

    // The hand-over of a new design to the audio thread, which only ever try-locks.
    juce::SpinLock stagingLock;
    vigila::EqDesign stagingDesign;
    std::atomic<bool> stagingPending{ false };

    // Declared last so that it goes first: the REAPER view must not outlive anything it reads.
    std::unique_ptr<VigilaEmbed> embed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VigilaAudioProcessor)
};

// The plug-in's entry point: a new processor, owned by the caller.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
