#pragma once

#include "engine/Biquad.h"

// The monitor path written as plainly as it can be: one sample at a time, one section at a
// time, every sum in the order it is defined. The production path must give the same bits.
class ReferenceMonitor
{
public:
    void setMode (int index);
    void setDim (bool on);
    void setMute (bool on);
    void setVolume (float volumeDb);
    void prepare (double sampleRate);
    void process (float* left, float* right, int numSamples);

private:
    void retarget();

    double rate = 48000.0;
    int mode = 0;
    bool dim = false, mute = false;
    float volume = 0.0f;
    double current[8] = { 1, 0, 0, 1, 0, 0, 0, 0 };
    double target[8] = { 1, 0, 0, 1, 0, 0, 0, 0 };
    double step[8] = {};
    int rampLeft = 0;

    vigila::Biquad lows[2], small[3];
    vigila::Biquad mids[2][4], highs[2][2];
};
