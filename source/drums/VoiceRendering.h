#pragma once

#include "DrumEngine.h"

namespace drums
{
// Catmull-Rom through frames[index - 1 .. index + 2], with frames[0] standing in before the first frame.
inline float catmullRom (const float* frames, int index, float t) noexcept
{
    const float yPrevious = frames[index > 0 ? index - 1 : 0];
    const float y0 = frames[index];
    const float y1 = frames[index + 1];
    const float y2 = frames[index + 2];

    const float a = 0.5f * (y2 - yPrevious) + 1.5f * (y0 - y1);
    const float b = yPrevious - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c = 0.5f * (y1 - yPrevious);

    return ((a * t + b) * t + c) * t + y0;
}

// The group gains a voice is scaled by over one pass: a per-frame ramp, or one value for every frame.
struct PassGains
{
    bool ramped = false;
    const float* left = nullptr;  // the ramp, one gain per frame of the pass
    const float* right = nullptr;
    float constantLeft = 0.0f;    // without a ramp
    float constantRight = 0.0f;
};

// Adds one active voice into numFrames output frames: into left and right, or, with right null, their
// average into left. Advances the voice's position and release; the voice becomes inactive where its
// sound or its release ends. The path must be one the processor runs (canRenderOn).
void renderVoice (RenderPath path, Voice& voice, float* left, float* right, int numFrames,
                  const PassGains& gains) noexcept;
} // namespace drums
