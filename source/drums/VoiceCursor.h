#pragma once

// One voice being rendered through a pass, frame by frame. Included by VoiceRendering.cpp only, with the
// wider steps that work on it (VoiceStepsSse2.h, VoiceStepsAvx2.h): all of them must be compiled without
// fused multiply-adds, so that every path does the same arithmetic.

#include "VoiceRendering.h"

#if defined (__SSE2__) || defined (_M_X64) || defined (_M_AMD64)
 #define RUMBELKANT_ENGINE_SSE2 1
#else
 #define RUMBELKANT_ENGINE_SSE2 0
#endif

// The AVX2 steps are compiled for AVX2 on their own, inside a build for any x86-64 processor, and run
// only where the processor reports AVX2.
#if RUMBELKANT_ENGINE_SSE2 && (defined (__GNUC__) || defined (_MSC_VER))
 #define RUMBELKANT_ENGINE_AVX2 1
 #if defined (__GNUC__)
  #define RUMBELKANT_AVX2_CODE __attribute__ ((target ("avx2")))
 #else
  #define RUMBELKANT_AVX2_CODE
 #endif
#else
 #define RUMBELKANT_ENGINE_AVX2 0
#endif

namespace drums::rendering
{
// A voice's sources, its state in locals, and the output, for one pass. Four properties stay the same
// through the pass and are template arguments, so that nothing inside a loop branches on them.
template <bool stereoSampleIn, bool stereoOutputIn, bool releasingIn, bool rampedGainIn>
struct VoiceCursor
{
    static constexpr bool stereoSample = stereoSampleIn;
    static constexpr bool stereoOutput = stereoOutputIn;
    static constexpr bool releasing = releasingIn;
    static constexpr bool rampedGain = rampedGainIn;

    VoiceCursor (const Voice& voice, float* leftOut, float* rightOut, const PassGains& gains) noexcept
        : left (leftOut), right (rightOut), groupLeft (gains.left), groupRight (gains.right)
    {
        const auto& buffer = voice.sample->buffer;
        const int leftChannel = stereoSample && voice.swapChannels ? 1 : 0;
        sourceLeft = buffer.getReadPointer (leftChannel);
        sourceRight = stereoSample ? buffer.getReadPointer (1 - leftChannel) : sourceLeft;
        end = (double) voice.sample->getLength();
        increment = voice.increment;
        voiceGainLeft = voice.gainL;
        voiceGainRight = voice.gainR;
        constantGroupLeft = gains.constantLeft;
        constantGroupRight = gains.constantRight;
        releaseStep = voice.releaseStep;
        position = voice.position;
        envelope = voice.envelope;
    }

    // Renders output frame k; false when the voice has ended instead. The voice ends when its read
    // position is no longer inside the sound: testing the position itself, before it is truncated,
    // keeps any increment from reading outside the buffer.
    forcedinline bool renderFrame (int k) noexcept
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

        const float gainLeft = rampedGain ? groupLeft[k] : constantGroupLeft;
        const float gainRight = rampedGain ? groupRight[k] : constantGroupRight;

        float outLeft = l * voiceGainLeft * gainLeft;
        float outRight = r * voiceGainRight * gainRight;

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

    // Renders frames k, k + 1, ... up to numFrames one at a time while the voice sounds and, with
    // onlyAtFirstFrame, only while it reads at the sample's first frame (which has no frame before it).
    // False when the voice has ended.
    forcedinline bool renderFrames (int& k, int numFrames, bool onlyAtFirstFrame = false) noexcept
    {
        for (; k < numFrames && (! onlyAtFirstFrame || position < 1.0); ++k)
            if (! renderFrame (k))
                return false;

        return true;
    }

    void finish (Voice& voice, bool sounding) const noexcept
    {
        voice.active = sounding;
        voice.position = position;
        voice.envelope = envelope;
    }

    float* left;
    float* right;
    const float* groupLeft;
    const float* groupRight;
    const float* sourceLeft;
    const float* sourceRight;
    double end, increment, position;
    float voiceGainLeft, voiceGainRight, constantGroupLeft, constantGroupRight, releaseStep, envelope;
};
} // namespace drums::rendering
