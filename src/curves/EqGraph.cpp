/*
 * Paints a headphone curve with its band points and turns mouse gestures into edits of it. A press
 * lets the owner settle pending input, finds the point under the pointer and reports it; the owner
 * writes the choice back to selectedBand, which the drag relies on and the wheel falls back to.
 * Painting and picking share one mapping between pixels and values, so a point is grabbed where it
 * is drawn. Each handler changes a local copy and sends it back whole, checking the band's index
 * against that copy first, because the owner's curve can change between events.
 */
#include "curves/EqGraph.h"

#include "appearance/Palette.h"
#include "appearance/ThemedPopups.h"
#include "curves/BandEdits.h"
#include "editor/TextHelpers.h"
#include "settings/UserSettings.h"

#include <cmath>

namespace
{
    // plotWidth and plotHeight subtract the margins as plain numbers: 56 is twice leftMargin, 26
    // is topMargin plus 18 below. A change here must be carried there.
    constexpr float leftMargin = 28.0f;
    constexpr float topMargin = 8.0f;
    constexpr float pickRadius = 10.0f;
    constexpr double rangeDb = vigila::bandEdits::gainRangeDb;
    // The response is drawn at this rate whatever rate the audio runs at; its half, 24 kHz, lies
    // above the plot's right edge.
    constexpr double graphSampleRate = 48000.0;

    juce::String text (const char* spanish, const char* english)
    {
        return UserSettings::shared().pick (spanish, english);
    }

    // Asks to lower the preamp when the corrected curve rises above 0 dB (a twentieth of a dB
    // of rounding is let through).
    juce::String warningText (const vigila::Curve& curve, double peakDb)
    {
        // A curve without bands gives no warning, whatever its preamp; paint shows the hint for an
        // empty curve in its place.
        if (curve.bands.empty() || peakDb <= 0.05)
            return {};

        return text ("sube hasta +", "peaks at +") + formatDecimal (peakDb, 1)
               + text (" dB \xc2\xb7 baja el PREAMP", " dB \xc2\xb7 lower the PREAMP");
    }

    // Of two inks, the one that stands further from the background in brightness.
    juce::Colour clearerOn (juce::Colour background, juce::Colour first, juce::Colour second)
    {
        const auto contrast = [background] (juce::Colour ink)
        { return std::abs (ink.getPerceivedBrightness() - background.getPerceivedBrightness()); };

        // A tie goes to the first ink. On a background of brightness 0.2, inks of 0.9 and 0.1
        // differ by 0.7 and 0.1, so the first is taken.
        return contrast (first) >= contrast (second) ? first : second;
    }

    constexpr float bandPointDiameter = 14.0f;
    constexpr float inactiveRingThickness = 1.5f;

    // Ids start at 1 because a popup menu reports 0 when it is dismissed without a choice.
    enum MenuItem
    {
        bellItem = 1,
        lowShelfItem = 2,
        highShelfItem = 3,
        activeItem = 4,
        deleteItem = 5
    };
} // namespace

EqGraph::EqGraph() = default;

EqGraph::~EqGraph() = default;

float EqGraph::plotWidth() const noexcept
{
    return std::max (0.0f, static_cast<float> (getWidth()) - 56.0f);
}

float EqGraph::plotHeight() const noexcept
{
    return std::max (0.0f, static_cast<float> (getHeight()) - 26.0f);
}

float EqGraph::frequencyToX (double frequencyHz) const noexcept
{
    // 20 Hz to 20 kHz is a factor of 1000, so the ratio of logarithms runs from 0 to 1: with a
    // plot 300 px wide, 200 Hz gives a third and lands at 28 + 100 = 128. The frequency must be
    // above zero. It is not clamped, so a band at 10 Hz falls left of the plot.
    return leftMargin + plotWidth() * static_cast<float> (std::log (frequencyHz / 20.0) / std::log (1000.0));
}

double EqGraph::xToFrequency (float x) const noexcept
{
    const auto width = plotWidth();
    // A plot without width gives 20 Hz rather than a division by zero. Halfway across, t is 0.5
    // and the result about 632 Hz.
    const auto t = width > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - leftMargin) / width) : 0.0f;
    return 20.0 * std::pow (1000.0, static_cast<double> (t));
}

float EqGraph::gainToY (double gainDb) const noexcept
{
    const auto half = plotHeight() / 2.0f;
    const auto limited = static_cast<float> (juce::jlimit (-rangeDb, rangeDb, gainDb));
    // Pixels grow downwards, so gain is subtracted from the middle line. With a half height of 100
    // px and the 15 dB range, 0 dB sits at 108, +6 dB at 68 and -15 dB at 208.
    return topMargin + half - limited / static_cast<float> (rangeDb) * half;
}

double EqGraph::yToGain (float y) const noexcept
{
    const auto half = plotHeight() / 2.0f;

    if (half <= 0.0f)
        return 0.0;

    const auto gain = ((topMargin + half) - y) / half * static_cast<float> (rangeDb);
    return juce::jlimit (-rangeDb, rangeDb, static_cast<double> (gain));
}

// Without a reader the curve is empty, which the handlers and paint all accept.
vigila::Curve EqGraph::currentCurve() const
{
    return readCurve ? readCurve() : vigila::Curve{};
}

void EqGraph::editCurve (const vigila::Curve& curve)
{
    if (onCurveEdited)
        onCurveEdited (curve);
}

void EqGraph::editStarting()
{
    if (onEditStarting)
        onEditStarting();
}

void EqGraph::reportSelection (int band)
{
    if (onBandSelected)
        onBandSelected (band);
}

int EqGraph::bandAt (juce::Point<float> position) const
{
    const auto curve = currentCurve();
    int found = -1;
    // Starting from the pick radius lets one strict comparison both reject points too far away and
    // keep the earlier band on a tie.
    float best = pickRadius;

    for (size_t i = 0; i < curve.bands.size(); ++i)
    {
        const juce::Point<float> point (frequencyToX (curve.bands[i].frequency),
                                        gainToY (curve.bands[i].gain));

        if (const auto distance = point.getDistanceFrom (position); distance < best)
        {
            best = distance;
            found = static_cast<int> (i);
        }
    }

    return found;
}

void EqGraph::mouseDown (const juce::MouseEvent& event)
{
    // Settling comes before the search because the owner may then apply a typed value, which can
    // move the points.
    editStarting();
    const int band = bandAt (event.position);
    // A press on empty ground reports -1 and so clears the selection.
    reportSelection (band);

    if (band >= 0 && event.mods.isRightButtonDown())
        showBandMenu (band);
}

void EqGraph::mouseDrag (const juce::MouseEvent& event)
{
    // The drag follows the band selected by the press, not the one under the pointer, so passing
    // over another point does not switch bands.
    if (selectedBand < 0 || event.mods.isRightButtonDown())
        return;

    auto curve = currentCurve();

    if (selectedBand >= static_cast<int> (curve.bands.size()))
        return;

    auto& band = curve.bands[static_cast<size_t> (selectedBand)];
    // The band takes the pointer's own position, with no offset from where it was grabbed. Outside
    // the plot the mapping holds it at the nearest edge.
    band.frequency = vigila::bandEdits::keptFrequency (xToFrequency (event.position.x));
    band.gain = vigila::bandEdits::keptGain (yToGain (event.position.y));
    editCurve (curve);
}

void EqGraph::mouseDoubleClick (const juce::MouseEvent& event)
{
    editStarting();
    auto curve = currentCurve();

    if (bandAt (event.position) >= 0 || curve.bands.size() >= static_cast<size_t> (vigila::maximumBands))
        return;

    curve.bands.push_back (
        vigila::bandEdits::newBand (xToFrequency (event.position.x), yToGain (event.position.y)));
    editCurve (curve);
    // Reported only after the edit, when the owner's curve already holds the new band. EqPanel
    // checks the index against that curve and would drop the selection if told earlier.
    reportSelection (static_cast<int> (curve.bands.size()) - 1);
}

void EqGraph::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Consumed here whatever happens: the wheel over the graph never scrolls what holds it.
    int band = bandAt (event.position);

    if (band < 0)
        band = selectedBand;

    // Leaving here, before settling, means a turn that can change nothing also leaves a field
    // being typed in alone. A purely horizontal scroll has a deltaY of zero.
    if (band < 0 || band >= static_cast<int> (currentCurve().bands.size()) || wheel.deltaY == 0.0f)
        return;

    // Settled first, the curve then read afresh: what was typed elsewhere is kept.
    editStarting();
    auto curve = currentCurve();

    // Checked a second time because settling may have changed the curve.
    if (band >= static_cast<int> (curve.bands.size()))
        return;

    auto& q = curve.bands[static_cast<size_t> (band)].q;
    // Only the direction of the turn counts: each event is one step, however large its delta.
    q = vigila::bandEdits::steppedQ (q, wheel.deltaY > 0.0f);
    editCurve (curve);
    reportSelection (band);
}

juce::PopupMenu EqGraph::bandMenu (int band) const
{
    const auto curve = currentCurve();
    juce::PopupMenu menu;

    if (band < 0 || band >= static_cast<int> (curve.bands.size()))
        return menu;

    const auto& chosen = curve.bands[static_cast<size_t> (band)];
    menu.addItem (bellItem, text ("Campana (PK)", "Bell (PK)"), true, chosen.type == vigila::bell);
    menu.addItem (lowShelfItem,
                  text ("Shelf de graves (LSC)", "Low shelf (LSC)"),
                  true,
                  chosen.type == vigila::lowShelf);
    menu.addItem (highShelfItem,
                  text ("Shelf de agudos (HSC)", "High shelf (HSC)"),
                  true,
                  chosen.type == vigila::highShelf);
    menu.addSeparator();
    menu.addItem (activeItem, text ("Activa", "On"), true, chosen.active);
    menu.addItem (deleteItem, text ("Borrar", "Delete"), true, false);
    return menu;
}

void EqGraph::bandMenuClosed (int band, int itemId)
{
    if (itemId == 0)
        return;

    auto curve = currentCurve();

    if (band < 0 || band >= static_cast<int> (curve.bands.size()))
        return;

    const auto index = static_cast<size_t> (band);

    switch (itemId)
    {
        case bellItem:
            curve.bands[index].type = vigila::bell;
            break;
        case lowShelfItem:
            curve.bands[index].type = vigila::lowShelf;
            break;
        case highShelfItem:
            curve.bands[index].type = vigila::highShelf;
            break;
        case activeItem:
            curve.bands[index].active = ! curve.bands[index].active;
            break;
        case deleteItem:
            curve.bands.erase (curve.bands.begin() + band);
            // The selection is cleared before the shorter curve goes out. Otherwise, deleting
            // index 1 of three bands would leave index 1 selected, now naming what was the third
            // band.
            reportSelection (-1);
            break;
        default:
            // An unknown id leaves without sending an edit.
            return;
    }

    editCurve (curve);
}

std::function<void (int)> EqGraph::bandMenuHandler (int band)
{
    return [graph = juce::Component::SafePointer<EqGraph> (this), band] (int itemId)
    {
        if (graph != nullptr)
            graph->bandMenuClosed (band, itemId);
    };
}

void EqGraph::showBandMenu (int band)
{
    ui::showThemedMenu (bandMenu (band),
                        ui::themedMenuOptions (*this).withMousePosition(),
                        bandMenuHandler (band));
}

EqGraph::Response EqGraph::response (const vigila::Curve& curve) const
{
    // The preamp is left out of the drawn shape, so changing it does not move the line away from
    // the band points, which sit at their own gains.
    auto shape = curve;
    shape.preamp = 0.0;

    Response result{ {}, -100.0 };
    const auto right = leftMargin + plotWidth();

    // One sample every 2 px. A plot without width still gets a single sample, at the left margin.
    for (float x = leftMargin; x <= right; x += 2.0f)
    {
        const auto db = vigila::curveResponseDb (shape, xToFrequency (x), graphSampleRate);
        const juce::Point<float> point (x, gainToY (db));

        if (x == leftMargin)
            result.path.startNewSubPath (point);
        else
            result.path.lineTo (point);

        // The peak uses the gain before gainToY clamps it, so it can exceed the plot's top. A
        // sample of +6 dB with a preamp of -4 dB counts as +2 dB.
        result.peakDb = std::max (result.peakDb, curve.preamp + db);
    }

    return result;
}

juce::String EqGraph::peakWarning() const
{
    const auto curve = currentCurve();
    return warningText (curve, response (curve).peakDb);
}

void EqGraph::paint (juce::Graphics& g)
{
    const auto palette = currentPalette();
    const auto curve = currentCurve();
    const auto width = plotWidth();
    const auto height = plotHeight();
    const auto bottom = topMargin + height;

    g.setColour (palette.panel);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    g.setFont (plainFont (10.0f));

    for (const int frequency : { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        const auto x = frequencyToX (frequency);

        if (height > 0.0f)
        {
            g.setColour (palette.placa);
            // Truncated to a whole pixel so that the 1 px line stays sharp.
            g.fillRect (juce::Rectangle<float> (std::trunc (x), topMargin, 1.0f, height));
        }

        const auto label =
            frequency >= 1000 ? juce::String (frequency / 1000) + "k" : juce::String (frequency);
        g.setColour (palette.rotulos);
        g.drawText (label,
                    juce::Rectangle<float> (x - 20.0f, height + 9.0f, 40.0f, 12.0f),
                    juce::Justification::centred,
                    true);
    }

    for (const int gain : { -12, -6, 0, 6, 12 })
    {
        const auto y = gainToY (gain);

        if (width > 0.0f)
        {
            g.setColour (gain == 0 ? palette.placa.brighter (0.35f) : palette.placa);
            g.fillRect (juce::Rectangle<float> (leftMargin, std::trunc (y), width, 1.0f));
        }

        g.setColour (palette.rotulos);
        g.drawText (formatDecimal (gain, 0),
                    juce::Rectangle<float> (0.0f, y - 6.0f, 24.0f, 12.0f),
                    juce::Justification::centredRight,
                    true);
    }

    // Computed once per paint and used twice: its path here, its peak for the warning below.
    const auto shape = response (curve);
    g.setColour (correctionOn ? palette.acento : palette.secundario);
    g.strokePath (shape.path,
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setFont (boldFont (10.0f));

    for (size_t i = 0; i < curve.bands.size(); ++i)
    {
        const auto& band = curve.bands[i];
        const juce::Point<float> centre (frequencyToX (band.frequency), gainToY (band.gain));
        const auto dot = juce::Rectangle<float> (bandPointDiameter, bandPointDiameter).withCentre (centre);
        const auto bandColour = correctionOn ? palette.acento : palette.secundario;

        // A band switched off keeps its plate-coloured point, ringed in the colour it has when on
        // so that it stands out of the dark graph, with its number in the clearer ink.
        g.setColour (band.active ? bandColour : palette.placa);
        g.fillEllipse (dot);

        if (! band.active)
        {
            g.setColour (bandColour);
            // A stroke is centred on its outline, so the ellipse shrinks by half the thickness per
            // side, from 14 to 12.5 px, and the ring's outer edge matches the point's.
            g.drawEllipse (dot.reduced (inactiveRingThickness / 2.0f), inactiveRingThickness);
        }

        if (static_cast<int> (i) == selectedBand)
        {
            g.setColour (palette.destacado);
            // An 18 px circle with a 2 px stroke has an inner diameter of 16 px, which leaves 1 px
            // of gap around the point.
            g.drawEllipse (juce::Rectangle<float> (18.0f, 18.0f).withCentre (centre), 2.0f);
        }

        g.setColour (band.active ? palette.fondo : clearerOn (palette.placa, palette.texto, palette.fondo));
        g.drawText (juce::String (i + 1), dot, juce::Justification::centred, true);
    }

    if (curve.bands.empty())
    {
        // Just under the 0 dB line, which lies at half the height: for 200 px the text starts at
        // 118 and the line is at 108.
        const auto top = topMargin + 0.55f * height;
        g.setColour (palette.rotulos);
        g.setFont (plainFont (13.0f));
        // The literal is split after \xb1 because a hex escape takes every hex digit that follows,
        // and the "ad" of the next letters would be read as part of it.
        g.drawText (text ("Sin curva: CARGAR la de tus auriculares o doble clic aqu\xc3\xad para a\xc3\xb1"
                          "adir una banda",
                          "No curve: LOAD your headphones' curve or double-click here to add a band"),
                    juce::Rectangle<float> (leftMargin, top, width, bottom - top),
                    juce::Justification::centredTop,
                    true);
    }
    else if (const auto warning = warningText (curve, shape.peakDb); warning.isNotEmpty())
    {
        g.setColour (alerta);
        g.setFont (boldFont (11.0f));
        // The box lies inside the plot by 6 px at the sides and 4 px above and below, and its size
        // is held at zero when the plot is smaller than that.
        g.drawText (warning,
                    juce::Rectangle<float> (34.0f,
                                            12.0f,
                                            std::max (0.0f, width - 12.0f),
                                            std::max (0.0f, height - 8.0f)),
                    juce::Justification::topRight,
                    true);
    }
}
