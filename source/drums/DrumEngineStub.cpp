// Placeholder until the engine is built.
#include "DrumEngine.h"

namespace drums
{
// Every voice and setting keeps the initial value given in its declaration, with no further setup.
DrumEngine::DrumEngine() {}
// Only the pointer is stored, so the caller must keep the kit alive for as long as the engine
// holds it.
void DrumEngine::setKit (const Kit* newKit) noexcept { kit = newKit; }
void DrumEngine::noteOn (int, int) noexcept {}
void DrumEngine::prepare (double newSampleRate) noexcept { sampleRate = newSampleRate; }
void DrumEngine::render (juce::AudioBuffer<float>&, int, int) noexcept {}
void DrumEngine::stopAllVoices() noexcept {}
float DrumEngine::cubicInterpolate (const float* frames, int index, float) noexcept { return frames[index]; }
} // namespace drums
