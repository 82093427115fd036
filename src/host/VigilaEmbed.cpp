/*
 * Paints a small panel with a volume knob, its value and three buttons, and turns button clicks
 * into changes of the processor's parameters. No copy of the parameter values is kept here:
 * painting, labels and the state key read them afresh from the processor, so a change made
 * elsewhere shows at the next paint. One button index links a click in buttonClicked, its text in
 * buttonLabel and its lit flag in paintContent, so the three must agree on the numbering. The
 * processor must outlive this object, which holds a plain pointer to it.
 */
#include "host/VigilaEmbed.h"

#include "appearance/Palette.h"
#include "appearance/ThemeFiles.h"
#include "editor/TextHelpers.h"
#include "editor/VolumeKnob.h"
#include "engine/MonitorMode.h"
#include "engine/PluginProcessor.h"
#include "settings/UserSettings.h"

namespace
{
    bool isOn (const juce::AudioParameterBool& parameter)
    {
        return parameter.get();
    }

    // One line fitted into a rectangle, squeezed down to a minimum scale before it is cut.
    void drawFittedLine (juce::Graphics& g,
                         const juce::String& text,
                         juce::Rectangle<float> bounds,
                         juce::Justification justification,
                         float minimumScale)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (g.getCurrentFont(),
                              text,
                              bounds.getX(),
                              bounds.getY(),
                              bounds.getWidth(),
                              bounds.getHeight(),
                              justification,
                              1,
                              minimumScale);
        glyphs.draw (g);
    }
} // namespace

VigilaEmbed::VigilaEmbed (VigilaAudioProcessor& processorToShow)
    : gratis::ReaperVista (processorToShow, UserSettings::shared(), "VIGILA")
    , vigila (&processorToShow)
{
}

VigilaEmbed::~VigilaEmbed()
{
    // Called here and not left to the base class: once this body ends, virtual calls no longer
    // reach this class's overrides.
    detach();
}

gratis::EmbedOptions VigilaEmbed::layoutOptions() const
{
    gratis::EmbedOptions options;
    options.circularKnob = true;
    options.mainClickable = true;
    // Must match the indices muteButton, dimButton and modeButton, 0 to 2.
    options.buttonCount = 3;
    options.extraRow = false;
    options.minButtonWidth = 0.0f;
    options.maxBarLength = 0.0f;
    options.barFraction = 0.5f;
    return options;
}

int VigilaEmbed::modeIndex() const
{
    // Compared with MonitorMode values cast to int, so the parameter's choices must stand in the
    // enum's order.
    return vigila->modeParam->getIndex();
}

float VigilaEmbed::volumeDb() const
{
    return vigila->volumeParam->get();
}

juce::String VigilaEmbed::stateKey() const
{
    // At -12.04 dB with mute off, dim on and mode 0 this gives "-12.0mD0". The volume is rounded
    // to one decimal, as in the painted value, so -12.01 dB gives the same key.
    return juce::String (volumeDb(), 1) + (isOn (*vigila->muteParam) ? "M" : "m")
           + (isOn (*vigila->dimParam) ? "D" : "d") + juce::String (modeIndex());
}

juce::RangedAudioParameter* VigilaEmbed::knobParameter() const
{
    return vigila->volumeParam;
}

void VigilaEmbed::buttonClicked (int index)
{
    switch (index)
    {
        case muteButton:
            setAsGesture (*vigila->muteParam, isOn (*vigila->muteParam) ? 0.0f : 1.0f);
            break;

        case dimButton:
            setAsGesture (*vigila->dimParam, isOn (*vigila->dimParam) ? 0.0f : 1.0f);
            break;

        case modeButton:
        {
            // Any listening mode goes back to STEREO; from STEREO the button gives MONO.
            const auto target = modeIndex() != static_cast<int> (MonitorMode::stereo) ? MonitorMode::stereo
                                                                                      : MonitorMode::mono;
            // The parameter takes a position from 0 to 1, not an index: with five choices, index 2
            // would become 0.5.
            setAsGesture (*vigila->modeParam, vigila->modeParam->convertTo0to1 (static_cast<float> (target)));
            break;
        }

        default:
            break;
    }
}

juce::String VigilaEmbed::buttonLabel (int index) const
{
    switch (index)
    {
        case muteButton:
            return "MUTE";

        case dimButton:
            return "DIM";

        case modeButton:
        {
            // In STEREO the button names the mode a click would give; in any other mode it names
            // the current one, and a click leaves it.
            const auto mode = modeIndex();
            return mode == static_cast<int> (MonitorMode::stereo)
                           || mode == static_cast<int> (MonitorMode::mono)
                       ? juce::String ("MONO")
                       : modeName (mode);
        }

        default:
            return {};
    }
}

juce::String VigilaEmbed::buttonReferenceLabel (int index) const
{
    return index == modeButton ? juce::String ("MONO") : buttonLabel (index);
}

void VigilaEmbed::paintContent (juce::Graphics& g, juce::Rectangle<float> bounds, const Palette& palette)
{
    if (paletteGeneration() == 0)
        loadStoredTheme (userSettings());

    const auto layout = computeLayout (bounds);
    g.setColour (palette.fondo);
    g.fillRect (bounds);

    // A large knob gets room for its tick dots.
    const auto& volume = *vigila->volumeParam;
    // The volume and the 0 dB point are both converted through the parameter's own range, so they
    // share one scale on the knob.
    drawVolumeKnob (g,
                    layout.knob.reduced (layout.largeKnob ? 2.0f * layout.zoom : 0.5f),
                    volume.convertTo0to1 (volume.get()),
                    palette.destacado,
                    volume.convertTo0to1 (0.0f),
                    1.0f,
                    layout.largeKnob);

    const auto justification = layout.shape == gratis::EmbedLayout::tall ? juce::Justification::centred
                                                                         : juce::Justification::centredLeft;

    if (! layout.label.isEmpty())
    {
        g.setColour (palette.rotulos);
        g.setFont (boldFont (layout.zoom * (layout.compact ? 8.5f : 9.5f)));
        drawFittedLine (g, userSettings().pick ("VOLUMEN", "VOLUME"), layout.label, justification, 0.7f);
    }

    if (! layout.value.isEmpty())
    {
        const auto number = formatDecimal (volumeDb(), 1);
        const juce::String candidates[] = { number + " dB", number };
        const auto font = monospacedFont (layout.zoom * (layout.compact ? 10.0f : 13.0f));
        auto text = candidates[1];

        // The longer text comes first and the first that fits wins. If "-12.5 dB" measures 48 and
        // "-12.5" 30, a width of 40 takes the bare number. At a width of 25 neither fits, and the
        // bare number set above is squeezed when drawn.
        for (const auto& candidate : candidates)
        {
            if (textWidth (font, candidate) <= layout.value.getWidth())
            {
                text = candidate;
                break;
            }
        }

        g.setColour (isOn (*vigila->muteParam) ? palette.rotulos : palette.texto);
        g.setFont (font);
        drawFittedLine (g, text, layout.value, justification, 0.6f);
    }

    // In the order of the button indices, as the loop below reads it by position; it needs an
    // entry for each of maxButtons. MONO counts as lit too, which tells it from STEREO, where the
    // label is the same.
    const bool lit[] = { isOn (*vigila->muteParam),
                         isOn (*vigila->dimParam),
                         modeIndex() != static_cast<int> (MonitorMode::stereo) };

    for (int i = 0; i < gratis::EmbedLayout::maxButtons; ++i)
        drawButton (g, layout.buttons[static_cast<size_t> (i)], i, lit[i], palette);
}
