#pragma once

#include "curves/Curve.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The headphone curve as a response plot, 20 Hz to 20 kHz on a logarithmic axis and ±15 dB,
// with one numbered point per band to edit with the mouse. It keeps no curve of its own: every
// paint and every mouse action reads a fresh copy through readCurve, and every edit goes back
// whole through onCurveEdited. Message thread only.
class EqGraph : public juce::Component, public juce::SettableTooltipClient
{
public:
    EqGraph();
    ~EqGraph() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    // Set by the owner before the graph is shown or touched.
    std::function<vigila::Curve()> readCurve;
    std::function<void (const vigila::Curve&)> onCurveEdited;
    std::function<void (int band)> onBandSelected; // -1 for none; may be empty

    // Called before a press, a double-click or a turn of the wheel changes anything, so that
    // the owner can settle what is being typed elsewhere first; may be empty.
    std::function<void()> onEditStarting;

    // Written by the owner, read here.
    int selectedBand = -1;
    bool correctionOn = false;

    // The mapping between the plot and the curve, from the current size: 28 px left and right
    // for labels, 8 above, 18 below.
    float plotWidth() const noexcept;
    float plotHeight() const noexcept;
    float frequencyToX (double frequencyHz) const noexcept;
    double xToFrequency (float x) const noexcept; // kept within 20 Hz .. 20 kHz
    float gainToY (double gainDb) const noexcept; // gains beyond ±15 dB sit on the edge
    double yToGain (float y) const noexcept;      // kept within ±15 dB

    // The band whose point lies nearest, strictly closer than 10 px; on a tie the lower index.
    // -1 when there is none.
    int bandAt (juce::Point<float> position) const;

    // The band menu for a band, its ticks taken from a fresh copy of the curve.
    juce::PopupMenu bandMenu (int band) const;

    // What the menu does when it closes on an item; the band is looked up again, since the
    // curve may have changed while the menu was open. Id 0 (dismissed) changes nothing.
    void bandMenuClosed (int band, int itemId);

    // The menu's result handler: it holds the graph only through a safe pointer, so a menu
    // that closes after the graph is gone does nothing.
    std::function<void (int itemId)> bandMenuHandler (int band);

    // The warning painted when the corrected curve, preamp included, rises above 0 dB;
    // empty when there is nothing to warn about.
    juce::String peakWarning() const;

private:
    struct Response
    {
        juce::Path path; // the curve without its preamp
        double peakDb;   // the highest point with the preamp
    };

    vigila::Curve currentCurve() const;
    Response response (const vigila::Curve& curve) const;
    void editCurve (const vigila::Curve& curve);
    void editStarting();
    void reportSelection (int band);
    void showBandMenu (int band);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqGraph)
};
