#pragma once

#include "engine/Biquad.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
    #include <emmintrin.h>
    #define VIGILA_SSE2 1
#else
    #define VIGILA_SSE2 0
#endif

namespace vigila
{
    // Two doubles that go through the same operations side by side: the left and the right
    // channel, or two independent filter chains. Each lane computes exactly what a scalar
    // double would, so paired code gives the same bits as the plain per-lane code.
    struct DoublePair
    {
#if VIGILA_SSE2
        __m128d v;

        static DoublePair of (double lane0, double lane1) noexcept
        {
            return { _mm_set_pd (lane1, lane0) };
        }
        static DoublePair both (double x) noexcept
        {
            return { _mm_set1_pd (x) };
        }
        double lane0() const noexcept
        {
            return _mm_cvtsd_f64 (v);
        }
        double lane1() const noexcept
        {
            return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
        }

        friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept
        {
            return { _mm_add_pd (a.v, b.v) };
        }
        friend DoublePair operator- (DoublePair a, DoublePair b) noexcept
        {
            return { _mm_sub_pd (a.v, b.v) };
        }
        friend DoublePair operator* (DoublePair a, DoublePair b) noexcept
        {
            return { _mm_mul_pd (a.v, b.v) };
        }

        // Infinite and NaN lanes become 0; finite lanes keep their bits.
        DoublePair finiteOrZero() const noexcept
        {
            const auto isFinite = _mm_cmpeq_pd (_mm_sub_pd (v, v), _mm_setzero_pd());
            return { _mm_and_pd (v, isFinite) };
        }

        DoublePair broadcastLane0() const noexcept
        {
            return { _mm_unpacklo_pd (v, v) };
        }
        DoublePair broadcastLane1() const noexcept
        {
            return { _mm_unpackhi_pd (v, v) };
        }

        // lane0 + lane1 in both lanes (addition is commutative, so both lanes hold the same bits).
        DoublePair sumOfLanes() const noexcept
        {
            return { _mm_add_pd (v, _mm_shuffle_pd (v, v, 1)) };
        }

        // Lane 0 of one pair with lane 1 of another.
        static DoublePair blend (DoublePair lane0From, DoublePair lane1From) noexcept
        {
            return { _mm_move_sd (lane1From.v, lane0From.v) };
        }

        // Each lane rounded to float as a scalar conversion would; lane 0 is stored first.
        void storeAsFloats (float* lane0Destination, float* lane1Destination) const noexcept
        {
            const auto floats = _mm_cvtpd_ps (v);
            _mm_store_ss (lane0Destination, floats);
            _mm_store_ss (lane1Destination, _mm_shuffle_ps (floats, floats, 1));
        }
#else
        double l0, l1;

        static DoublePair of (double lane0, double lane1) noexcept
        {
            return { lane0, lane1 };
        }
        static DoublePair both (double x) noexcept
        {
            return { x, x };
        }
        double lane0() const noexcept
        {
            return l0;
        }
        double lane1() const noexcept
        {
            return l1;
        }

        friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept
        {
            return { a.l0 + b.l0, a.l1 + b.l1 };
        }
        friend DoublePair operator- (DoublePair a, DoublePair b) noexcept
        {
            return { a.l0 - b.l0, a.l1 - b.l1 };
        }
        friend DoublePair operator* (DoublePair a, DoublePair b) noexcept
        {
            return { a.l0 * b.l0, a.l1 * b.l1 };
        }

        DoublePair finiteOrZero() const noexcept
        {
            return { l0 - l0 == 0.0 ? l0 : 0.0, l1 - l1 == 0.0 ? l1 : 0.0 };
        }

        DoublePair broadcastLane0() const noexcept
        {
            return { l0, l0 };
        }
        DoublePair broadcastLane1() const noexcept
        {
            return { l1, l1 };
        }
        DoublePair sumOfLanes() const noexcept
        {
            return { l0 + l1, l1 + l0 };
        }
        static DoublePair blend (DoublePair lane0From, DoublePair lane1From) noexcept
        {
            return { lane0From.l0, lane1From.l1 };
        }

        void storeAsFloats (float* lane0Destination, float* lane1Destination) const noexcept
        {
            *lane0Destination = static_cast<float> (l0);
            *lane1Destination = static_cast<float> (l1);
        }
#endif
    };

    // Two biquad sections run side by side.
    struct BiquadPair
    {
        DoublePair b0 = DoublePair::both (1.0), b1 = DoublePair::both (0.0), b2 = DoublePair::both (0.0),
                   a1 = DoublePair::both (0.0), a2 = DoublePair::both (0.0), s1 = DoublePair::both (0.0),
                   s2 = DoublePair::both (0.0);

        static BiquadPair load (const Biquad& lane0, const Biquad& lane1) noexcept
        {
            return { DoublePair::of (lane0.b0, lane1.b0), DoublePair::of (lane0.b1, lane1.b1),
                     DoublePair::of (lane0.b2, lane1.b2), DoublePair::of (lane0.a1, lane1.a1),
                     DoublePair::of (lane0.a2, lane1.a2), DoublePair::of (lane0.s1, lane1.s1),
                     DoublePair::of (lane0.s2, lane1.s2) };
        }

        // Sets one lane's state from a plain section, leaving the other lane alone.
        void setLaneState (int index, const Biquad& section) noexcept
        {
            s1 = index == 0 ? DoublePair::of (section.s1, s1.lane1())
                            : DoublePair::of (s1.lane0(), section.s1);
            s2 = index == 0 ? DoublePair::of (section.s2, s2.lane1())
                            : DoublePair::of (s2.lane0(), section.s2);
        }

        Biquad lane (int index) const noexcept
        {
            const auto pick = [index] (DoublePair pair) { return index == 0 ? pair.lane0() : pair.lane1(); };
            return { pick (b0), pick (b1), pick (b2), pick (a1), pick (a2), pick (s1), pick (s2) };
        }

        // The same operations, in the same order, as Biquad::process on each lane.
        DoublePair process (DoublePair x) noexcept
        {
            const DoublePair y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };
} // namespace vigila
