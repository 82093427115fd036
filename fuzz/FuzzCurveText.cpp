// Any bytes as a headphone-curve text: the reader must never fail, must keep every value within
// the limits the correction can design, and must read its own writer's text back cleanly, at
// the same level.

#include "curves/Curve.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
    // A trap rather than a message: libFuzzer keeps the input of any crash.
    void require (bool condition)
    {
        if (! condition)
            __builtin_trap();
    }

    bool isWithin (double value, double low, double high)
    {
        return std::isfinite (value) && value >= low && value <= high;
    }

    void requireWithinLimits (const vigila::Curve& curve)
    {
        require (isWithin (curve.preamp, vigila::lowestPreampDb, vigila::highestPreampDb));
        require (curve.bands.size() <= static_cast<size_t> (vigila::maximumBands));

        for (const auto& band : curve.bands)
        {
            require (isWithin (band.frequency, 10.0, 24000.0));
            require (isWithin (band.gain, -30.0, 30.0));
            require (isWithin (band.q, 0.1, 20.0));
            require (band.type == vigila::bell || band.type == vigila::lowShelf
                     || band.type == vigila::highShelf);
        }
    }

    // The writer rounds to a number of decimals; reading that back moves a value by at most
    // half the last digit.
    bool isRoundedFrom (double reread, double original, double halfStep)
    {
        return std::abs (reread - original) <= halfStep * (1.0 + 1e-9) + 1e-9 * std::abs (original);
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string_view text (reinterpret_cast<const char*> (data), size);
    const auto first = vigila::parseCurveText (text);
    requireWithinLimits (first.curve);

    const auto second = vigila::parseCurveText (vigila::writeCurveText (first.curve));
    require (second.usable);
    require (second.messages.empty());
    require (second.curve.bands.size() == first.curve.bands.size());
    requireWithinLimits (second.curve);

    // Never clamped on the way back: a state or a saved file keeps the curve's level.
    require (isRoundedFrom (second.curve.preamp, first.curve.preamp, 0.05));

    for (size_t index = 0; index < first.curve.bands.size(); ++index)
    {
        const auto& before = first.curve.bands[index];
        const auto& after = second.curve.bands[index];
        require (after.active == before.active && after.type == before.type);
        require (isRoundedFrom (after.frequency, before.frequency, 0.05));
        require (isRoundedFrom (after.gain, before.gain, 0.05));
        require (isRoundedFrom (after.q, before.q, 0.005));
    }

    return 0;
}
