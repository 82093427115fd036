#pragma once

#include "curves/Curve.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The curve's bands as a list, for the keyboard and for screen readers, laid over the response
// graph with the graph's size: one item per band, at its point. The list and its items take the
// focus from the keyboard alone and let the mouse through to the graph; they paint nothing.
// Keys on a focused item edit its band within the limits the mouse has: left and right move
// it by a twelfth of an octave, up and down by half a decibel, + and − step Q as the wheel
// does, Delete removes it; Insert, on the list or an item, adds a band. Every edit goes whole
// through onCurveEdited. Message thread only.
class BandList : public juce::Component
{
public:
    BandList();
    ~BandList() override;

    // Set by the owner before the list is shown or touched, as for the graph.
    std::function<vigila::Curve()> readCurve;
    std::function<void (const vigila::Curve&)> onCurveEdited;
    std::function<void (int band)> onBandSelected; // -1 for none
    std::function<void()> onEditStarting;
    // Where a band's point sits, in this list's coordinates.
    std::function<juce::Point<float> (const vigila::CurveBand&)> pointOf;

    // One item for each band of a fresh copy of the curve, with its text and place.
    void refresh();

    // The list, then its items in band order: where Tab goes.
    std::vector<juce::Component*> focusOrder();

    // The band whose item has the focus, -1 when none has.
    int focusedBand() const;

    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // A band as the list reads it: "Band 3: Bell, 1200 Hz, −3,0 dB, Q 0,70", and ", off" when
    // switched off, in the interface language. index counts from 0.
    static juce::String describeBand (int index, const vigila::CurveBand& band);

    // The list's own name, in the interface language.
    static juce::String listTitle();

    // Where Insert puts a new band.
    static constexpr double insertedFrequency = 1000.0;
    // A twelfth of an octave per left or right, half a decibel per up or down.
    static constexpr double semitonesPerStep = 1.0;
    static constexpr double gainStepDb = 0.5;
    // The side of an item's square, centred on its band's point.
    static constexpr int itemSide = 20;

private:
    class Item;

    vigila::Curve currentCurve() const;
    void edit (const vigila::Curve& curve, int bandToSelect);
    bool editBand (int band, const juce::KeyPress& key);
    bool insertBand();
    bool deleteBand (int band);
    void focusItem (int band);

    std::vector<std::unique_ptr<Item>> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandList)
};
