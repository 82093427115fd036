/*
 * Checks a curve against the expected one, preamp first and then band by band, naming the failing
 * band by its number from 1.
 */
#include "CurveExpectations.h"

#include <gtest/gtest.h>

void expectSameUpToTheWritersRounding (const vigila::Curve& actual, const vigila::Curve& expected)
{
    constexpr double slack = 1e-9;
    EXPECT_NEAR (actual.preamp, expected.preamp, 0.05 + slack);
    // Fatal, unlike the other checks: it leaves this function, so the loop cannot index past a
    // shorter list.
    ASSERT_EQ (actual.bands.size(), expected.bands.size());

    for (size_t i = 0; i < expected.bands.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "band " << i + 1);
        const auto& a = actual.bands[i];
        const auto& e = expected.bands[i];
        EXPECT_EQ (a.active, e.active);
        EXPECT_EQ (a.type, e.type);
        EXPECT_NEAR (a.frequency, e.frequency, 0.05 + slack);
        EXPECT_NEAR (a.gain, e.gain, 0.05 + slack);
        EXPECT_NEAR (a.q, e.q, 0.005 + slack);
    }
}
