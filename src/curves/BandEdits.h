#pragma once

#include "curves/Curve.h"

// What an edit by hand may make of a band, whether it comes from the mouse or the keyboard:
// frequencies on the graph's axis in whole hertz, gains within the graph's ±15 dB in tenths,
// Q within 0.1 to 20 in hundredths. Pure functions.
namespace vigila::bandEdits
{
    constexpr double lowestFrequency = 20.0;
    constexpr double highestFrequency = 20000.0;
    constexpr double gainRangeDb = 15.0;
    constexpr double lowestQ = 0.1;
    constexpr double highestQ = 20.0;

    // One notch of the wheel multiplies or divides Q by this.
    constexpr double qStepFactor = 1.12;

    // A new band's Q, wherever it is put.
    constexpr double newBandQ = 1.0;

    double keptFrequency (double frequencyHz);
    double keptGain (double gainDb);

    // Q after one notch up (larger) or down.
    double steppedQ (double q, bool up);

    // A new bell at a place of the graph.
    CurveBand newBand (double frequencyHz, double gainDb);
} // namespace vigila::bandEdits
