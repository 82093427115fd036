#pragma once

#include "engine/Biquad.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vigila
{
    // The kinds of band, by the code a curve stores.
    enum BandType : std::int32_t
    {
        bell = 0,
        lowShelf = 1,
        highShelf = 2
    };

    struct CurveBand
    {
        bool active = true;
        std::int32_t type = bell;
        double frequency = 1000.0; // Hz
        double gain = 0.0;         // dB
        double q = 0.707;

        friend bool operator== (const CurveBand&, const CurveBand&) = default;
    };

    // A headphone correction: a preamp and up to twelve bands, in file order. The name the
    // user sees travels beside the curve, not in it.
    struct Curve
    {
        double preamp = 0.0; // dB
        std::vector<CurveBand> bands;

        friend bool operator== (const Curve&, const Curve&) = default;
    };

    constexpr int maximumBands = 12;

    // Every preamp the reader gives lies within these bounds, so that the writer's text of any
    // curve read reads back at the same level. The top keeps a file from blasting the listener;
    // the bottom lies below the deepest cut the calibration format can compute: twelve bands of
    // at most +30 dB, which the steepest shelf overshoots to some +56 dB.
    constexpr double lowestPreampDb = -720.0;
    constexpr double highestPreampDb = 30.0;

    // One finding of the reader. Codes: 0 preamp without a number, 1 graphic-EQ curve,
    // 2 empty filter, 3 unsupported type (text holds the word), 4 no frequency, 5 more than
    // twelve filters.
    struct CurveMessage
    {
        std::int32_t code = 0;
        std::int32_t line = 0;
        std::string text;

        friend bool operator== (const CurveMessage&, const CurveMessage&) = default;
    };

    struct CurveParseResult
    {
        Curve curve;
        std::vector<CurveMessage> messages;
        bool usable = false;
    };

    struct CurveNumber
    {
        bool isNumber = false;
        double value = 0.0;
    };

    // A decimal comma counts as a point; trailing characters are ignored ("100Hz" is 100, "1k"
    // is 1); infinities and NaN are not numbers. Independent of the process's locale.
    CurveNumber parseCurveNumber (std::string_view token);

    // Reads a parametric-EQ text or a calibration (".xps") band list. Never fails: whatever it
    // cannot use becomes a message, and usable says whether anything could be used.
    CurveParseResult parseCurveText (std::string_view utf8Text);

    // The curve as parametric-EQ text: frequency, gain and preamp to 0.1, Q to 0.01.
    std::string writeCurveText (const Curve& curve);

    // One band as one section at a rate (cookbook peaking and shelving filters). Writes the
    // coefficients only; the state is left as it is.
    void designBand (Biquad& section, const CurveBand& band, double sampleRate) noexcept;

    // The whole curve's gain in dB at a frequency, preamp included.
    double curveResponseDb (const Curve& curve, double frequencyHz, double sampleRate) noexcept;
} // namespace vigila
