#pragma once

#include "engine/DoublePair.h"

// AVX2 is chosen at run time, so only the functions marked VIGILA_AVX2_TARGET use it: the rest of
// the program keeps the baseline instruction set and runs on any x86-64 processor.
#if VIGILA_SSE2 && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    #include <immintrin.h>
    #define VIGILA_AVX2 1
    #define VIGILA_AVX2_TARGET __attribute__ ((target ("avx2")))
#else
    #define VIGILA_AVX2 0
#endif

namespace vigila
{
    // The instructions the filter kernels run on. Both give the same bits: the wider one only runs
    // more of the same operations at once.
    enum class KernelSet
    {
        baseline, // SSE2 on x86-64, plain doubles elsewhere
        avx2
    };

    namespace detail
    {
        inline bool processorHasAvx2() noexcept
        {
#if VIGILA_AVX2
            // The check may run before the compiler's own start-up code has read the processor.
            __builtin_cpu_init();
            return __builtin_cpu_supports ("avx2") != 0;
#else
            return false;
#endif
        }

        // Read once when the program or plug-in loads, so that no audio thread ever asks.
        inline const bool hasAvx2 = processorHasAvx2();
    } // namespace detail

    // The widest set this processor runs.
    inline KernelSet widestKernelSet() noexcept
    {
        return detail::hasAvx2 ? KernelSet::avx2 : KernelSet::baseline;
    }

    // The set asked for when the processor runs it, the baseline otherwise.
    inline KernelSet availableKernelSet (KernelSet wanted) noexcept
    {
        return wanted == KernelSet::avx2 ? widestKernelSet() : KernelSet::baseline;
    }

#if VIGILA_AVX2
    // Four doubles through the same operations: two DoublePairs side by side, each lane computing
    // exactly what a scalar double would. Only functions marked VIGILA_AVX2_TARGET may hold one:
    // elsewhere the compiler neither aligns nor passes it as AVX2 code does.
    struct DoubleQuad
    {
        __m256d v;

        VIGILA_AVX2_TARGET static DoubleQuad of (DoublePair low, DoublePair high) noexcept
        {
            return { _mm256_insertf128_pd (_mm256_castpd128_pd256 (low.v), high.v, 1) };
        }
        VIGILA_AVX2_TARGET static DoubleQuad both (DoublePair pair) noexcept { return of (pair, pair); }
        VIGILA_AVX2_TARGET DoublePair low() const noexcept { return { _mm256_castpd256_pd128 (v) }; }
        VIGILA_AVX2_TARGET DoublePair high() const noexcept { return { _mm256_extractf128_pd (v, 1) }; }
        // Two pairs from consecutive places in memory, the first in the low lanes.
        VIGILA_AVX2_TARGET static DoubleQuad loadPairs (const DoublePair* pairs) noexcept
        {
            return { _mm256_loadu_pd (reinterpret_cast<const double*> (pairs)) };
        }
        VIGILA_AVX2_TARGET void storePairs (DoublePair* pairs) const noexcept
        {
            _mm256_storeu_pd (reinterpret_cast<double*> (pairs), v);
        }

        // Two stereo frames of floats, converted exactly: frame 0 in the low pair, lane 0 the left.
        VIGILA_AVX2_TARGET static DoubleQuad loadFloats (const float* left, const float* right) noexcept
        {
            const auto lefts = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (left));
            const auto rights = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (right));
            return { _mm256_cvtps_pd (_mm_unpacklo_ps (lefts, rights)) };
        }

        // Each lane rounded to float as a scalar conversion would: the lanes 0 to left[0] and
        // left[1], then the lanes 1 to right[0] and right[1].
        VIGILA_AVX2_TARGET void storeAsFloats (float* left, float* right) const noexcept
        {
            const auto floats = _mm256_cvtpd_ps (v);
            const auto byChannel = _mm_shuffle_ps (floats, floats, _MM_SHUFFLE (3, 1, 2, 0));
            _mm_storel_pi (reinterpret_cast<__m64*> (left), byChannel);
            _mm_storeh_pi (reinterpret_cast<__m64*> (right), byChannel);
        }

        // As DoublePair's, in each pair.
        VIGILA_AVX2_TARGET DoubleQuad finiteOrZero() const noexcept
        {
            const auto isFinite = _mm256_cmp_pd (_mm256_sub_pd (v, v), _mm256_setzero_pd(), _CMP_EQ_OQ);
            return { _mm256_and_pd (v, isFinite) };
        }
        VIGILA_AVX2_TARGET DoubleQuad broadcastLane0() const noexcept
        {
            return { _mm256_unpacklo_pd (v, v) };
        }
        VIGILA_AVX2_TARGET DoubleQuad broadcastLane1() const noexcept
        {
            return { _mm256_unpackhi_pd (v, v) };
        }
        VIGILA_AVX2_TARGET DoubleQuad sumOfLanes() const noexcept
        {
            return { _mm256_add_pd (v, _mm256_shuffle_pd (v, v, 0b0101)) };
        }

        // The same low pair with another high one.
        VIGILA_AVX2_TARGET DoubleQuad withHigh (DoublePair high) const noexcept
        {
            return { _mm256_insertf128_pd (v, high.v, 1) };
        }

        // The low lanes of one quad with the high lanes of another.
        VIGILA_AVX2_TARGET static DoubleQuad blend (DoubleQuad lowFrom, DoubleQuad highFrom) noexcept
        {
            return { _mm256_blend_pd (lowFrom.v, highFrom.v, 0b1100) };
        }

        VIGILA_AVX2_TARGET DoubleQuad operator+ (DoubleQuad other) const noexcept
        {
            return { _mm256_add_pd (v, other.v) };
        }
        VIGILA_AVX2_TARGET DoubleQuad operator- (DoubleQuad other) const noexcept
        {
            return { _mm256_sub_pd (v, other.v) };
        }
        VIGILA_AVX2_TARGET DoubleQuad operator* (DoubleQuad other) const noexcept
        {
            return { _mm256_mul_pd (v, other.v) };
        }
    };

    // Two BiquadPairs run side by side, the first in the low lanes.
    struct BiquadQuad
    {
        DoubleQuad b0, b1, b2, a1, a2, s1, s2;

        VIGILA_AVX2_TARGET static BiquadQuad load (const BiquadPair& low, const BiquadPair& high) noexcept
        {
            return { DoubleQuad::of (low.b0, high.b0), DoubleQuad::of (low.b1, high.b1),
                     DoubleQuad::of (low.b2, high.b2), DoubleQuad::of (low.a1, high.a1),
                     DoubleQuad::of (low.a2, high.a2), DoubleQuad::of (low.s1, high.s1),
                     DoubleQuad::of (low.s2, high.s2) };
        }

        VIGILA_AVX2_TARGET void storeState (BiquadPair& low, BiquadPair& high) const noexcept
        {
            low.s1 = s1.low(), low.s2 = s2.low();
            high.s1 = s1.high(), high.s2 = s2.high();
        }

        // The same operations, in the same order, as Biquad::process on each lane.
        VIGILA_AVX2_TARGET DoubleQuad process (DoubleQuad x) noexcept
        {
            const DoubleQuad y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }

        // As process, but only the low (or only the high) lanes take the sample: the other lanes
        // compute on whatever they are given and keep their states.
        VIGILA_AVX2_TARGET DoubleQuad processLow (DoubleQuad x) noexcept
        {
            const auto highS1 = s1, highS2 = s2;
            const auto y = process (x);
            s1 = DoubleQuad::blend (s1, highS1);
            s2 = DoubleQuad::blend (s2, highS2);
            return y;
        }
        VIGILA_AVX2_TARGET DoubleQuad processHigh (DoubleQuad x) noexcept
        {
            const auto lowS1 = s1, lowS2 = s2;
            const auto y = process (x);
            s1 = DoubleQuad::blend (lowS1, s1);
            s2 = DoubleQuad::blend (lowS2, s2);
            return y;
        }
    };
#endif
} // namespace vigila
