// The per-voice inner loops of the drum engine. A voice is rendered by one of sixteen loops per path,
// one per combination of four properties that stay the same through a pass (stereo sample, stereo
// output, releasing, ramped group gain), so that nothing inside a loop branches on them. Each loop
// renders frame by frame through a cursor (VoiceCursor.h), and four frames at a time with SSE2
// (VoiceStepsSse2.h) or eight at a time with AVX2 (VoiceStepsAvx2.h) where the processor has them. The
// wide steps do the arithmetic of a single frame in the same order, lane by lane and without fused
// multiply-adds (this file is compiled without contraction), so every path gives the same output, bit
// for bit.

#include "VoiceRendering.h"

#include "VoiceCursor.h"
#include "VoiceStepsAvx2.h"
#include "VoiceStepsSse2.h"

#include <array>
#include <utility>

namespace drums
{
namespace
{
using rendering::VoiceCursor;

// Adds one voice into numFrames output frames, one frame at a time.
template <bool stereoSample, bool stereoOutput, bool releasing, bool rampedGain>
void renderScalar (Voice& voice, float* left, float* right, int numFrames, const PassGains& gains) noexcept
{
    VoiceCursor<stereoSample, stereoOutput, releasing, rampedGain> cursor (voice, left, right, gains);
    int k = 0;
    cursor.finish (voice, cursor.renderFrames (k, numFrames));
}

#if RUMBELKANT_ENGINE_SSE2
// Frame by frame while reading at the first frame, then four at a time, then the rest.
template <bool stereoSample, bool stereoOutput, bool releasing, bool rampedGain>
void renderSse2 (Voice& voice, float* left, float* right, int numFrames, const PassGains& gains) noexcept
{
    VoiceCursor<stereoSample, stereoOutput, releasing, rampedGain> cursor (voice, left, right, gains);
    int k = 0;
    bool sounding = cursor.renderFrames (k, numFrames, true);

    if (sounding)
    {
        k = rendering::renderFourAtATime (cursor, k, numFrames);
        sounding = cursor.renderFrames (k, numFrames);
    }

    cursor.finish (voice, sounding);
}
#endif

#if RUMBELKANT_ENGINE_AVX2
// Frame by frame while reading at the first frame, then eight at a time, four at a time, and the rest.
template <bool stereoSample, bool stereoOutput, bool releasing, bool rampedGain>
RUMBELKANT_AVX2_CODE void renderAvx2 (Voice& voice, float* left, float* right, int numFrames, const PassGains& gains) noexcept
{
    VoiceCursor<stereoSample, stereoOutput, releasing, rampedGain> cursor (voice, left, right, gains);
    int k = 0;
    bool sounding = cursor.renderFrames (k, numFrames, true);

    if (sounding)
    {
        k = rendering::renderEightAtATime (cursor, k, numFrames);
        k = rendering::renderFourAtATime (cursor, k, numFrames);
        sounding = cursor.renderFrames (k, numFrames);
    }

    cursor.finish (voice, sounding);
}
#endif

using VoiceRenderer = void (*) (Voice&, float*, float*, int, const PassGains&) noexcept;
using VoiceRenderers = std::array<VoiceRenderer, 16>;

enum RendererFlags
{
    stereoSampleFlag = 1,
    stereoOutputFlag = 2,
    releasingFlag = 4,
    rampedGainFlag = 8
};

// The loop of the path for one combination of flags; a path this build lacks falls back to a
// narrower one.
template <RenderPath path, bool stereoSample, bool stereoOutput, bool releasing, bool rampedGain>
constexpr VoiceRenderer pickRenderer() noexcept
{
   #if RUMBELKANT_ENGINE_AVX2
    if constexpr (path == RenderPath::avx2)
        return &renderAvx2<stereoSample, stereoOutput, releasing, rampedGain>;
   #endif
   #if RUMBELKANT_ENGINE_SSE2
    if constexpr (path != RenderPath::scalar)
        return &renderSse2<stereoSample, stereoOutput, releasing, rampedGain>;
   #endif
    return &renderScalar<stereoSample, stereoOutput, releasing, rampedGain>;
}

// The sixteen loops of a path, indexed by their flags.
template <RenderPath path, std::size_t... flags>
constexpr VoiceRenderers makeRenderers (std::index_sequence<flags...>) noexcept
{
    return { { pickRenderer<path,
                            (flags & stereoSampleFlag) != 0,
                            (flags & stereoOutputFlag) != 0,
                            (flags & releasingFlag) != 0,
                            (flags & rampedGainFlag) != 0>()... } };
}

constexpr std::array<VoiceRenderers, 3> voiceRenderers {
    makeRenderers<RenderPath::scalar> (std::make_index_sequence<16>()),
    makeRenderers<RenderPath::sse2> (std::make_index_sequence<16>()),
    makeRenderers<RenderPath::avx2> (std::make_index_sequence<16>())
};

bool processorHasAvx2() noexcept
{
   #if RUMBELKANT_ENGINE_AVX2 && defined (__GNUC__)
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
   #elif RUMBELKANT_ENGINE_AVX2
    return juce::SystemStats::hasAVX2();
   #else
    return false;
   #endif
}
} // namespace

bool canRenderOn (RenderPath path) noexcept
{
    static const bool hasAvx2 = processorHasAvx2();

    switch (path)
    {
        case RenderPath::scalar: return true;
        case RenderPath::sse2:   return RUMBELKANT_ENGINE_SSE2 != 0;
        case RenderPath::avx2:   return hasAvx2;
    }

    return false;
}

RenderPath getFastestRenderPath() noexcept
{
    for (auto path : { RenderPath::avx2, RenderPath::sse2 })
        if (canRenderOn (path))
            return path;

    return RenderPath::scalar;
}

void renderVoice (RenderPath path, Voice& voice, float* left, float* right, int numFrames, const PassGains& gains) noexcept
{
    const int flags = (voice.sample->buffer.getNumChannels() >= 2 ? stereoSampleFlag : 0)
                    | (right != nullptr ? stereoOutputFlag : 0)
                    | (voice.releaseStep > 0.0f ? releasingFlag : 0)
                    | (gains.ramped ? rampedGainFlag : 0);

    voiceRenderers[(size_t) path][(size_t) flags] (voice, left, right, numFrames, gains);
}
} // namespace drums
