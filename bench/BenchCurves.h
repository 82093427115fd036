#pragma once

#include "curves/Curve.h"

#include <cmath>

// Twelve active bands of every kind, as a measured headphone curve has them.
inline vigila::Curve twelveBands()
{
    vigila::Curve curve{ -6.0, {} };

    for (int k = 0; k < 12; ++k)
        curve.bands.push_back ({ true,
                                 k == 0    ? vigila::lowShelf
                                 : k == 11 ? vigila::highShelf
                                           : vigila::bell,
                                 30.0 * std::pow (1.8, k),
                                 k % 2 == 0 ? 4.5 : -3.5,
                                 0.7 + 0.15 * k });

    return curve;
}
