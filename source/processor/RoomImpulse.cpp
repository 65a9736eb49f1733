/*
 * Builds a fixed stereo room impulse sample by sample: low-passed noise shaped by a short fade-in
 * and an exponential decay, plus single-sample peaks at the early reflection delays. One generator
 * feeds both channels in turn, so the right channel continues the sequence and differs from the
 * left.
 */
#include "RoomImpulse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// drand48's generator: x = (0x5DEECE66D x + 11) mod 2^48, taking the top 32 bits.
class NoiseGenerator
{
public:
    explicit NoiseGenerator (std::uint64_t seed) noexcept : state (seed & mask) {}

    // A uniform value in [0, 1), limited to just below 1 in single precision.
    float next() noexcept
    {
        state = (state * 0x5DEECE66Dull + 11u) & mask;
        const auto bits = (std::uint32_t) (state >> 16);
        // The top 32 bits times 2^-32 stay below 1, but converting a value near 2^32 to float can
        // round up to exactly 1.0, which the min keeps out.
        return std::min ((float) bits * 0x1p-32f, 0.9999999f);
    }

private:
    static constexpr std::uint64_t mask = (std::uint64_t (1) << 48) - 1;
    std::uint64_t state;
};

struct Reflection
{
    float milliseconds;
    float amount;
};

constexpr Reflection earlyReflections[] { { 11.0f, 0.5f }, { 17.0f, 0.35f }, { 23.0f, 0.3f }, { 31.0f, 0.22f } };
} // namespace

juce::AudioBuffer<float> makeRoomImpulse (double sampleRate)
{
    constexpr int numChannels = 2;
    const int numFrames = (int) (sampleRate * 0.9);
    const auto rate = (float) sampleRate;

    juce::AudioBuffer<float> impulse (numChannels, std::max (0, numFrames));
    NoiseGenerator noise (4711);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = impulse.getWritePointer (channel);
        float lowPassed = 0.0f;

        for (int k = 0; k < numFrames; ++k)
        {
            const float t = (float) k / rate;
            const float u = noise.next();
            // A one-pole low-pass on noise mapped to [-1, 1): each step moves 35% of the way
            // toward the new value.
            lowPassed += ((2.0f * u - 1.0f) - lowPassed) * 0.35f;
            const float fadeIn = t < 0.008f ? t / 0.008f : 1.0f;
            samples[k] = std::exp (-t / 0.18f) * lowPassed * fadeIn;
        }

        for (const auto& reflection : earlyReflections)
        {
            const float milliseconds = (float) (2 * channel) + reflection.milliseconds;
            // At 48000 Hz the 11 ms reflection lands on frame 528 on the left and 624 on the
            // right; a delay past the impulse's end adds nothing.
            const auto index = (std::int64_t) ((double) milliseconds * sampleRate / 1000.0);

            if (index < numFrames)
                samples[index] += reflection.amount;
        }
    }

    return impulse;
}
