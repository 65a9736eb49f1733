// The per-voice inner loops of the drum engine. A voice is rendered by one of sixteen loops, one per
// combination of four properties that stay the same through a pass (stereo sample, stereo output,
// releasing, ramped group gain), so that nothing inside a loop branches on them. Each loop renders
// frame by frame through a cursor, and four frames at a time where the processor has SSE2; a wider
// path belongs beside renderFourFrames, chosen in renderVoiceFrames.

#include "VoiceRendering.h"

#include <array>
#include <utility>

#if defined (__SSE2__) || defined (_M_X64) || defined (_M_AMD64)
 #include <emmintrin.h>
 #define RUMBELKANT_ENGINE_SSE2 1
#else
 #define RUMBELKANT_ENGINE_SSE2 0
#endif

namespace drums
{
namespace
{
// One voice being rendered through a pass: its sources, its state in locals, and the output.
template <bool stereoSample, bool stereoOutput, bool releasing, bool rampedGain>
struct VoiceCursor
{
    VoiceCursor (const Voice& voice, float* leftOut, float* rightOut, const PassGains& passGains) noexcept
        : left (leftOut), right (rightOut), gains (passGains)
    {
        const auto& buffer = voice.sample->buffer;
        const int leftChannel = stereoSample && voice.swapChannels ? 1 : 0;
        sourceLeft = buffer.getReadPointer (leftChannel);
        sourceRight = stereoSample ? buffer.getReadPointer (1 - leftChannel) : sourceLeft;
        end = (double) voice.sample->getLength();
        increment = voice.increment;
        voiceGainLeft = voice.gainL;
        voiceGainRight = voice.gainR;
        releaseStep = voice.releaseStep;
        position = voice.position;
        envelope = voice.envelope;
    }

    // Renders output frame k; false when the voice has ended instead. The voice ends when its read
    // position is no longer inside the sound: testing the position itself, before it is truncated,
    // keeps any increment from reading outside the buffer.
    bool renderFrame (int k) noexcept
    {
        if (! (position < end))
            return false;

        const int index = (int) position;
        const float fraction = (float) (position - index);
        const float l = catmullRom (sourceLeft, index, fraction);
        const float r = stereoSample ? catmullRom (sourceRight, index, fraction) : l;

        position += increment;

        float factor = 1.0f;

        if constexpr (releasing)
        {
            envelope -= releaseStep;

            if (envelope <= 0.0f)
                return false;

            factor = envelope * envelope;
        }

        const float groupLeft = rampedGain ? gains.left[k] : gains.constantLeft;
        const float groupRight = rampedGain ? gains.right[k] : gains.constantRight;

        float outLeft = l * voiceGainLeft * groupLeft;
        float outRight = r * voiceGainRight * groupRight;

        if constexpr (releasing) // a sounding voice's factor is exactly 1
        {
            outLeft *= factor;
            outRight *= factor;
        }

        if constexpr (stereoOutput)
        {
            left[k] += outLeft;
            right[k] += outRight;
        }
        else
        {
            left[k] += (outLeft + outRight) * 0.5f;
        }

        return true;
    }

   #if RUMBELKANT_ENGINE_SSE2
    // The same arithmetic as renderFrame on four frames at once, for frames k..k+3 that all lie inside
    // the sound (and, releasing, above silence) and read no frame before the first. False, with
    // nothing changed, when the four frames are not all like that.
    bool renderFourFrames (int k) noexcept
    {
        const double p0 = position;
        const double p1 = p0 + increment;
        const double p2 = p1 + increment;
        const double p3 = p2 + increment;

        if (! (p0 >= 1.0 && p3 < end))
            return false;

        __m128 factor = _mm_set1_ps (1.0f);
        float e3 = envelope;

        if constexpr (releasing)
        {
            const float e0 = envelope - releaseStep;
            const float e1 = e0 - releaseStep;
            const float e2 = e1 - releaseStep;
            e3 = e2 - releaseStep;

            if (! (e3 > 0.0f))
                return false;

            const __m128 levels = _mm_setr_ps (e0, e1, e2, e3);
            factor = _mm_mul_ps (levels, levels);
        }

        const int indexes[] = { (int) p0, (int) p1, (int) p2, (int) p3 };
        const __m128d first = _mm_setr_pd (p0, p1);
        const __m128d second = _mm_setr_pd (p2, p3);
        const __m128 fraction = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (first, _mm_cvtepi32_pd (_mm_cvttpd_epi32 (first)))),
                                               _mm_cvtpd_ps (_mm_sub_pd (second, _mm_cvtepi32_pd (_mm_cvttpd_epi32 (second)))));

        const __m128 l = catmullRomFour (sourceLeft, indexes, fraction);
        const __m128 r = stereoSample ? catmullRomFour (sourceRight, indexes, fraction) : l;

        const __m128 groupLeft = rampedGain ? _mm_loadu_ps (gains.left + k) : _mm_set1_ps (gains.constantLeft);
        const __m128 groupRight = rampedGain ? _mm_loadu_ps (gains.right + k) : _mm_set1_ps (gains.constantRight);

        __m128 outLeft = _mm_mul_ps (_mm_mul_ps (l, _mm_set1_ps (voiceGainLeft)), groupLeft);
        __m128 outRight = _mm_mul_ps (_mm_mul_ps (r, _mm_set1_ps (voiceGainRight)), groupRight);

        if constexpr (releasing)
        {
            outLeft = _mm_mul_ps (outLeft, factor);
            outRight = _mm_mul_ps (outRight, factor);
        }

        if constexpr (stereoOutput)
        {
            _mm_storeu_ps (left + k, _mm_add_ps (_mm_loadu_ps (left + k), outLeft));
            _mm_storeu_ps (right + k, _mm_add_ps (_mm_loadu_ps (right + k), outRight));
        }
        else
        {
            const __m128 mixed = _mm_mul_ps (_mm_add_ps (outLeft, outRight), _mm_set1_ps (0.5f));
            _mm_storeu_ps (left + k, _mm_add_ps (_mm_loadu_ps (left + k), mixed));
        }

        position = p3 + increment;
        envelope = e3;
        return true;
    }

    // Catmull-Rom at four read positions (indexes of at least 1), with the arithmetic of catmullRom.
    static __m128 catmullRomFour (const float* frames, const int* indexes, __m128 t) noexcept
    {
        // Each load holds the neighbours index - 1 .. index + 2 of one position; transposed, each
        // register holds one neighbour of all four positions.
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
   #endif

    float* left;
    float* right;
    const PassGains& gains;
    const float* sourceLeft;
    const float* sourceRight;
    double end, increment, position;
    float voiceGainLeft, voiceGainRight, releaseStep, envelope;
};

// Adds one voice into numFrames output frames. Each combination of the flags gets its own loop, so
// nothing inside it branches on state that stays the same for the whole pass.
template <bool stereoSample, bool stereoOutput, bool releasing, bool rampedGain>
void renderVoiceFrames (Voice& voice, float* left, float* right, int numFrames, const PassGains& gains) noexcept
{
    VoiceCursor<stereoSample, stereoOutput, releasing, rampedGain> cursor (voice, left, right, gains);
    int k = 0;
    bool sounding = true;

   #if RUMBELKANT_ENGINE_SSE2
    // Frame by frame while reading at the first frame, then four at a time, then the rest.
    for (; k < numFrames && cursor.position < 1.0; ++k)
        if (! (sounding = cursor.renderFrame (k)))
            break;

    if (sounding)
        for (; k + 4 <= numFrames && cursor.renderFourFrames (k); k += 4)
            ;
   #endif

    if (sounding)
        for (; k < numFrames; ++k)
            if (! (sounding = cursor.renderFrame (k)))
                break;

    voice.active = sounding;
    voice.position = cursor.position;
    voice.envelope = cursor.envelope;
}

using VoiceRenderer = void (*) (Voice&, float*, float*, int, const PassGains&) noexcept;

enum RendererFlags
{
    stereoSampleFlag = 1,
    stereoOutputFlag = 2,
    releasingFlag = 4,
    rampedGainFlag = 8
};

template <std::size_t... flags>
constexpr std::array<VoiceRenderer, sizeof...(flags)> makeRenderers (std::index_sequence<flags...>) noexcept
{
    return { { &renderVoiceFrames<(flags & stereoSampleFlag) != 0,
                                  (flags & stereoOutputFlag) != 0,
                                  (flags & releasingFlag) != 0,
                                  (flags & rampedGainFlag) != 0>... } };
}

constexpr auto voiceRenderers = makeRenderers (std::make_index_sequence<16>());
} // namespace

void renderVoice (Voice& voice, float* left, float* right, int numFrames, const PassGains& gains) noexcept
{
    const int flags = (voice.sample->buffer.getNumChannels() >= 2 ? stereoSampleFlag : 0)
                    | (right != nullptr ? stereoOutputFlag : 0)
                    | (voice.releaseStep > 0.0f ? releasingFlag : 0)
                    | (gains.ramped ? rampedGainFlag : 0);

    voiceRenderers[(size_t) flags] (voice, left, right, numFrames, gains);
}
} // namespace drums
