/*
 * Connects the host to the audio path: parameters, curve and saved state come in here, and each
 * real-time block runs through the monitor matrix and then the headphone correction. Two routes
 * reach the audio thread. Parameter values are read afresh at the start of a block, while a curve
 * is first turned into a filter design elsewhere and left in a staging slot, which the next block
 * empties if the lock is free. Saving and restoring use the same curve functions as the rest of
 * the program, so a restored curve takes the staging route too.
 */
#include "engine/PluginProcessor.h"

#include "editor/VigilaEditor.h"
#include "engine/SavedState.h"
#include "host/VigilaEmbed.h"
#include "settings/SafeXml.h"
#include "settings/UserSettings.h"

#include <cmath>

namespace
{
    // JUCE's version hint, which goes into every parameter's ID.
    constexpr int parameterVersion = 1;

    juce::ParameterID idOf (const char* id)
    {
        return { id, parameterVersion };
    }

    // Gives nullptr when the id is missing or belongs to another parameter type, so the ids and
    // types asked for must match createParameterLayout; debug builds assert on a mismatch.
    template <typename ParameterType>
    ParameterType* typedParameter (juce::AudioProcessorValueTreeState& parameters, const char* id)
    {
        auto* parameter = dynamic_cast<ParameterType*> (parameters.getParameter (id));
        jassert (parameter != nullptr);
        return parameter;
    }
} // namespace

VigilaAudioProcessor::VigilaAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "VIGILA", createParameterLayout())
{
    // Looked up once and kept, so the audio thread needs no search by string and no cast. The
    // parameters live as long as the processor's own tree state.
    modeParam = typedParameter<juce::AudioParameterChoice> (parameters, "mode");
    dimParam = typedParameter<juce::AudioParameterBool> (parameters, "dim");
    muteParam = typedParameter<juce::AudioParameterBool> (parameters, "mute");
    volumeParam = typedParameter<juce::AudioParameterFloat> (parameters, "volume");
    headphonesParam = typedParameter<juce::AudioParameterBool> (parameters, "headphones");
}

VigilaAudioProcessor::~VigilaAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout VigilaAudioProcessor::createParameterLayout()
{
    // The host keeps these names for the life of the instance: a later language change
    // renames the editor's texts only.
    auto& settings = UserSettings::shared();
    const auto english = settings.isEnglish();

    juce::StringArray modeLabels;

    // Added in index order, because the position of the chosen entry is the number later passed to
    // MonitorPath::setMode.
    for (int index = 0; index < monitorModeCount; ++index)
        modeLabels.add (juce::String::fromUTF8 (modeLabel (index, english)));

    // fromUTF8 is needed for the accented Spanish names; juce::String's plain char constructor
    // expects ASCII.
    const auto name = [english] (const char* spanish, const char* inEnglish)
    { return juce::String::fromUTF8 (english ? inEnglish : spanish); };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (
        std::make_unique<juce::AudioParameterChoice> (idOf ("mode"), name ("Modo", "Mode"), modeLabels, 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (idOf ("dim"), "DIM", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (idOf ("mute"), "MUTE", false));
    // From -60 to 12 dB in steps of 0.1; the skew of 1 keeps it linear, so the default of 0 dB
    // sits at 60 / 72, about 0.833, on the host's 0 to 1 scale.
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        idOf ("volume"),
        name ("Volumen", "Volume"),
        juce::NormalisableRange<float> (-60.0f, 12.0f, 0.1f, 1.0f),
        0.0f,
        juce::AudioParameterFloatAttributes().withLabel ("dB")));
    layout.add (std::make_unique<juce::AudioParameterBool> (
        idOf ("headphones"),
        name ("Corrección de auriculares", "Headphone correction"),
        false));
    return layout;
}

void VigilaAudioProcessor::resetToNeutral()
{
    for (auto* parameter : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            ranged->beginChangeGesture();
            // Both calls use the 0 to 1 scale, so the default needs no conversion. The gesture
            // around it lets a host record the change as it would a user's move.
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
            ranged->endChangeGesture();
        }
    }
}

void VigilaAudioProcessor::setCurve (const vigila::Curve& newCurve, const juce::String& name)
{
    {
        // The inner scope releases curveLock before the rebuild, which locks it again for its own
        // copy and then takes stagingLock; the two locks are not held together.
        const juce::ScopedLock lock (curveLock);
        curve = newCurve;
        curveName = vigila::withValidCodePoints (name);
    }

    rebuildCorrection (getSampleRate());
}

vigila::Curve VigilaAudioProcessor::getCurve() const
{
    const juce::ScopedLock lock (curveLock);
    return curve;
}

juce::String VigilaAudioProcessor::getCurveName() const
{
    const juce::ScopedLock lock (curveLock);
    return curveName;
}

void VigilaAudioProcessor::clearCurve()
{
    setCurve ({}, {});
}

// Works on a copy of the curve and designs before taking the spin lock, so the lock covers only
// the assignment. A second design staged before the audio thread has taken the first replaces it:
// only the newest is installed.
void VigilaAudioProcessor::rebuildCorrection (double sampleRate)
{
    const auto design = vigila::designCurve (getCurve(), sampleRate);

    const juce::SpinLock::ScopedLockType lock (stagingLock);
    stagingDesign = design;
    stagingPending = true;
}

const juce::String VigilaAudioProcessor::getName() const
{
    return "VIGILA";
}

void VigilaAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // The parameters must go in before prepare, which jumps straight to the target gains; fed
    // afterwards, a saved DIM or volume would start with an audible ramp. The correction is
    // designed again because its filters depend on the sample rate.
    feedMonitorParameters();
    monitor.prepare (sampleRate);
    correction.setEnabled (isCorrectionOn());
    correction.prepare (sampleRate);
    rebuildCorrection (sampleRate);
}

void VigilaAudioProcessor::releaseResources()
{
}

bool VigilaAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    // Only mono to mono and stereo to stereo pass, since processing is in place on one or two
    // channels.
    if (input != output)
        return false;

    return input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono();
}

// The audio thread: no allocation, no lock waits, no logging.
void VigilaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    // An offline render must never be coloured: everything passes and nothing advances.
    if (isNonRealtime() || buffer.getNumChannels() == 0)
        return;

    takeStagedDesign();
    feedMonitorParameters();
    correction.setEnabled (isCorrectionOn());

    auto* left = buffer.getWritePointer (0);
    // On a mono bus both pointers name the same channel, which MonitorPath::process allows.
    auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : left;
    monitor.process (left, right, buffer.getNumSamples());
    correction.process (left, right, buffer.getNumSamples());
}

void VigilaAudioProcessor::takeStagedDesign() noexcept
{
    if (! stagingPending.load())
        return;

    // Never waits: if the message thread holds the slot, the design waits one more block.
    if (stagingLock.tryEnter())
    {
        correction.installDesign (stagingDesign);
        // Cleared while the lock is still held: a design staged right after exit sets the flag
        // again, and clearing it later could erase that and lose the design.
        stagingPending = false;
        stagingLock.exit();
    }
}

namespace
{
    // The value as the host set it (0 to 1), read once: a value read twice could be finite
    // when tested and NaN when used. JUCE's typed parameters hide getValue; the base shows it.
    float keepFinite (const juce::AudioProcessorParameter& parameter, float& lastFinite) noexcept
    {
        if (const auto value = parameter.getValue(); std::isfinite (value))
            lastFinite = value;

        return lastFinite;
    }
} // namespace

// Runs for each real-time block; the monitor's setters return early on an unchanged value, so
// repeating them does not restart a ramp. The mode goes from 0 to 1 onto the ten indices: 1/3
// becomes 3, SWAP L/R. The switches count as on from 0.5 upwards.
void VigilaAudioProcessor::feedMonitorParameters() noexcept
{
    const auto mode = keepFinite (*modeParam, held.mode);
    monitor.setMode (juce::roundToInt (modeParam->convertFrom0to1 (mode)));
    monitor.setDim (keepFinite (*dimParam, held.dim) >= 0.5f);
    monitor.setMute (keepFinite (*muteParam, held.mute) >= 0.5f);
    monitor.setVolume (volumeParam->get());
}

bool VigilaAudioProcessor::isCorrectionOn() noexcept
{
    return keepFinite (*headphonesParam, held.headphones) >= 0.5f;
}

double VigilaAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool VigilaAudioProcessor::acceptsMidi() const
{
    return false;
}

bool VigilaAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* VigilaAudioProcessor::createEditor()
{
    return new VigilaEditor (*this);
}

bool VigilaAudioProcessor::hasEditor() const
{
    return true;
}

int VigilaAudioProcessor::getNumPrograms()
{
    // JUCE expects at least one program, even from a plug-in that has none to offer.
    return 1;
}

int VigilaAudioProcessor::getCurrentProgram()
{
    return 0;
}

void VigilaAudioProcessor::setCurrentProgram (int)
{
}

const juce::String VigilaAudioProcessor::getProgramName (int)
{
    return {};
}

void VigilaAudioProcessor::changeProgramName (int, const juce::String&)
{
}

void VigilaAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const auto xml = parameters.copyState().createXml();

    if (xml == nullptr)
        return;

    // The curve and the editor size are not parameters, so they travel beside the tree. While the
    // size is still 0, writeStateBlock keeps any size already in the tree.
    const vigila::StateExtras extras{ vigila::writeCurveText (getCurve()),
                                      getCurveName(),
                                      lastEditorWidth.load(),
                                      lastEditorHeight.load() };
    vigila::writeStateBlock (*xml, extras, destination);
}

void VigilaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The tree's own type serves as the expected root tag, and it must match exactly, case
    // included.
    auto restored = vigila::readStateBlock (data, sizeInBytes, parameters.state.getType().toString());

    // A damaged block or another product's: nothing changes, not even the curve.
    if (! restored.has_value())
        return;

    // The size is taken as a pair or not at all; otherwise the last known one stays.
    if (restored->editorWidth.has_value() && restored->editorHeight.has_value())
    {
        lastEditorWidth = *restored->editorWidth;
        lastEditorHeight = *restored->editorHeight;
    }

    // readStateBlock has already removed the curve and its name from this tree, so the processor's
    // own members remain their one source when the state is next saved.
    parameters.replaceState (juce::ValueTree::fromXml (*restored->tree));

    // Whatever the reader makes of the text is installed, an empty curve included.
    setCurve (vigila::parseCurveText (restored->curveText).curve, restored->curveName);
}

juce::VST3ClientExtensions* VigilaAudioProcessor::getVST3ClientExtensions()
{
    // Created on the first request and kept, so later calls return the same object; the processor
    // owns it and callers must not delete it.
    if (embed == nullptr)
        embed = std::make_unique<VigilaEmbed> (*this);

    return embed.get();
}

#if VIGILA_VST3_EXTENSIONS_BY_CAST
int32_t VigilaAudioProcessor::queryIEditController (const Steinberg::TUID interfaceId, void** object)
{
    return getVST3ClientExtensions()->queryIEditController (interfaceId, object);
}

int32_t VigilaAudioProcessor::queryIAudioProcessor (const Steinberg::TUID interfaceId, void** object)
{
    return getVST3ClientExtensions()->queryIAudioProcessor (interfaceId, object);
}

void VigilaAudioProcessor::setIComponentHandler (Steinberg::FUnknown* handler)
{
    getVST3ClientExtensions()->setIComponentHandler (handler);
}

void VigilaAudioProcessor::setIHostApplication (Steinberg::FUnknown* host)
{
    getVST3ClientExtensions()->setIHostApplication (host);
}

bool VigilaAudioProcessor::getPluginHasMainInput() const
{
    // Being const, this cannot create the object as the forwarders above do, so it answers true
    // until one exists.
    return embed == nullptr || embed->getPluginHasMainInput();
}
#endif

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VigilaAudioProcessor();
}
