#pragma once

#include "curves/Curve.h"

#include <juce_core/juce_core.h>

namespace vigila
{
    // A reader's finding as the user reads it, with its line, in the interface language.
    juce::String formatCurveMessage (const CurveMessage& message);
} // namespace vigila
