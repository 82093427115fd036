#include "curves/BandEdits.h"

#include <algorithm>
#include <cmath>

namespace vigila::bandEdits
{
    namespace
    {
        // To the nearest 1 / stepsPerUnit, halves away from zero (as std::round does). Scaling
        // up rather than dividing by the step keeps an exact half exact: 0.25 dB becomes 0.3.
        double roundTo (double value, double stepsPerUnit)
        {
            return std::round (value * stepsPerUnit) / stepsPerUnit;
        }
    } // namespace

    double keptFrequency (double frequencyHz)
    {
        return roundTo (std::clamp (frequencyHz, lowestFrequency, highestFrequency), 1.0);
    }

    double keptGain (double gainDb)
    {
        return roundTo (std::clamp (gainDb, -gainRangeDb, gainRangeDb), 10.0);
    }

    double steppedQ (double q, bool up)
    {
        const double factor = up ? qStepFactor : 1.0 / qStepFactor;
        return std::clamp (roundTo (factor * q, 100.0), lowestQ, highestQ);
    }

    CurveBand newBand (double frequencyHz, double gainDb)
    {
        return { true, bell, keptFrequency (frequencyHz), keptGain (gainDb), newBandQ };
    }
} // namespace vigila::bandEdits
