#pragma once

// A voice rendered four frames at a time with SSE2: the arithmetic of VoiceCursor::renderFrame in the
// same order, lane by lane. Included by VoiceRendering.cpp only.

#include "VoiceCursor.h"

#if RUMBELKANT_ENGINE_SSE2
 #include <emmintrin.h>

namespace drums::rendering
{
// Where four frames read and how loud they are: worked out one step ahead of their rendering, so that
// the arithmetic of the next step overlaps the rendering of this one.
struct FourFrames
{
    double lastPosition;
    float lastEnvelope;
    __m128 fraction, factor;
    alignas (16) int indexes[4];
};

// Plans the four frames that read from firstPosition on, with the envelope at envelopeBefore before the
// first; false when they are not all inside the sound (and, releasing, above silence) or one of them
// reads at the first frame, which has no frame before it.
template <class Cursor>
forcedinline bool planFourFrames (const Cursor& cursor, FourFrames& frames, double firstPosition, float envelopeBefore) noexcept
{
    const double p0 = firstPosition;
    const double p1 = p0 + cursor.increment;
    const double p2 = p1 + cursor.increment;
    const double p3 = p2 + cursor.increment;

    if (! (p0 >= 1.0 && p3 < cursor.end))
        return false;

    frames.factor = _mm_set1_ps (1.0f);
    frames.lastEnvelope = envelopeBefore;

    if constexpr (Cursor::releasing)
    {
        const float e0 = envelopeBefore - cursor.releaseStep;
        const float e1 = e0 - cursor.releaseStep;
        const float e2 = e1 - cursor.releaseStep;
        const float e3 = e2 - cursor.releaseStep;

        if (! (e3 > 0.0f))
            return false;

        const __m128 levels = _mm_setr_ps (e0, e1, e2, e3);
        frames.factor = _mm_mul_ps (levels, levels);
        frames.lastEnvelope = e3;
    }

    const __m128d first = _mm_setr_pd (p0, p1);
    const __m128d second = _mm_setr_pd (p2, p3);
    const __m128i wholeFirst = _mm_cvttpd_epi32 (first);
    const __m128i wholeSecond = _mm_cvttpd_epi32 (second);
    frames.fraction = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (first, _mm_cvtepi32_pd (wholeFirst))),
                                     _mm_cvtpd_ps (_mm_sub_pd (second, _mm_cvtepi32_pd (wholeSecond))));
    _mm_store_si128 (reinterpret_cast<__m128i*> (frames.indexes), _mm_unpacklo_epi64 (wholeFirst, wholeSecond));
    frames.lastPosition = p3;
    return true;
}

// Catmull-Rom at four read positions (indexes of at least 1), with the arithmetic of catmullRom.
forcedinline __m128 catmullRomFour (const float* frames, const int* indexes, __m128 t) noexcept
{
    // Each load holds the neighbours index - 1 .. index + 2 of one position; transposed, each register
    // holds one neighbour of all four positions.
    __m128 yPrevious = _mm_loadu_ps (frames + indexes[0] - 1);
    __m128 y0 = _mm_loadu_ps (frames + indexes[1] - 1);
    __m128 y1 = _mm_loadu_ps (frames + indexes[2] - 1);
    __m128 y2 = _mm_loadu_ps (frames + indexes[3] - 1);
    _MM_TRANSPOSE4_PS (yPrevious, y0, y1, y2);

    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 a = _mm_add_ps (_mm_mul_ps (half, _mm_sub_ps (y2, yPrevious)),
                                 _mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (y0, y1)));
    const __m128 b = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (yPrevious, _mm_mul_ps (_mm_set1_ps (2.5f), y0)),
                                             _mm_mul_ps (_mm_set1_ps (2.0f), y1)),
                                 _mm_mul_ps (half, y2));
    const __m128 c = _mm_mul_ps (half, _mm_sub_ps (y1, yPrevious));

    return _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (a, t), b), t), c), t), y0);
}

// Renders four planned frames into output frames k..k+3.
template <class Cursor>
forcedinline void renderFourFrames (Cursor& cursor, int k, const FourFrames& frames) noexcept
{
    const __m128 l = catmullRomFour (cursor.sourceLeft, frames.indexes, frames.fraction);
    const __m128 r = Cursor::stereoSample ? catmullRomFour (cursor.sourceRight, frames.indexes, frames.fraction) : l;

    const __m128 gainLeft = Cursor::rampedGain ? _mm_loadu_ps (cursor.groupLeft + k) : _mm_set1_ps (cursor.constantGroupLeft);
    const __m128 gainRight = Cursor::rampedGain ? _mm_loadu_ps (cursor.groupRight + k) : _mm_set1_ps (cursor.constantGroupRight);

    __m128 outLeft = _mm_mul_ps (_mm_mul_ps (l, _mm_set1_ps (cursor.voiceGainLeft)), gainLeft);
    __m128 outRight = _mm_mul_ps (_mm_mul_ps (r, _mm_set1_ps (cursor.voiceGainRight)), gainRight);

    if constexpr (Cursor::releasing)
    {
        outLeft = _mm_mul_ps (outLeft, frames.factor);
        outRight = _mm_mul_ps (outRight, frames.factor);
    }

    if constexpr (Cursor::stereoOutput)
    {
        _mm_storeu_ps (cursor.left + k, _mm_add_ps (_mm_loadu_ps (cursor.left + k), outLeft));
        _mm_storeu_ps (cursor.right + k, _mm_add_ps (_mm_loadu_ps (cursor.right + k), outRight));
    }
    else
    {
        const __m128 mixed = _mm_mul_ps (_mm_add_ps (outLeft, outRight), _mm_set1_ps (0.5f));
        _mm_storeu_ps (cursor.left + k, _mm_add_ps (_mm_loadu_ps (cursor.left + k), mixed));
    }

    cursor.position = frames.lastPosition + cursor.increment;
    cursor.envelope = frames.lastEnvelope;
}

// Renders four frames at a time from frame k on while the frames allow it; returns the next frame.
template <class Cursor>
forcedinline int renderFourAtATime (Cursor& cursor, int k, int numFrames) noexcept
{
    FourFrames current, next;
    bool planned = k + 4 <= numFrames && planFourFrames (cursor, current, cursor.position, cursor.envelope);

    while (planned)
    {
        planned = k + 8 <= numFrames
               && planFourFrames (cursor, next, current.lastPosition + cursor.increment, current.lastEnvelope);
        renderFourFrames (cursor, k, current);
        current = next;
        k += 4;
    }

    return k;
}
} // namespace drums::rendering
#endif
