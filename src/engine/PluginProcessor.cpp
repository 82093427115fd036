#include "engine/PluginProcessor.h"

#include "settings/SafeXml.h"
#include "settings/UserSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>

namespace
{
    constexpr int parameterVersion = 1;

    juce::ParameterID idOf (const char* id)
    {
        return { id, parameterVersion };
    }

    // JUCE's binary XML ("VC2!", the text's length, the text), turned away before JUCE's XML
    // reader sees it when the text could hang or overrun the reader.
    std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
    {
        const auto* bytes = static_cast<const char*> (data);

        if (bytes == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (bytes) != 0x21324356)
            return nullptr;

        const auto declaredLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

        if (declaredLength <= 0)
            return nullptr;

        const auto length = std::min (sizeInBytes - 8, declaredLength);

        if (! vigila::isSafeXmlText (std::string_view (bytes + 8, static_cast<size_t> (length))))
            return nullptr;

        return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    }

    // Numbers in a state are read here rather than by JUCE, whose reader overflows on a long
    // exponent: a plain finite decimal, or nothing.
    template <typename Number>
    std::optional<Number> plainNumber (const juce::String& text)
    {
        const auto utf8 = text.trim().toStdString();
        const auto* first = utf8.data() + (utf8.starts_with ("+") ? 1 : 0);
        const auto* last = utf8.data() + utf8.size();
        Number value{};
        const auto [end, error] = std::from_chars (first, last, value);

        if (first == last || error != std::errc() || end != last)
            return std::nullopt;

        if constexpr (std::is_floating_point_v<Number>)
            if (! std::isfinite (value))
                return std::nullopt;

        return value;
    }

    void removeEveryAttribute (juce::XmlElement& xml, const juce::Identifier& name)
    {
        while (xml.hasAttribute (name.toString()))
            xml.removeAttribute (name);
    }

    // Each parameter value is handed to JUCE in JUCE's own spelling; one that is no number
    // falls back to the parameter's default, as an absent one does (a NaN volume would make
    // the output NaN). JUCE finds a parameter's child by its id whatever the child's tag, so
    // every child is checked, and a repeated value attribute leaves a single copy.
    void normaliseParameterValues (juce::XmlElement& xml)
    {
        for (auto* child : xml.getChildIterator())
        {
            if (! child->hasAttribute ("value"))
                continue;

            const auto value = plainNumber<double> (child->getStringAttribute ("value"));
            removeEveryAttribute (*child, "value");

            if (value.has_value())
                child->setAttribute ("value", juce::var (*value).toString());
        }
    }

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

    for (int index = 0; index < monitorModeCount; ++index)
        modeLabels.add (juce::String::fromUTF8 (modeLabel (index, english)));

    const auto name = [english] (const char* spanish, const char* inEnglish)
    { return juce::String::fromUTF8 (english ? inEnglish : spanish); };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (
        std::make_unique<juce::AudioParameterChoice> (idOf ("mode"), name ("Modo", "Mode"), modeLabels, 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (idOf ("dim"), "DIM", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (idOf ("mute"), "MUTE", false));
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
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
            ranged->endChangeGesture();
        }
    }
}

void VigilaAudioProcessor::setCurve (const vigila::Curve& newCurve, const juce::String& name)
{
    {
        const juce::ScopedLock lock (curveLock);
        curve = newCurve;
        curveName = name;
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
    feedMonitorParameters();
    monitor.prepare (sampleRate);
    correction.setEnabled (headphonesParam->get());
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
    correction.setEnabled (headphonesParam->get());

    auto* left = buffer.getWritePointer (0);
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
        stagingPending = false;
        stagingLock.exit();
    }
}

void VigilaAudioProcessor::feedMonitorParameters() noexcept
{
    monitor.setMode (modeParam->getIndex());
    monitor.setDim (dimParam->get());
    monitor.setMute (muteParam->get());
    monitor.setVolume (volumeParam->get());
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
    return new juce::GenericAudioProcessorEditor (*this);
}

bool VigilaAudioProcessor::hasEditor() const
{
    return true;
}

int VigilaAudioProcessor::getNumPrograms()
{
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

    // The attributes always go in the same order (curve, name, editor size), so that a state
    // saved right after a restore is byte for byte the block restored: hosts compare blocks to
    // decide whether a project changed.
    const auto restoredWidth = xml->getStringAttribute ("uiW");
    const auto restoredHeight = xml->getStringAttribute ("uiH");
    const bool hadSize = xml->hasAttribute ("uiW") && xml->hasAttribute ("uiH");
    xml->removeAttribute ("uiW");
    xml->removeAttribute ("uiH");

    const auto text = vigila::writeCurveText (getCurve());
    xml->setAttribute ("curve", juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
    xml->setAttribute ("curveName", getCurveName());

    const auto width = lastEditorWidth.load();
    const auto height = lastEditorHeight.load();

    if (width > 0 && height > 0)
    {
        xml->setAttribute ("uiW", width);
        xml->setAttribute ("uiH", height);
    }
    else if (hadSize)
    {
        xml->setAttribute ("uiW", restoredWidth);
        xml->setAttribute ("uiH", restoredHeight);
    }

    copyXmlToBinary (*xml, destination);
}

void VigilaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);

    // A damaged block or another product's: nothing changes, not even the curve.
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    normaliseParameterValues (*xml);

    const auto curveText = xml->getStringAttribute ("curve").toStdString();
    const auto name = xml->getStringAttribute ("curveName");
    removeEveryAttribute (*xml, "curve");
    removeEveryAttribute (*xml, "curveName");

    if (xml->hasAttribute ("uiW") && xml->hasAttribute ("uiH"))
    {
        const auto width = plainNumber<int> (xml->getStringAttribute ("uiW"));
        const auto height = plainNumber<int> (xml->getStringAttribute ("uiH"));
        const auto isPlausible = [] (std::optional<int> size)
        { return size.has_value() && *size >= 1 && *size <= 20000; };

        if (isPlausible (width) && isPlausible (height))
        {
            lastEditorWidth = *width;
            lastEditorHeight = *height;
        }
    }

    parameters.replaceState (juce::ValueTree::fromXml (*xml));

    // Whatever the reader makes of the text is installed, an empty curve included.
    setCurve (vigila::parseCurveText (curveText).curve, name);
}

juce::VST3ClientExtensions* VigilaAudioProcessor::getVST3ClientExtensions()
{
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
    return embed == nullptr || embed->getPluginHasMainInput();
}
#endif

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VigilaAudioProcessor();
}
