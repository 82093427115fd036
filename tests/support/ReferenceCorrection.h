#pragma once

#include "engine/CorrectionEq.h"

// The correction stage written as plainly as it can be: one sample at a time, one channel at
// a time, one section at a time. The production stage must give the same bits.
class ReferenceCorrection
{
public:
    void setEnabled (bool on);
    void prepare (double sampleRate);
    void installDesign (const vigila::EqDesign& design);
    void process (float* left, float* right, int numSamples);

private:
    vigila::EqDesign live;
    vigila::Biquad sections[2][vigila::maximumBands];
    double rate = 48000.0;
    double mix = 0.0, mixStep = 0.0;
    int rampLeft = 0;
    bool enabled = false;
};
