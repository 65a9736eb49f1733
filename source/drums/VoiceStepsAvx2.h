#pragma once

// A voice rendered eight frames at a time with AVX2: the steps of VoiceStepsSse2.h, twice as wide, with
// the same arithmetic in the same order. Included by VoiceRendering.cpp only; every function here is
// compiled for AVX2 and must run only where the processor has it.

#include "VoiceStepsSse2.h"

#if RUMBELKANT_ENGINE_AVX2
 #include <immintrin.h>

namespace drums::rendering
{
// FourFrames for eight frames.
struct EightFrames
{
    double lastPosition;
    float lastEnvelope;
    __m256 fraction, factor;
    alignas (16) int indexes[8];
};

// planFourFrames for eight frames.
template <class Cursor>
RUMBELKANT_AVX2_CODE forcedinline bool planEightFrames (const Cursor& cursor, EightFrames& frames, double firstPosition,
                                                        float envelopeBefore) noexcept
{
    double p[8];
    p[0] = firstPosition;

    for (int i = 1; i < 8; ++i)
        p[i] = p[i - 1] + cursor.increment;

    if (! (p[0] >= 1.0 && p[7] < cursor.end))
        return false;

    frames.factor = _mm256_set1_ps (1.0f);
    frames.lastEnvelope = envelopeBefore;

    if constexpr (Cursor::releasing)
    {
        alignas (32) float levels[8];
        float level = envelopeBefore;

        for (int i = 0; i < 8; ++i)
            levels[i] = (level -= cursor.releaseStep);

        if (! (level > 0.0f))
            return false;

        const __m256 levelsNow = _mm256_load_ps (levels);
        frames.factor = _mm256_mul_ps (levelsNow, levelsNow);
        frames.lastEnvelope = level;
    }

    const __m256d first = _mm256_setr_pd (p[0], p[1], p[2], p[3]);
    const __m256d second = _mm256_setr_pd (p[4], p[5], p[6], p[7]);
    const __m128i wholeFirst = _mm256_cvttpd_epi32 (first);
    const __m128i wholeSecond = _mm256_cvttpd_epi32 (second);
    frames.fraction = _mm256_insertf128_ps (
        _mm256_castps128_ps256 (_mm256_cvtpd_ps (_mm256_sub_pd (first, _mm256_cvtepi32_pd (wholeFirst)))),
        _mm256_cvtpd_ps (_mm256_sub_pd (second, _mm256_cvtepi32_pd (wholeSecond))), 1);
    _mm_store_si128 (reinterpret_cast<__m128i*> (frames.indexes), wholeFirst);
    _mm_store_si128 (reinterpret_cast<__m128i*> (frames.indexes + 4), wholeSecond);
    frames.lastPosition = p[7];
    return true;
}

// The frames index - 1 .. index + 2 of two read positions, one in each half.
RUMBELKANT_AVX2_CODE forcedinline __m256 loadNeighbours (const float* frames, int lowIndex, int highIndex) noexcept
{
    return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (frames + lowIndex - 1)),
                                 _mm_loadu_ps (frames + highIndex - 1), 1);
}

// catmullRomFour for eight read positions.
RUMBELKANT_AVX2_CODE forcedinline __m256 catmullRomEight (const float* frames, const int* indexes, __m256 t) noexcept
{
    // Row j holds the neighbours of position j in its lower half and of position j + 4 in its upper
    // half; transposed within the halves, each register holds one neighbour of all eight positions.
    const __m256 row0 = loadNeighbours (frames, indexes[0], indexes[4]);
    const __m256 row1 = loadNeighbours (frames, indexes[1], indexes[5]);
    const __m256 row2 = loadNeighbours (frames, indexes[2], indexes[6]);
    const __m256 row3 = loadNeighbours (frames, indexes[3], indexes[7]);
    const __m256 low01 = _mm256_unpacklo_ps (row0, row1), low23 = _mm256_unpacklo_ps (row2, row3);
    const __m256 high01 = _mm256_unpackhi_ps (row0, row1), high23 = _mm256_unpackhi_ps (row2, row3);
    const __m256 yPrevious = _mm256_shuffle_ps (low01, low23, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 y0 = _mm256_shuffle_ps (low01, low23, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 y1 = _mm256_shuffle_ps (high01, high23, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 y2 = _mm256_shuffle_ps (high01, high23, _MM_SHUFFLE (3, 2, 3, 2));

    const __m256 half = _mm256_set1_ps (0.5f);
    const __m256 a = _mm256_add_ps (_mm256_mul_ps (half, _mm256_sub_ps (y2, yPrevious)),
                                    _mm256_mul_ps (_mm256_set1_ps (1.5f), _mm256_sub_ps (y0, y1)));
    const __m256 b = _mm256_sub_ps (_mm256_add_ps (_mm256_sub_ps (yPrevious, _mm256_mul_ps (_mm256_set1_ps (2.5f), y0)),
                                                   _mm256_mul_ps (_mm256_set1_ps (2.0f), y1)),
                                    _mm256_mul_ps (half, y2));
    const __m256 c = _mm256_mul_ps (half, _mm256_sub_ps (y1, yPrevious));

    return _mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (a, t), b), t), c), t), y0);
}

// renderFourFrames for eight planned frames, into output frames k..k+7.
template <class Cursor>
RUMBELKANT_AVX2_CODE forcedinline void renderEightFrames (Cursor& cursor, int k, const EightFrames& frames) noexcept
{
    const __m256 l = catmullRomEight (cursor.sourceLeft, frames.indexes, frames.fraction);
    const __m256 r = Cursor::stereoSample ? catmullRomEight (cursor.sourceRight, frames.indexes, frames.fraction) : l;

    const __m256 gainLeft = Cursor::rampedGain ? _mm256_loadu_ps (cursor.groupLeft + k) : _mm256_set1_ps (cursor.constantGroupLeft);
    const __m256 gainRight = Cursor::rampedGain ? _mm256_loadu_ps (cursor.groupRight + k) : _mm256_set1_ps (cursor.constantGroupRight);

    __m256 outLeft = _mm256_mul_ps (_mm256_mul_ps (l, _mm256_set1_ps (cursor.voiceGainLeft)), gainLeft);
    __m256 outRight = _mm256_mul_ps (_mm256_mul_ps (r, _mm256_set1_ps (cursor.voiceGainRight)), gainRight);

    if constexpr (Cursor::releasing)
    {
        outLeft = _mm256_mul_ps (outLeft, frames.factor);
        outRight = _mm256_mul_ps (outRight, frames.factor);
    }

    if constexpr (Cursor::stereoOutput)
    {
        _mm256_storeu_ps (cursor.left + k, _mm256_add_ps (_mm256_loadu_ps (cursor.left + k), outLeft));
        _mm256_storeu_ps (cursor.right + k, _mm256_add_ps (_mm256_loadu_ps (cursor.right + k), outRight));
    }
    else
    {
        const __m256 mixed = _mm256_mul_ps (_mm256_add_ps (outLeft, outRight), _mm256_set1_ps (0.5f));
        _mm256_storeu_ps (cursor.left + k, _mm256_add_ps (_mm256_loadu_ps (cursor.left + k), mixed));
    }

    cursor.position = frames.lastPosition + cursor.increment;
    cursor.envelope = frames.lastEnvelope;
}

// renderFourAtATime for eight frames at a time.
template <class Cursor>
RUMBELKANT_AVX2_CODE forcedinline int renderEightAtATime (Cursor& cursor, int k, int numFrames) noexcept
{
    EightFrames current, next;
    bool planned = k + 8 <= numFrames && planEightFrames (cursor, current, cursor.position, cursor.envelope);

    while (planned)
    {
        planned = k + 16 <= numFrames
               && planEightFrames (cursor, next, current.lastPosition + cursor.increment, current.lastEnvelope);
        renderEightFrames (cursor, k, current);
        current = next;
        k += 8;
    }

    return k;
}
} // namespace drums::rendering
#endif
