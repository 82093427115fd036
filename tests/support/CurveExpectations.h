#pragma once

#include "curves/Curve.h"

// The writer keeps frequency, gain and preamp to 0.1 and Q to 0.01: a value may move by half a
// step, plus what binary fractions add. Flags and types must be equal.
void expectSameUpToTheWritersRounding (const vigila::Curve& actual, const vigila::Curve& expected);
